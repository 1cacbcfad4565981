/* Reads and puts back the system's list of file operations pending until the
 * next restart (PendingFileRenameOperations), byte for byte, so that a test can
 * see what the launcher scheduled and leave the list as it found it.
 *   pending-operations list          each string of the list on a line of its own
 *   pending-operations save FILE     the value as it stands (or its absence)
 *   pending-operations restore FILE  the value as saved
 *   pending-operations delete PATH   records PATH's deletion, as any program would
 * Exit code 0 on success. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static const char kKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
static const char kValue[] = "PendingFileRenameOperations";

/* Saved file: "1", the type as 4 bytes, the data; or "0" when there is no value. */
static int Save(const char* file) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 1;
    DWORD type = 0, size = 0;
    LONG result = RegQueryValueExA(key, kValue, NULL, &type, NULL, &size);
    BYTE* data = (BYTE*)malloc(size + 1);
    if (result == ERROR_SUCCESS)
        result = RegQueryValueExA(key, kValue, NULL, &type, data, &size);
    RegCloseKey(key);
    FILE* out = fopen(file, "wb");
    if (!out || !data)
        return 1;
    if (result == ERROR_SUCCESS) {
        fputc('1', out);
        fwrite(&type, sizeof type, 1, out);
        fwrite(data, 1, size, out);
    } else {
        fputc('0', out);
    }
    free(data);
    return fclose(out) == 0 ? 0 : 1;
}

static int Restore(const char* file) {
    FILE* in = fopen(file, "rb");
    if (!in)
        return 1;
    static BYTE data[1 << 20];
    int present = fgetc(in);
    DWORD type = 0;
    size_t size = 0;
    if (present == '1') {
        if (fread(&type, sizeof type, 1, in) != 1)
            return 1;
        size = fread(data, 1, sizeof data, in);
    } else if (present != '0') {
        return 1;
    }
    fclose(in);
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return 1;
    LONG result;
    if (present == '1')
        result = RegSetValueExA(key, kValue, 0, type, data, (DWORD)size);
    else {
        result = RegDeleteValueA(key, kValue);
        if (result == ERROR_FILE_NOT_FOUND)
            result = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? 0 : 1;
}

static int List(void) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 1;
    DWORD type = 0, size = 0;
    char* data = NULL;
    if (RegQueryValueExA(key, kValue, NULL, &type, NULL, &size) == ERROR_SUCCESS) {
        data = (char*)calloc(size + 2, 1);
        if (data && RegQueryValueExA(key, kValue, NULL, &type, (BYTE*)data, &size) != ERROR_SUCCESS)
            size = 0;
    }
    RegCloseKey(key);
    _setmode(_fileno(stdout), _O_BINARY);
    /* Every string, the empty new names of deletions included; the last byte
       is the empty string that ends the list. */
    size_t at = 0;
    while (data && at + 1 < size) {
        printf("%s\n", data + at);
        at += strlen(data + at) + 1;
    }
    free(data);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "list") == 0)
        return List();
    if (argc == 3 && strcmp(argv[1], "save") == 0)
        return Save(argv[2]);
    if (argc == 3 && strcmp(argv[1], "restore") == 0)
        return Restore(argv[2]);
    if (argc == 3 && strcmp(argv[1], "delete") == 0)
        return MoveFileExA(argv[2], NULL, MOVEFILE_DELAY_UNTIL_REBOOT) ? 0 : 1;
    fprintf(stderr, "usage: pending-operations list | save FILE | restore FILE | delete PATH\n");
    return 2;
}
