// Fixed-length names padded with blanks (program, patch and wave-sequence
// names): what the editor shows and what the plug-in hands the instrument.
#pragma once

// Turns the blanks at the end of the first length characters into terminators.
void TrimTrailingBlanks(char* name, int length);
// Everything from the first terminator up to length becomes blank; the result
// is terminated at length (the buffer holds length + 1 characters).
void PadWithBlanks(char* name, int length);
