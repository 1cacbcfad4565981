/* Waits for a top-level window of a given title to be mapped on the X
   display and prints the moment it was, as seconds since the epoch (the
   clock of bash's $EPOCHREALTIME). bench/launcher.sh times program starts
   with it: it sleeps in the X server's event queue until the map happens,
   so it neither takes the CPU from the program it times, as polling with
   xdotool would on a small machine, nor adds a polling interval.

     window_shown TITLE SECONDS

   Prints "ready" once it listens, then the time; exits 1 when no such
   window was mapped within SECONDS, 2 on a usage or display error. Wine
   without a window manager maps its top-level windows as children of the
   root window, where SubstructureNotify reports them. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double Now(void) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* Whether the window's WM_NAME or _NET_WM_NAME is exactly `title`. */
static int HasTitle(Display* display, Window window, Atom netName, Atom utf8, const char* title) {
    char* name = NULL;
    int same = 0;
    if (XFetchName(display, window, &name) && name) {
        same = strcmp(name, title) == 0;
        XFree(name);
    }
    if (!same) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* value = NULL;
        if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format,
                               &count, &after, &value) == Success &&
            value) {
            same = type == utf8 && format == 8 && count == strlen(title) &&
                   memcmp(value, title, count) == 0;
            XFree(value);
        }
    }
    return same;
}

static int IgnoreErrors(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error; /* a window gone before its name was read */
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: window_shown TITLE SECONDS\n");
        return 2;
    }
    const char* title = argv[1];
    double deadline = Now() + atof(argv[2]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "window_shown: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);

    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            double at = Now();
            Window window = None;
            if (event.type == MapNotify && event.xmap.event == root)
                window = event.xmap.window;
            else if (event.type == PropertyNotify && (event.xproperty.atom == XA_WM_NAME ||
                                                      event.xproperty.atom == netName))
                window = event.xproperty.window;
            if (window == None)
                continue;
            if (HasTitle(display, window, netName, utf8, title)) {
                printf("%.6f\n", at);
                return 0;
            }
            /* Mapped before its title was set: watch the title. */
            if (event.type == MapNotify)
                XSelectInput(display, window, PropertyChangeMask);
        }
        double left = deadline - Now();
        if (left <= 0)
            return 1;
        struct pollfd wait = {ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, (int)(left * 1000) + 1);
    }
}
