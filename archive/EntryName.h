#ifndef ARCHIVE_ENTRYNAME_H
#define ARCHIVE_ENTRYNAME_H

// Whether `name` may be created as a file directly in the destination folder.
// Extraction opens the file part of an entry's name relative to that folder,
// so a name that could address anything else is refused: empty, "." or ".."
// (or only dots and spaces, which Windows trims to nothing), a name ending in
// a dot or a space (Windows trims those, so the file would be named otherwise
// and could meet another entry's), a colon (a drive
// or an alternate data stream), a folder separator, a control character, a
// character Windows forbids in names (< > " | ? *), or a reserved device
// name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, the console's CONIN$ and CONOUT$,
// CLOCK$; with or without an extension).
bool IsSafeFileName(const char* name);

#endif
