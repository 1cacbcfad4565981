#ifndef APP_SETUPLOG_H
#define APP_SETUPLOG_H

// The launcher's own log: the setup and the launcher's version, the command
// line, each check's answer, the extraction, the installer's command line
// and the exit code, a line each, in the launcher's text (UTF-8 on the NT
// family, WideText.h) with CRLF. A log that cannot be written costs only
// itself: the run goes on as without one.

// Starts the log at `path` (text), replacing a file there, or with `path`
// NULL at %TEMP%\<product>_<YYYYMMDDhhmmss>.log, <product> being the
// setup's name (IDS_PRODUCT) and the local time. Writes the first line
// (product and launcher version) and the command line.
void StartSetupLog(const char* path, const char* commandLine);

// Writes `label` and `text` as one line; nothing when no log was started.
void SetupLog(const char* label, const char* text);

// Whether a log was started: what only the log needs is not gathered else.
bool SetupLogStarted();

// After the installer, which was told to append to the log: where it
// replaced the file instead (Wine's msiexec does, whatever /l*v+ asks), the
// launcher's lines so far are written again after the installer's.
void KeepSetupLogLines();

#endif
