#include "BlankPaddedName.h"

void TrimTrailingBlanks(char* name, int length)
{
    if (name == nullptr)
        return;
    for (int i = length - 1; i >= 0 && name[i] == ' '; --i)
        name[i] = '\0';
}

void PadWithBlanks(char* name, int length)
{
    if (name == nullptr || length < 0)
        return;
    bool ended = false;
    for (int i = 0; i < length; ++i) {
        if (name[i] == '\0')
            ended = true;
        if (ended)
            name[i] = ' ';
    }
    name[length] = '\0';
}
