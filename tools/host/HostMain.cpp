// calderaphon-host: loads a VST 2.4 plug-in and runs the commands given on the command line.
#include "CHostProgram.h"

int main(int argc, char** argv)
{
    CHostProgram program;
    return program.Run(argc, argv);
}
