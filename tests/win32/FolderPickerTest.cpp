// The folder picker's callback, driven directly against a window that
// records what the callback sends it. (The picker itself is interactive.)
#include "FolderTestSupport.h"
#include "folders/ExtractionFolder.h"
#include "folders/FolderPicker.h"

#include <gtest/gtest.h>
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
// watching thread touches `dialogs` until it has ended.
struct PickerCanceller {
    DWORD thread;
    std::set<HWND> dialogs;
    HANDLE stop = CreateEventA(NULL, TRUE, FALSE, NULL);
};

BOOL CALLBACK CancelDialog(HWND window, LPARAM context) {
    PickerCanceller* canceller = (PickerCanceller*)context;
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (strcmp(className, "#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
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

} // namespace

TEST(BrowseForFolder, CancellingGivesAnEmptyResultAndNoMessage) {
    ExtractLocation = "";
    PickerCanceller canceller;
    canceller.thread = GetCurrentThreadId();
    HANDLE watcher = CreateThread(NULL, 0, WatchForPicker, &canceller, 0, NULL);
    String result = BrowseForFolder(NULL, "Please select the temporary extract folder path...",
                                    BIF_RETURNONLYFSDIRS);
    // After the picker has gone, give a message box the time to appear.
    Sleep(300);
    SetEvent(canceller.stop);
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    CloseHandle(canceller.stop);
    if (canceller.dialogs.empty())
        GTEST_SKIP() << "the picker could not be shown here";
    EXPECT_EQ(canceller.dialogs.size(), 1u) << "a message box followed the picker";
    EXPECT_TRUE(result.IsEmpty()) << result.c_str();
}
