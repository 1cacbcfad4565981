#ifndef APP_PROGRAMPATH_H
#define APP_PROGRAMPATH_H

#include "base/String.h"

// The launcher's own executable, from which the payload is read; set once at
// start-up from the module's file name (the command line plays no part).
extern String ProgramPath;

#endif
