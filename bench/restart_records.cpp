// Times recording N files (and their folder) for deletion at the next
// restart: one MoveFileExA per path, as the launcher did, against one
// RestartRecords commit, and the withdrawal of the run's records. The
// pending operations are put back as they were after each way.
// Usage (under Wine): restart_records.exe FOLDER N
#include "folders/DeferredDeletion.h"

#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

// The registry key and value where the NT family keeps the operations to carry out at the next
// restart; Save and Restore put the value back byte for byte.
static const char kKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
static const char kValue[] = "PendingFileRenameOperations";

// Copies the value's type and bytes into `data`, and in `present` whether it exists; an absent
// value leaves `data` empty. False only when the key cannot be opened for reading, which ends the
// run before anything is recorded.
static bool Save(std::vector<BYTE>& data, DWORD& type, bool& present) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    present = RegQueryValueExA(key, kValue, NULL, &type, NULL, &size) == ERROR_SUCCESS;
    data.resize(size + 2);
    if (present)
        RegQueryValueExA(key, kValue, NULL, &type, data.data(), &size);
    data.resize(size);
    RegCloseKey(key);
    return true;
}

// Puts back what Save read: writes the bytes with their old type, or deletes the value when there
// was none, so a run leaves no records behind.
static void Restore(const std::vector<BYTE>& data, DWORD type, bool present) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    if (present)
        RegSetValueExA(key, kValue, 0, type, data.data(), (DWORD)data.size());
    else
        RegDeleteValueA(key, kValue);
    RegCloseKey(key);
}

static double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: restart_records FOLDER N\n");
        return 2;
    }
    std::string folder = argv[1];
    int count = atoi(argv[2]);
    CreateDirectoryA(folder.c_str(), NULL);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        char name[32];
        snprintf(name, sizeof name, "\\file%05d.bin", i);
        paths.push_back(folder + name);
        HANDLE file =
            CreateFileA(paths.back().c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        CloseHandle(file);
    }
    // The folder goes last, after its files, so each way records it after everything inside it.
    paths.push_back(folder);

    std::vector<BYTE> saved;
    DWORD type = 0;
    bool present = false;
    if (!Save(saved, type, present))
        return 1;

    LARGE_INTEGER start, end, withdrawn;
    QueryPerformanceCounter(&start);
    for (const std::string& path : paths)
        MoveFileExA(path.c_str(), NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
    QueryPerformanceCounter(&end);
    double perFile = Seconds(start, end);
    // Both ways start from the same saved value.
    Restore(saved, type, present);

    QueryPerformanceCounter(&start);
    RestartRecords records;
    for (const std::string& path : paths)
        records.Add(path.c_str());
    bool committed = records.Commit();
    QueryPerformanceCounter(&end);
    bool taken = records.Withdraw();
    QueryPerformanceCounter(&withdrawn);
    std::vector<BYTE> after;
    DWORD afterType = 0;
    bool afterPresent = false;
    // Read again after the withdrawal; it must equal the saved bytes for the run to pass.
    Save(after, afterType, afterPresent);
    Restore(saved, type, present);

    for (const std::string& path : paths)
        DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
    printf("%d files: MoveFileExA each %.3f s, one commit %.3f s, withdrawal %.3f s%s\n", count,
           perFile, Seconds(start, end), Seconds(end, withdrawn),
           committed && taken && afterPresent == present && after == saved
               ? ""
               : " (FAILED: the records did not come back out exactly)");
    // Exit 0 only when the commit and the withdrawal both succeeded and the value came back as it
    // was.
    return committed && taken && afterPresent == present && after == saved ? 0 : 1;
}
