#ifndef APP_WIDETEXT_H
#define APP_WIDETEXT_H

#include "base/String.h"
#include "win/Platform.h"

#include <windows.h>

// The launcher's text: its command line and every value taken from it
// (properties, the log's and /extract's paths). On the NT family the command
// line is read wide and held as UTF-8, so that no character is lost to the
// ANSI code page on its way to the installer or to a file; Windows 95/98/Me,
// whose wide calls are stubs, keep the ANSI code page throughout.
bool IsWindowsNT();

// The launcher's command line as text.
void ReadCommandLine(String& text);

// A path as text fits this many bytes.
const int kTextPathSize = 3 * MAX_PATH;

// A path the launcher holds in ANSI (its own folders, a resource string) as
// text: `text` (kTextPathSize bytes) with the path converted, or `ansi`
// itself where text is ANSI.
const char* TextFromAnsi(const char* ansi, char* text);

// Text (or, with `ansi`, ANSI text) in UTF-16, for the wide calls; owns
// its buffer.
class WideText {
public:
    explicit WideText(const char* text, bool ansi = false);
    ~WideText();
    wchar_t* Get() const { return m_pText; }

private:
    WideText(const WideText&);
    WideText& operator=(const WideText&);
    wchar_t* m_pText;
};

// The file calls for a path given as text: the wide call on the NT family,
// the ANSI one on Windows 95/98/Me.
HANDLE OpenTextPath(const char* path, DWORD access, DWORD disposition);
BOOL CreateTextFolder(const char* path);
BOOL RemoveTextFolder(const char* path);

// Starts `commandLine` (text) with the program `program` (an ANSI path);
// `process` receives its process handle.
bool StartProcess(const char* program, String& commandLine, HANDLE& process);

#endif
