#include "app/SetupLog.h"

#include "app/LauncherResources.h"
#include "app/WideText.h"
#include "folders/ExtractionFolder.h"
#include "win/Application.h"
#include "win/Scoped.h"

#include <stdio.h>
#include <string.h>

static String s_path;  // the log's path as text; empty: no log
static String s_lines; // every line written so far

static HANDLE OpenLog(DWORD access, DWORD disposition) {
    return OpenTextPath(s_path.c_str(), access, disposition);
}

static void WriteToLog(const char* text, DWORD disposition) {
    ScopedFile file(OpenLog(GENERIC_WRITE, disposition));
    DWORD written;
    if (file.IsValid() && SetFilePointer(file.Get(), 0, NULL, FILE_END) != INVALID_SET_FILE_POINTER)
        WriteFile(file.Get(), text, strlen(text), &written, NULL);
}

bool SetupLogStarted() {
    return !s_path.IsEmpty();
}

void SetupLog(const char* label, const char* text) {
    if (s_path.IsEmpty())
        return;
    size_t start = s_lines.GetLength();
    s_lines += label;
    s_lines += text;
    s_lines += "\r\n";
    WriteToLog(s_lines.c_str() + start, OPEN_ALWAYS);
}

void StartSetupLog(const char* path, const char* commandLine) {
    String product = Application::ResourceString(IDS_PRODUCT);
    char text[kTextPathSize];
    if (path)
        s_path = path;
    else {
        FindTempDirectory();
        if (TempDirectory.IsEmpty())
            return;
        SYSTEMTIME now;
        GetLocalTime(&now);
        char name[MAX_PATH];
        name[MAX_PATH - 1] = 0;
        _snprintf(name, MAX_PATH - 1, "%s\\%s_%04u%02u%02u%02u%02u%02u.log", TempDirectory.c_str(),
                  product.c_str(), now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                  now.wSecond);
        // The name's characters that a file name cannot hold (a package's
        // product may be "Acme: Tools") become underscores.
        for (char* c = name + TempDirectory.GetLength() + 1; *c; ++c)
            if ((unsigned char)*c < ' ' || strchr("\\/:*?\"<>|", *c))
                *c = '_';
        s_path = TextFromAnsi(name, text);
    }
    // The file is new for every run, as an installer's own log is.
    WriteToLog("", CREATE_ALWAYS);
    SetupLog(TextFromAnsi(product.c_str(), text), " setup, launcher " SETUP_LAUNCHER_VERSION);
    SetupLog("Command line: ", commandLine);
}

void KeepSetupLogLines() {
    // The first line and the start of the next: this run's own.
    const DWORD kCompared = 32;
    char start[kCompared];
    DWORD read = 0;
    {
        ScopedFile file(OpenLog(GENERIC_READ, OPEN_EXISTING));
        if (file.IsValid())
            ReadFile(file.Get(), start, kCompared, &read, NULL);
    }
    if (!s_path.IsEmpty() && (read < kCompared || memcmp(start, s_lines.c_str(), kCompared) != 0))
        WriteToLog(s_lines.c_str(), OPEN_ALWAYS);
}
