#ifndef WIN_WAITCURSOR_H
#define WIN_WAITCURSOR_H

#include <windows.h>

// Shows the hourglass while a blocking piece of work runs on the interface
// thread, and puts the previous cursor back after it.
class ScopedWaitCursor {
public:
    ScopedWaitCursor() : m_hPrevious(SetCursor(LoadCursor(NULL, IDC_WAIT))) {}
    ~ScopedWaitCursor() { SetCursor(m_hPrevious); }

private:
    ScopedWaitCursor(const ScopedWaitCursor&);
    ScopedWaitCursor& operator=(const ScopedWaitCursor&);
    HCURSOR m_hPrevious;
};

#endif
