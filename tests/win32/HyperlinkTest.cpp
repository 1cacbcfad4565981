// The link control in a real dialog under Wine: its colours by state, its
// size, and clicks that cannot open their target.
#include "skin/HyperlinkControl.h"
#include "skin/LinkCommand.h"
#include "win/Dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the link would open and report instead of showing a box.
class RecordingLink : public HyperlinkControl {
public:
    // Targets in the order OpenLink received them; tests count them to see how many clicks got as
    // far as opening.
    std::vector<std::string> m_opened;
    std::vector<int> m_reported;
    std::string m_reportedText;
    // When set, the report sends a second click from inside the first, which is what
    // ClickWhileBusyDoesNothing relies on.
    bool m_bClickAgainWhileReporting = false;

    int OpenLink(const char* link, int showCommand) override {
        m_opened.push_back(link);
        // The base open still runs and its result is passed on, so the error path is the control's
        // own.
        return HyperlinkControl::OpenLink(link, showCommand);
    }
    void ReportOpenError(int code) override {
        m_reported.push_back(code);
        m_reportedText = OpenErrorText(code).c_str();
        // What the nested loop of a message box would deliver meanwhile.
        if (m_bClickAgainWhileReporting)
            SendMessageA(GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(1007, STN_CLICKED),
                         (LPARAM)m_hWnd);
    }
};

class LinkDialog : public Dialog {
public:
    LinkDialog() : Dialog(200, NULL) {}
    RecordingLink m_link;

protected:
    // Binds dialog item 1007 to m_link; Click and the nested click use the same id.
    void DoDataExchange(DataExchange& exchange) override { exchange.Bind(1007, m_link); }
};

class HyperlinkTest : public testing::Test {
protected:
    void SetUp() override {
        // If the dialog cannot be created, the test stops before any handle is read.
        ASSERT_TRUE(m_dialog.Create());
        m_link = m_dialog.m_link.GetSafeHwnd();
    }
    void Click() {
        // Imitates what a static with SS_NOTIFY sends its parent: WM_COMMAND with id 1007 and
        // STN_CLICKED in the high word.
        SendMessageA(m_dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1007, STN_CLICKED),
                     (LPARAM)m_link);
    }
    LinkDialog m_dialog;
    HWND m_link = NULL;
};

TEST_F(HyperlinkTest, TakesItsTextAsTargetAndFitsToIt) {
    EXPECT_STREQ(m_dialog.m_link.GetURL().c_str(), "Download Microsoft Windows Installer.");
    EXPECT_TRUE(GetWindowLongA(m_link, GWL_STYLE) & SS_NOTIFY);
    HDC dc = GetDC(m_link);
    HGDIOBJ previous = SelectObject(dc, (HFONT)SendMessageA(m_link, WM_GETFONT, 0, 0));
    SIZE extent;
    // 37 is the length of the string, so the extent is measured in the control's own font and
    // compared with its window size.
    GetTextExtentPoint32A(dc, "Download Microsoft Windows Installer.", 37, &extent);
    SelectObject(dc, previous);
    ReleaseDC(m_link, dc);
    RECT rect;
    GetWindowRect(m_link, &rect);
    EXPECT_EQ(rect.right - rect.left, extent.cx);
    EXPECT_EQ(rect.bottom - rect.top, extent.cy);
    LOGFONTA font;
    GetObjectA((HFONT)SendMessageA(m_link, WM_GETFONT, 0, 0), sizeof font, &font);
    EXPECT_TRUE(font.lfUnderline);
}

TEST_F(HyperlinkTest, ColoursFollowTheMouse) {
    m_dialog.m_link.SetColors(RGB(0, 128, 0), RGB(0, 100, 0), RGB(0, 192, 0));
    EXPECT_EQ(m_dialog.m_link.TextColor(), RGB(0, 128, 0));
    // (2,2) lies inside the control. The hover is expected to capture the mouse, which is how the
    // move to (-5,2) outside is still seen.
    SendMessageA(m_link, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(m_dialog.m_link.IsHovering());
    EXPECT_EQ(GetCapture(), m_link);
    EXPECT_EQ(m_dialog.m_link.TextColor(), RGB(0, 192, 0));
    SendMessageA(m_link, WM_MOUSEMOVE, 0, MAKELPARAM(-5, 2)); // left the control
    EXPECT_FALSE(m_dialog.m_link.IsHovering());
    EXPECT_NE(GetCapture(), m_link);
    m_dialog.m_link.SetVisited(true);
    EXPECT_EQ(m_dialog.m_link.TextColor(), RGB(0, 100, 0));

    // Wine's winhlp32.exe has no hand cursor: no cursor is set, and the
    // hover ends all the same.
    SendMessageA(m_link, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(SendMessageA(m_link, WM_SETCURSOR, (WPARAM)m_link, HTCLIENT), FALSE);
    EXPECT_FALSE(m_dialog.m_link.IsHovering());

    // With a hover colour of 0xFFFFFFFF, the test expects the system highlight colour to be used
    // on hover.
    m_dialog.m_link.SetColors(RGB(0, 128, 0), RGB(0, 128, 0), 0xFFFFFFFF);
    SendMessageA(m_link, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(m_dialog.m_link.TextColor(), GetSysColor(COLOR_HIGHLIGHT));
}

// Both a key that does not exist and an unknown root are expected to give code 3 and its text,
// without marking the link visited.
TEST_F(HyperlinkTest, UnresolvableRegistryLinkReportsCode3) {
    const char* links[] = {"reg://HKLM\\SOFTWARE\\No Such Key Anywhere\\Url",
                           "reg://HKXX\\SOFTWARE\\Example\\Url"};
    for (const char* link : links) {
        m_dialog.m_link.m_reported.clear();
        m_dialog.m_link.SetURL(link);
        Click();
        ASSERT_EQ(m_dialog.m_link.m_reported, std::vector<int>{3}) << link;
        EXPECT_EQ(m_dialog.m_link.m_reportedText,
                  "Unable to open hyperlink:\n\nThe specified path was not found.");
        EXPECT_FALSE(m_dialog.m_link.IsVisited());
    }
}

TEST_F(HyperlinkTest, ClickWhileBusyDoesNothing) {
    m_dialog.m_link.SetURL("reg://HKCU\\Software\\No Such Key\\Url");
    m_dialog.m_link.m_bClickAgainWhileReporting = true;
    Click();
    // The click sent during the report must not reach OpenLink a second time.
    EXPECT_EQ(m_dialog.m_link.m_opened.size(), 1u);
    EXPECT_EQ(m_dialog.m_link.m_reported.size(), 1u);
    m_dialog.m_link.m_bClickAgainWhileReporting = false;
    Click(); // ready again once the first click is over
    EXPECT_EQ(m_dialog.m_link.m_opened.size(), 2u);
}

TEST_F(HyperlinkTest, ReflectedColourMessageIsTransparent) {
    HDC dc = GetDC(m_link);
    m_dialog.m_link.SetColors(RGB(0, 128, 0), RGB(0, 128, 0), RGB(0, 192, 0));
    // The colour message goes to the parent, which is expected to hand back a null brush and set
    // the normal text colour and a transparent background on the given DC.
    HBRUSH brush =
        (HBRUSH)SendMessageA(m_dialog.GetSafeHwnd(), WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)m_link);
    EXPECT_EQ(brush, (HBRUSH)GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 128, 0));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    ReleaseDC(m_link, dc);
}

// The tip window, made only when the mouse first comes over the link (the
// common controls would slow every start), names the link's target.
BOOL CALLBACK FindTip(HWND window, LPARAM found) {
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpiA(className, TOOLTIPS_CLASSA) == 0)
        *(HWND*)found = window;
    return TRUE;
}

HWND LinkTip() {
    HWND tip = NULL;
    // Only windows of the current thread are searched; without a tip, the result stays NULL.
    EnumThreadWindows(GetCurrentThreadId(), FindTip, (LPARAM)&tip);
    return tip;
}

TEST_F(HyperlinkTest, TheTipComesWithTheMouseAndNamesTheTarget) {
    EXPECT_TRUE(LinkTip() == NULL) << "a tip before the mouse came";
    SendMessageA(m_link, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    HWND tip = LinkTip();
    ASSERT_TRUE(tip != NULL);
    EXPECT_EQ(1, (int)SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0));
    char text[256] = "";
    TOOLINFOA tool;
    ZeroMemory(&tool, sizeof tool);
    tool.cbSize = sizeof tool;
    tool.lpszText = text;
    // Tool 0's text is copied into the 256-byte buffer that lpszText points to.
    ASSERT_TRUE(SendMessageA(tip, TTM_ENUMTOOLSA, 0, (LPARAM)&tool));
    EXPECT_STREQ(text, m_dialog.m_link.GetURL().c_str());
    SendMessageA(m_link, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(LinkTip() == tip) << "one tip, not one per move";
}

} // namespace
