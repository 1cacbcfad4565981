// The folder picker's callback, driven directly against a window that
// records what the callback sends it. (The picker itself is interactive.)
#include "FolderTestSupport.h"
#include "folders/ExtractionFolder.h"
#include "folders/FolderPicker.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <shlobj.h>

#include <set>

namespace {

struct SentMessage {
    UINT message;
    WPARAM wParam;
    std::string text;
};

std::vector<SentMessage> g_sent;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == BFFM_SETSELECTIONA || message == BFFM_SETSTATUSTEXTA) {
        g_sent.push_back({message, wParam, (const char*)lParam});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class BrowseCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.lpszClassName = "FolderPickerRecorder";
        RegisterClassA(&windowClass);
        m_hWindow = CreateWindowExA(0, "FolderPickerRecorder", "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    NULL, windowClass.hInstance, NULL);
        if (!m_hWindow)
            GTEST_SKIP() << "no window can be made here (error " << GetLastError() << ")";
        g_sent.clear();
    }
    void TearDown() override {
        if (m_hWindow)
            DestroyWindow(m_hWindow);
    }
    HWND m_hWindow = NULL;
};

LPITEMIDLIST ItemOfPath(const std::string& path) {
    std::wstring wide(path.begin(), path.end());
    LPITEMIDLIST item = NULL;
    SHParseDisplayName(wide.c_str(), NULL, &item, 0, NULL);
    return item;
}

} // namespace

TEST_F(BrowseCallbackTest, OpensThePickerOnTheCurrentLocation) {
    ExtractLocation = "C:\\Some Location";
    EXPECT_EQ(BrowseCallback(m_hWindow, BFFM_INITIALIZED, 0, 0), 0);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].message, (UINT)BFFM_SETSELECTIONA);
    EXPECT_EQ(g_sent[0].wParam, (WPARAM)TRUE);
    EXPECT_EQ(g_sent[0].text, "C:\\Some Location");

    g_sent.clear();
    ExtractLocation = "";
    EXPECT_EQ(BrowseCallback(m_hWindow, BFFM_INITIALIZED, 0, 0), 0);
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(BrowseCallbackTest, ShowsTheSelectedFolderAsStatusText) {
    ScratchFolder scratch;
    LPITEMIDLIST folder = ItemOfPath(scratch.Path());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(BrowseCallback(m_hWindow, BFFM_SELCHANGED, (LPARAM)folder, 0), 0);
    CoTaskMemFree(folder);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].message, (UINT)BFFM_SETSTATUSTEXTA);
    EXPECT_EQ(g_sent[0].wParam, (WPARAM)0);
    EXPECT_EQ(g_sent[0].text, scratch.Path());

    // An item without a file-system path shows nothing.
    g_sent.clear();
    LPITEMIDLIST computer = NULL;
    ASSERT_EQ(SHGetSpecialFolderLocation(NULL, CSIDL_DRIVES, &computer), S_OK);
    EXPECT_EQ(BrowseCallback(m_hWindow, BFFM_SELCHANGED, (LPARAM)computer, 0), 0);
    CoTaskMemFree(computer);
    EXPECT_TRUE(g_sent.empty());

    EXPECT_EQ(BrowseCallback(m_hWindow, BFFM_VALIDATEFAILEDA, 0, 0), 0);
    EXPECT_TRUE(g_sent.empty());
}

namespace {

// Cancels every dialog that appears on `thread` and keeps them; only the
// watching thread touches `dialogs` until it has ended. With `select`, the
// first dialog (the picker) selects that folder and is confirmed instead.
struct PickerCanceller {
    DWORD thread;
    std::set<HWND> dialogs;
    HANDLE stop = CreateEventA(NULL, TRUE, FALSE, NULL);
    const wchar_t* select = nullptr;
    DWORD pickerSeen = 0; // when the picker that gets `select` appeared
    bool selected = false;
};

// Whether the picker's tree has `name` selected.
bool TreeShows(HWND picker, const wchar_t* name) {
    HWND tree = FindWindowExA(picker, NULL, "SysTreeView32", NULL);
    HTREEITEM item = tree ? (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) : NULL;
    if (!item)
        return false;
    wchar_t text[MAX_PATH] = L"";
    TVITEMW query = {};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = MAX_PATH;
    return SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&query) && wcscmp(text, name) == 0;
}

BOOL CALLBACK CancelDialog(HWND window, LPARAM context) {
    PickerCanceller* canceller = (PickerCanceller*)context;
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (strcmp(className, "#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    bool first = canceller->dialogs.empty() || *canceller->dialogs.begin() == window;
    if (canceller->select && first && !canceller->selected) {
        // The picker sets its own first selection once it has filled its
        // tree, which takes long in a new prefix; a selection made before
        // that is lost. So the selection is set on every pass until the
        // tree shows it, and only then confirmed (after 10 s regardless).
        if (canceller->dialogs.insert(window).second)
            canceller->pickerSeen = GetTickCount();
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, (LPARAM)canceller->select);
        if (!TreeShows(window, wcsrchr(canceller->select, L'\\') + 1) &&
            GetTickCount() - canceller->pickerSeen < 10000)
            return TRUE;
        PostMessageA(window, WM_COMMAND, IDOK, 0);
        canceller->selected = true;
        return TRUE;
    }
    if (canceller->dialogs.insert(window).second)
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

DWORD WINAPI WatchForPicker(void* context) {
    PickerCanceller* canceller = (PickerCanceller*)context;
    while (WaitForSingleObject(canceller->stop, 50) == WAIT_TIMEOUT)
        EnumThreadWindows(canceller->thread, CancelDialog, (LPARAM)canceller);
    return 0;
}

// Runs the picker with `canceller` watching; the picker's result.
int BrowseWatched(PickerCanceller& canceller, String& folder) {
    canceller.thread = GetCurrentThreadId();
    HANDLE watcher = CreateThread(NULL, 0, WatchForPicker, &canceller, 0, NULL);
    int result = BrowseForFolder(NULL, "Please select the temporary extract folder path...",
                                 BIF_RETURNONLYFSDIRS, folder);
    // After the picker has gone, give a message box the time to appear.
    Sleep(300);
    SetEvent(canceller.stop);
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    CloseHandle(canceller.stop);
    return result;
}

} // namespace

TEST(BrowseForFolder, CancellingGivesAnEmptyResultAndNoMessage) {
    ExtractLocation = "";
    PickerCanceller canceller;
    String folder("unchanged");
    int result = BrowseWatched(canceller, folder);
    if (canceller.dialogs.empty())
        GTEST_SKIP() << "the picker could not be shown here";
    EXPECT_EQ(canceller.dialogs.size(), 1u) << "a message box followed the picker";
    EXPECT_EQ(result, FolderNotChosen);
    EXPECT_STREQ(folder.c_str(), "unchanged");
}

// A folder named in a script the ANSI code page lacks comes back in its
// short form, which names the same folder.
TEST(BrowseForFolder, AFolderOutsideTheCodePageGivesItsShortForm) {
    if (IsWin9x())
        GTEST_SKIP() << "Windows 95/98/Me name every folder in the ANSI code page";
    ScratchFolder scratch;
    wchar_t path[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, scratch.Path().c_str(), -1, path, MAX_PATH);
    wcscat(path, L"\\\u0417\u0430\u0433\u0440\u0443\u0437\u043a\u0438"); // Загрузки
    BOOL lacks = FALSE;
    char converted[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, path, -1, converted, MAX_PATH, NULL, &lacks);
    if (!lacks)
        GTEST_SKIP() << "the ANSI code page " << GetACP() << " holds Cyrillic";
    ASSERT_TRUE(CreateDirectoryW(path, NULL));
    // The scratch folder's ANSI removal cannot name it.
    struct RemoveAtEnd {
        const wchar_t* path;
        ~RemoveAtEnd() { RemoveDirectoryW(path); }
    } removeAtEnd = {path};
    wchar_t shortPath[MAX_PATH];
    ASSERT_NE(GetShortPathNameW(path, shortPath, MAX_PATH), 0u);
    char expected[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, shortPath, -1, expected, MAX_PATH, NULL, NULL);

    ExtractLocation = "";
    PickerCanceller canceller;
    canceller.select = path;
    String folder;
    int result = BrowseWatched(canceller, folder);
    if (canceller.dialogs.empty())
        GTEST_SKIP() << "the picker could not be shown here";
    EXPECT_EQ(canceller.dialogs.size(), 1u) << "a message box followed the picker";
    EXPECT_EQ(result, FolderChosen);
    EXPECT_STREQ(folder.c_str(), expected);
    EXPECT_TRUE(IsFolder(folder.c_str()));
}
