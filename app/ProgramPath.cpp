/*
 * Gives the launcher's shared program-path variable its single definition.
 */
#include "app/ProgramPath.h"

// A static object: __main constructs it before theApp.Run starts.
String ProgramPath;
