/*
 * Parses the prerequisite chain line by line into one flat list of strings, six per prerequisite
 * in PrerequisiteField order, and parses a file detection into a path and a packed version. Parse
 * tracks in a bit set which fields the current prerequisite has filled and stops at the first
 * damaged line. On failure it records the reason and line number and leaves the list empty.
 */
#include "archive/PrerequisiteChain.h"

#include <string.h>

const char kPrerequisiteChainName[] = "setup-prerequisites.txt";
const char kPrerequisiteChainHeader[] = "setup prerequisites 1";
// The header without its version: a chain of a later version is told from
// a file that is no chain at all.
static const size_t kHeaderStemLength = sizeof kPrerequisiteChainHeader - 2;

// The keys, each ended by its NUL, in the order of PrerequisiteField from
// PrerequisiteProgram on.
static const char kKeys[] = "exe=\0msi=\0detect=\0args=\0quiet-args=";

// One mask for both file keys: a second file key of either kind counts as repeated, and a
// prerequisite needs one of them.
static const unsigned kFileBits = 1u << PrerequisiteProgram | 1u << PrerequisitePackage;

// Whether the prerequisite whose fields `seen` marks lacks its file.
static bool LacksFile(unsigned seen) {
    return seen && !(seen & kFileBits);
}

bool PrerequisiteChain::Parse(const char* text, size_t length) {
    m_fields.RemoveAll();
    const char* end = text + length;
    ChainError error = ChainOk;
    // `seen`: a bit for each field the last prerequisite has, none before
    // the first "[NAME]", whose line is `entryLine`.
    unsigned seen = 0;
    size_t number = 0, entryLine = 0;
    for (const char *line = text, *stop;; line = stop + 1) {
        ++number;
        // The last line may lack its "\n"; it then ends at `end`.
        stop = (const char*)memchr(line, '\n', (size_t)(end - line));
        if (!stop)
            stop = end;
        size_t size = (size_t)(stop - line);
        if (size && line[size - 1] == '\r')
            --size;
        // "[]" is too short to open an entry, so it falls through to key matching and is refused
        // as a bad line.
        bool opens = size > 2 && line[0] == '[' && line[size - 1] == ']';
        // Index of the last prerequisite's name. It wraps while the list is empty but is used only
        // after an entry exists. For example, with 6 strings base is 0, and a new entry's name
        // lands at index 6.
        size_t base = m_fields.GetCount() - kPrerequisiteFields;
        if (memchr(line, 0, size))
            error = ChainBadLine;
        else if (number == 1) {
            // "setup prerequisites 2" or "setup prerequisites 10" passes this stem check but fails
            // the exact one below, so it gives ChainNewerVersion.
            if (size < kHeaderStemLength || memcmp(line, kPrerequisiteChainHeader, kHeaderStemLength))
                error = ChainBadHeader;
            else if (size != kHeaderStemLength + 1 ||
                     line[kHeaderStemLength] != kPrerequisiteChainHeader[kHeaderStemLength])
                error = ChainNewerVersion;
        } else if (opens) {
            if (LacksFile(seen)) {
                error = ChainNoFile;
            } else {
                for (int field = 0; field < kPrerequisiteFields; ++field)
                    m_fields.Add(String());
                m_fields[base + kPrerequisiteFields] = String(line + 1, size - 2);
                // Bit 0 is PrerequisiteName, so a nonzero `seen` means a key line belongs to this
                // entry.
                seen = 1;
                entryLine = number;
            }
        } else if (size) {
            int field = PrerequisiteProgram;
            const char* name = kKeys;
            size_t key = 0;
            // Each key keeps its '=', so the first key that prefixes the line wins, and the value
            // is whatever follows it.
            while (field < kPrerequisiteFields &&
                   (key = strlen(name), size < key || memcmp(line, name, key))) {
                name += key + 1;
                ++field;
            }
            unsigned bit = 1u << field;
            if (field == kPrerequisiteFields)
                error = ChainBadLine;
            else if (!seen)
                error = ChainOutsideEntry;
            else if (seen & ((bit & kFileBits) ? kFileBits : bit))
                error = ChainRepeatedKey;
            else if (size == key && (bit & kFileBits))
                error = ChainNoFile;
            else {
                m_fields[base + field] = String(line + key, size - key);
                seen |= bit;
            }
        }
        if (error || stop == end)
            break;
    }
    // The last prerequisite has no later "[NAME]" line to check it. A chain with only its header
    // line is valid and holds no prerequisites.
    if (!error && LacksFile(seen))
        error = ChainNoFile;
    // A prerequisite without its file is told by its "[NAME]" line.
    if (error == ChainNoFile)
        number = entryLine;
    m_error = error;
    m_errorLine = error ? number : 0;
    if (error)
        m_fields.RemoveAll();
    return !error;
}

bool ParseFileDetection(const char* detect, String& path, unsigned long& high,
                        unsigned long& low) {
    static const char kScheme[] = "file://";
    const size_t schemeLength = sizeof kScheme - 1;
    if (strncmp(detect, kScheme, schemeLength))
        return false;
    // No Windows path holds '>': the first ">=" ends it.
    const char* at = strstr(detect + schemeLength, ">=");
    // An empty PATH is refused.
    if (!at || at == detect + schemeLength)
        return false;
    unsigned long parts[4] = {0, 0, 0, 0};
    const char* digit = at + 2;
    for (int count = 0;; ++digit) {
        // Rejects a fifth number, an empty number, or a trailing dot.
        if (count == 4 || *digit < '0' || *digit > '9')
            return false;
        unsigned long number = 0;
        while (*digit >= '0' && *digit <= '9') {
            number = number * 10 + (unsigned long)(*digit++ - '0');
            // Checked after every digit, so `number` cannot overflow.
            if (number > 0xFFFF)
                return false;
        }
        parts[count++] = number;
        if (!*digit)
            break;
        if (*digit != '.')
            return false;
    }
    // The outputs are written only on success.
    path = String(detect + schemeLength, (size_t)(at - detect) - schemeLength);
    // For example, "14.30" gives parts {14, 30, 0, 0}, so high is 0x000E001E and low is 0.
    high = parts[0] << 16 | parts[1];
    low = parts[2] << 16 | parts[3];
    return true;
}
