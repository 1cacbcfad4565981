#ifndef APP_PROGRAMPATH_H
#define APP_PROGRAMPATH_H

#include "base/String.h"

// The launcher's own executable, from which the payload is read; set once at
// start-up.
extern String ProgramPath;

// The program path as the command line gives it: every double quote removed,
// trailing white space removed, and ".exe" appended unless the text already
// ends with it (in any letter case). The launcher takes no arguments.
String ProgramPathFromCommandLine(const char* commandLine);

#endif
