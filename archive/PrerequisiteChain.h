#ifndef ARCHIVE_PREREQUISITECHAIN_H
#define ARCHIVE_PREREQUISITECHAIN_H

#include "base/String.h"
#include "base/StringList.h"

#include <stddef.h>

// What a setup installs before its product: a plain text file in the
// payload, written by the packer, read by the launcher after extraction.
// Lines end with "\n" (a "\r" before it is dropped); text is UTF-8.
//
//   setup prerequisites 1
//   [C++ run-time]
//   exe=vc_redist.x86.exe
//   detect=reg://HKLM\SOFTWARE\Vendor\Runtime\x86\Installed
//   args=/install /passive /norestart
//   quiet-args=/install /quiet /norestart
//
// The first line names the format and its version. Each "[NAME]" line starts
// one prerequisite, in the order they run; its lines follow, each key at most
// once: "exe=FILE" (a program, started with its arguments) or "msi=FILE" (a
// package, handed to msiexec), exactly one of them, naming a file of the
// payload; "detect=" (reg:// link or file://PATH>=VERSION, see
// ParseFileDetection); "args=" (the dialog run's arguments) and "quiet-args="
// (an unattended run's). Empty lines are allowed; anything else is damage.
extern const char kPrerequisiteChainName[]; // "setup-prerequisites.txt"
extern const char kPrerequisiteChainHeader[]; // "setup prerequisites 1"

// The fields of one prerequisite, in the order the chain holds them.
enum PrerequisiteField {
    PrerequisiteName,
    PrerequisiteProgram,  // exe=: empty for a package
    PrerequisitePackage,  // msi=: empty for a program
    PrerequisiteDetect,   // empty: it always runs
    PrerequisiteArguments,
    PrerequisiteQuietArguments,
    kPrerequisiteFields
};

// Why a chain was refused.
enum ChainError {
    ChainOk,
    ChainBadHeader,     // not the format's first line
    ChainNewerVersion,  // the format's first line with a version this reader does not know
    ChainBadLine,       // neither "[NAME]", nor a known key, nor empty (also a NUL byte)
    ChainOutsideEntry,  // a key before the first "[NAME]"
    ChainRepeatedKey,   // a key twice in one prerequisite, or both exe= and msi=
    ChainNoFile,        // a prerequisite without exe= or msi=, or with an empty one
};

class PrerequisiteChain {
public:
    PrerequisiteChain() : m_error(ChainOk), m_errorLine(0) {}

    // Reads the chain from `text` (`length` bytes); false when it is
    // damaged: Error() and ErrorLine() (1-based) then say why and where,
    // and the chain is empty.
    bool Parse(const char* text, size_t length);

    size_t GetCount() const { return m_fields.GetCount() / kPrerequisiteFields; }
    const String& Field(size_t index, PrerequisiteField field) const {
        return m_fields[index * kPrerequisiteFields + field];
    }
    ChainError Error() const { return m_error; }
    size_t ErrorLine() const { return m_errorLine; }

private:
    StringList m_fields;
    ChainError m_error;
    size_t m_errorLine;
};

// A file detection: "file://PATH>=VERSION", VERSION one to four numbers of
// 0 to 65535 separated by dots ("14.30" is 14.30.0.0). On success `path` is
// PATH (environment variables unexpanded) and `high`, `low` the version as
// a file's version resource holds it (dwFileVersionMS, dwFileVersionLS).
bool ParseFileDetection(const char* detect, String& path, unsigned long& high, unsigned long& low);

#endif
