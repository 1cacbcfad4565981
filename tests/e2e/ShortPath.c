/* Prints the short (8.3) form of a path, as the system gives it.
 *   short-path PATH
 * Exit code 0 on success, 1 when the system has no short form (no such path). */
#include <stdio.h>
#include <windows.h>

int main(int argc, char** argv) {
    char shortPath[MAX_PATH];
    DWORD length;
    if (argc != 2) {
        fprintf(stderr, "usage: short-path PATH\n");
        return 2;
    }
    length = GetShortPathNameA(argv[1], shortPath, sizeof shortPath);
    if (length == 0 || length >= sizeof shortPath) {
        fprintf(stderr, "short-path: no short form of %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    printf("%s\n", shortPath);
    return 0;
}
