// Extracts the archive appended to this program into the folder named on its
// command line, with the launcher's own extraction code, and prints the
// result. Packed by setuppack as a stand-in launcher, it shows the archive
// code at work on Win32 (under Wine in the tests and the demo).

#include "archive/PayloadArchive.h"

#include <stdio.h>
#include <windows.h>

int main(int argc, char** argv) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        fprintf(stderr, "extract-probe: cannot find my own path\n");
        return 2;
    }
    PayloadArchive archive(path);
    if (argc > 1)
        archive.SetDestinationFolder(argv[1]);
    int result = archive.Extract();
    printf("Extract: %d\n", result);
    return result == PayloadArchive::kExtracted ? 0 : 1;
}
