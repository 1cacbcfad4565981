// The skinned controls in a real dialog under Wine, driven with synthesized
// mouse messages and checked by the pixels they paint.
#include "skin/BitmapButton.h"
#include "win/Dialog.h"

#include <gtest/gtest.h>

namespace {

// The test compares the pixel read at the button's centre exactly against these five colours, one
// for each look the button can show.
const COLORREF kNormal = RGB(0x10, 0x20, 0x30), kPressed = RGB(0x40, 0x50, 0x60),
               kDisabled = RGB(0x70, 0x80, 0x90), kFocus = RGB(0xA0, 0xB0, 0xC0),
               kHover = RGB(0xD0, 0xE0, 0xF0);

// The dialog holds two skinned buttons and counts clicks from control 1001 only, so the button
// that has focus at the start, m_other, never adds to the count.
class ButtonDialog : public Dialog {
public:
    ButtonDialog() : Dialog(200, NULL) {}
    BitmapButton m_button;
    BitmapButton m_other;
    int m_nClicks = 0;

protected:
    // The bindings tie control ids to members: m_button is control 1001, whose clicks OnMessage
    // counts.
    void DoDataExchange(DataExchange& exchange) override {
        exchange.Bind(1001, m_button);
        exchange.Bind(1002, m_other);
    }
    // Only the BN_CLICKED notification from control 1001 is handled (it returns true); every other
    // message, including clicks on m_other, is left to the base.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&) override {
        if (message == WM_COMMAND && LOWORD(wParam) == 1001 && HIWORD(wParam) == BN_CLICKED) {
            ++m_nClicks;
            return true;
        }
        return false;
    }
};

// Pump drains the thread's queue, so anything posted by the controls or the system is handled
// before a test checks state or pixels.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

class BitmapButtonTest : public testing::Test {
protected:
    // The dialog is shown topmost because GetPixel on a window DC reads what is on screen, so
    // nothing may cover the button. Focus goes to m_other and the cursor is moved off the button,
    // so every test starts with an unfocused, unhovered button showing kNormal.
    void SetUp() override {
        ASSERT_TRUE(m_dialog.Create());
        m_dialog.m_button.SetBitmaps(140, 141, 142, 143, 144);
        m_dialog.m_other.SetBitmaps(140, 141, 142, 143, 144);
        m_button = m_dialog.m_button.GetSafeHwnd();
        SetWindowPos(m_dialog.GetSafeHwnd(), HWND_TOPMOST, 100, 100, 0, 0,
                     SWP_NOSIZE | SWP_SHOWWINDOW);
        m_dialog.m_button.Move(10, 10, 70, 36);
        SetFocus(m_dialog.m_other.GetSafeHwnd());
        MoveCursorTo(m_dialog.GetSafeHwnd(), 150, 100); // over the dialog, off the button
        Pump();
    }

    // The real cursor is placed on the screen point that matches the client coordinates in the
    // synthesized message, so anything that reads the cursor position agrees with the message.
    void MoveCursorTo(HWND window, int x, int y) {
        POINT point = {x, y};
        ClientToScreen(window, &point);
        SetCursorPos(point.x, point.y);
    }

    // The colour the button shows in its middle after a full repaint.
    COLORREF Shown() {
        Pump();
        // RDW_UPDATENOW paints before returning; (35,18) is the middle of the 70 by 36 button set
        // in SetUp.
        RedrawWindow(m_button, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = GetDC(m_button);
        COLORREF colour = GetPixel(dc, 35, 18);
        ReleaseDC(m_button, dc);
        return colour;
    }

    void MouseMove(int x, int y, WPARAM keys = 0) {
        MoveCursorTo(m_button, x, y);
        // SendMessageA returns only after the button has handled the move, so hover state can be
        // checked straight after.
        SendMessageA(m_button, WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
    }

    ButtonDialog m_dialog;
    HWND m_button = NULL;
};

TEST_F(BitmapButtonTest, NormalHoverAndFocus) {
    EXPECT_EQ(Shown(), kNormal);
    MouseMove(20, 20);
    EXPECT_TRUE(m_dialog.m_button.IsHovering());
    EXPECT_EQ(Shown(), kHover);
    // The leave notification is sent by hand instead of moving the cursor away, so the test does
    // not wait on the system to deliver it.
    SendMessageA(m_button, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Shown(), kNormal);

    SetFocus(m_button);
    EXPECT_EQ(Shown(), kFocus);
    MouseMove(20, 20);
    EXPECT_EQ(Shown(), kHover); // the hover look wins over the focus look
}

TEST_F(BitmapButtonTest, PressFollowsTheCursorAndReleaseOutsideDoesNotClick) {
    MouseMove(20, 20);
    SendMessageA(m_button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_TRUE(m_dialog.m_button.IsMouseDown());
    EXPECT_FALSE(m_dialog.m_button.IsHovering()); // tracking cancelled by the press
    // Capture keeps mouse messages coming to the button after the cursor leaves it, which the
    // drag-out steps below rely on.
    EXPECT_EQ(GetCapture(), m_button);
    EXPECT_EQ(Shown(), kPressed);

    MouseMove(200, 20, MK_LBUTTON); // dragged out, still held
    EXPECT_EQ(Shown(), kFocus);     // the press gave it the focus
    MouseMove(20, 20, MK_LBUTTON);  // and back in
    EXPECT_EQ(Shown(), kPressed);
    MouseMove(200, 20, MK_LBUTTON);
    // x 200 is outside the 70-pixel-wide button, so releasing the button here ends the press
    // without a click.
    SendMessageA(m_button, WM_LBUTTONUP, 0, MAKELPARAM(200, 20));
    Pump();
    EXPECT_FALSE(m_dialog.m_button.IsMouseDown());
    EXPECT_EQ(m_dialog.m_nClicks, 0);
}

TEST_F(BitmapButtonTest, ClickAndDoubleClick) {
    MouseMove(20, 20);
    SendMessageA(m_button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    SendMessageA(m_button, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    Pump();
    EXPECT_EQ(m_dialog.m_nClicks, 1);
    // A double click arrives as down, up, double click, up: two clicks.
    SendMessageA(m_button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    SendMessageA(m_button, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    SendMessageA(m_button, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    SendMessageA(m_button, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    Pump();
    // One click plus two from the double click makes three: the double-click message acts as a
    // press, so the up that follows it counts as a click.
    EXPECT_EQ(m_dialog.m_nClicks, 3);
}

TEST_F(BitmapButtonTest, DisabledLookWhateverTheMouseDoes) {
    // A disabled button keeps the disabled look while hovered as well.
    EnableWindow(m_button, FALSE);
    EXPECT_EQ(Shown(), kDisabled);
    MouseMove(20, 20);
    EXPECT_EQ(Shown(), kDisabled);
    m_dialog.m_button.SetBitmaps(140, 141, 0, 143, 144); // no disabled bitmap of its own
    EXPECT_EQ(Shown(), kNormal);
}

TEST_F(BitmapButtonTest, LosingFocusWhileHeldReleasesTheCapture) {
    MouseMove(20, 20);
    SendMessageA(m_button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    ASSERT_EQ(GetCapture(), m_button);
    SetFocus(m_dialog.m_other.GetSafeHwnd());
    // Taking focus away while the left button is held must end both the capture and the pressed
    // state.
    EXPECT_NE(GetCapture(), m_button);
    EXPECT_FALSE(m_dialog.m_button.IsMouseDown());
}

TEST_F(BitmapButtonTest, NoCheckedState) {
    // The button has no check state: setting a check returns 0, reading it back gives
    // BST_UNCHECKED, and the style is owner-draw.
    EXPECT_EQ(SendMessageA(m_button, BM_SETCHECK, BST_CHECKED, 0), 0);
    EXPECT_EQ(SendMessageA(m_button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(GetWindowLongA(m_button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
}

} // namespace
