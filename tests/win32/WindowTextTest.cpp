// The window layer's texts: the string table read as it stands, and texts
// set on a dialog, its taken-over controls and a message box, read back
// whole in Unicode on the NT family and in the ANSI code page on Windows
// 95/98/Me. The suite runs in both modes.
#include "win/Application.h"
#include "win/Control.h"
#include "win/Dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const struct {
    UINT id;
    const wchar_t* text;
} kTexts[] = {
    {2, L"\u0417\u0430\u043c\u0435\u0442\u043a\u0438 \u041a\u0432\u0438\u043b\u043c\u0430\u0440"
        L"\u043a"},
    {3, L"\u7b14\u8bb0"},
    {4, L"\u05d4\u05e2\u05e8\u05d5\u05ea"},
    {20, L"Caf\u00e9 \u20ac"},
};

bool Windows9x() {
    return (GetVersion() & 0x80000000) != 0;
}

// What Windows 95/98/Me show of `text`: its ANSI form, back in UTF-16.
std::wstring AsShown(const wchar_t* text) {
    if (!Windows9x())
        return text;
    char ansi[256];
    wchar_t back[256];
    WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, NULL, NULL);
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, back, 256);
    return back;
}

std::wstring TextOf(HWND window) {
    wchar_t text[256] = L"";
    if (Windows9x()) {
        char ansi[256] = "";
        GetWindowTextA(window, ansi, sizeof ansi);
        MultiByteToWideChar(CP_ACP, 0, ansi, -1, text, 256);
    } else {
        GetWindowTextW(window, text, 256);
    }
    return text;
}

TEST(WindowText, TheStringTableIsReadAsItStands) {
    wchar_t text[64];
    for (const auto& t : kTexts) {
        EXPECT_EQ(std::wstring(Application::ResourceText(t.id, text, 64)), t.text) << t.id;
    }
    EXPECT_EQ(std::wstring(Application::ResourceText(3, text, 2)), L"\u7b14"); // cut to fit
    EXPECT_EQ(std::wstring(Application::ResourceText(21, text, 64)), L"");     // none
    text[0] = L'x';
    EXPECT_EQ(std::wstring(Application::ResourceText(999, text, 64)), L""); // no such block
}

class TextDialog : public Dialog {
public:
    TextDialog() : Dialog(300, NULL) {}
    Control m_message;
    Control m_link;

protected:
    void DoDataExchange(DataExchange& exchange) override {
        exchange.Bind(1006, m_message);
        exchange.Bind(1007, m_link);
    }
};

TEST(WindowText, TheDialogAndItsControlsKeepEveryText) {
    TextDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // An ANSI window would turn a wide text into the ANSI code page.
    bool wide = !Windows9x();
    EXPECT_EQ(IsWindowUnicode(dialog.GetSafeHwnd()) != FALSE, wide);
    EXPECT_EQ(IsWindowUnicode(dialog.m_message.GetSafeHwnd()) != FALSE, wide);
    EXPECT_EQ(IsWindowUnicode(dialog.m_link.GetSafeHwnd()) != FALSE, wide);
    Window* windows[] = {&dialog, &dialog.m_message, &dialog.m_link};
    for (const auto& t : kTexts) {
        for (Window* window : windows) {
            window->SetText(t.text);
            EXPECT_EQ(TextOf(window->GetSafeHwnd()), AsShown(t.text)) << t.id;
            wchar_t back[64];
            int length = window->GetText(back, 64);
            EXPECT_EQ(std::wstring(back, (size_t)length), AsShown(t.text)) << t.id;
        }
    }
    // The taken-over control still behaves as the system's own: ANSI
    // texts pass both ways.
    dialog.m_message.SetText("Setup Launcher");
    EXPECT_EQ(dialog.m_message.GetText(), "Setup Launcher");
}

// The message box's text and caption, read while it is up, then closed.
std::wstring s_boxText;
std::wstring s_boxCaption;

BOOL CALLBACK CloseMessageBox(HWND window, LPARAM) {
    wchar_t name[16] = L"";
    GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32770")
        return TRUE;
    s_boxCaption = TextOf(window);
    s_boxText = TextOf(GetDlgItem(window, 0xFFFF));
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), CloseMessageBox, 0);
}

TEST(WindowText, MessageBoxesShowEveryText) {
    for (const auto& t : kTexts) {
        s_boxText.clear();
        s_boxCaption.clear();
        UINT_PTR timer = SetTimer(NULL, 0, 100, OnTimer);
        EXPECT_EQ(ShowMessageBox(NULL, t.text, kTexts[0].text, MB_OK), IDOK);
        KillTimer(NULL, timer);
        EXPECT_EQ(s_boxText, AsShown(t.text)) << t.id;
        EXPECT_EQ(s_boxCaption, AsShown(kTexts[0].text)) << t.id;
    }
}

} // namespace
