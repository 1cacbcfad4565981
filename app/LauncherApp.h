#ifndef APP_LAUNCHERAPP_H
#define APP_LAUNCHERAPP_H

#include "win/Application.h"

// The launcher: one instance at a time, its own path from the system, then
// the main dialog, modally. There is no message loop of its own.
class LauncherApp : public Application {
public:
    bool InitInstance();
};

#endif
