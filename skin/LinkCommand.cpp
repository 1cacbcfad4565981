/*
 * Builds the fallback command line and the error texts for opening a link, with no Win32 calls:
 * the caller passes the lead-byte test. ComposeFallbackCommand searches the registered command
 * through FindRespectingLeadBytes, and OpenErrorText maps a result code to a fixed message.
 */
#include "skin/LinkCommand.h"

#include <string.h>

// Finds `needle` in `text`, stepping over both bytes of a two-byte character
// so that a trail byte is never taken for the start of a match.
static const char* FindRespectingLeadBytes(const char* text, const char* needle,
                                           LeadByteTest isLeadByte) {
    size_t length = strlen(needle);
    for (const char* p = text; *p;) {
        if (strncmp(p, needle, length) == 0)
            return p;
        // The p[1] test keeps a lone lead byte just before the NUL from stepping past the end.
        if (isLeadByte && isLeadByte((unsigned char)*p) && p[1])
            p += 2;
        else
            ++p;
    }
    return 0;
}

bool ComposeFallbackCommand(const char* command, const char* link, LeadByteTest isLeadByte,
                            String& result) {
    // The quoted form is tried first so the cut falls at its opening quote; finding the bare %1
    // inside it would leave a stray quote. Everything from the placeholder on is dropped.
    const char* cut = FindRespectingLeadBytes(command, "\"%1\"", isLeadByte);
    if (!cut)
        cut = FindRespectingLeadBytes(command, "%1", isLeadByte);
    size_t kept = cut ? (size_t)(cut - command) : strlen(command);
    // Room is kept for the NUL: with 40 bytes kept, a link of 478 gives 519 characters and fits,
    // while one of 479 is refused.
    if (kept + 1 + strlen(link) >= kFallbackCommandSize)
        return false;
    result = String(command, kept);
    result += " ";
    result += link;
    return true;
}

String OpenErrorText(int code) {
    static const struct {
        int code;
        const char* text;
    } kTexts[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied\naccess to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred. "},
        {27, "The filename association is\nincomplete or invalid."},
        {28, "The DDE transaction could not\nbe completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere "
             "being processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
    };
    String text("Unable to open hyperlink:\n\n");
    // A code with no entry, such as 7, gets the numbered unknown-error line.
    for (size_t i = 0; i < sizeof kTexts / sizeof kTexts[0]; ++i)
        if (kTexts[i].code == code) {
            text += kTexts[i].text;
            return text;
        }
    String unknown;
    unknown.Format("Unknown Error (%d) occurred.", code);
    text += unknown;
    return text;
}
