// The skinned dialog base: sized to its bitmap, painted with it, dragged by
// its body with the left button alone.
#include "skin/SkinnedDialog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every instance sizes itself to its bitmap; only the constructor argument decides whether
// dragging the body is allowed.
class TestSkinnedDialog : public SkinnedDialog {
public:
    explicit TestSkinnedDialog(bool dragByBody) : SkinnedDialog(201, NULL) {
        m_bDragByBody = dragByBody;
        m_bSizeToBitmap = true;
    }
    std::vector<WPARAM> m_captionGrabs;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        // Record the grab instead of entering the system's move loop.
        if (message == WM_NCLBUTTONDOWN) {
            // The hit-test code in wParam is recorded, so the test can check which area the dialog
            // claimed to be grabbed in.
            m_captionGrabs.push_back(wParam);
            return true;
        }
        return SkinnedDialog::OnMessage(message, wParam, lParam, result);
    }
};

TEST(SkinnedDialog, TakesTheSizeAndFaceOfItsBitmap) {
    TestSkinnedDialog dialog(true);
    ASSERT_TRUE(dialog.Create());
    RECT rect;
    GetWindowRect(dialog.GetSafeHwnd(), &rect);
    // The outer window must end up exactly 120 by 80, the size of its bitmap.
    EXPECT_EQ(rect.right - rect.left, 120);
    EXPECT_EQ(rect.bottom - rect.top, 80);
    // Centred on the work area (one monitor here).
    RECT area;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    // For example, a work area 1024 wide starting at 0 gives a left edge of (1024 - 120) / 2 =
    // 452.
    EXPECT_EQ(rect.left, area.left + (area.right - area.left - 120) / 2);
    EXPECT_EQ(rect.top, area.top + (area.bottom - area.top - 80) / 2);
    RedrawWindow(dialog.GetSafeHwnd(), NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(dialog.GetSafeHwnd());
    // Pixels near two opposite corners both read the bitmap's grey, so the painting covers the
    // whole window.
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(GetPixel(dc, 110, 70), RGB(0xCC, 0xCC, 0xCC));
    ReleaseDC(dialog.GetSafeHwnd(), dc);
}

TEST(SkinnedDialog, DraggedOnlyWithTheLeftButtonAlone) {
    struct {
        bool dragByBody;
        WPARAM keys;
        size_t grabs;
    } cases[] = {
        {true, MK_LBUTTON, 1},
        {true, MK_LBUTTON | MK_SHIFT, 0},
        {true, MK_LBUTTON | MK_CONTROL, 0},
        {true, MK_RBUTTON, 0},
        {true, 0, 0},
        {false, MK_LBUTTON, 0},
    };
    // Each case uses a fresh dialog, so grabs never carry over. Only the left button with no
    // modifier and body dragging on leads to exactly one grab.
    for (const auto& c : cases) {
        TestSkinnedDialog dialog(c.dragByBody);
        ASSERT_TRUE(dialog.Create());
        SendMessageA(dialog.GetSafeHwnd(), WM_MOUSEMOVE, c.keys, MAKELPARAM(10, 10));
        ASSERT_EQ(dialog.m_captionGrabs.size(), c.grabs) << c.keys << " " << c.dragByBody;
        if (c.grabs) {
            // HTCAPTION makes the system treat the press as a grab of the caption, which moves the
            // window.
            EXPECT_EQ(dialog.m_captionGrabs[0], (WPARAM)HTCAPTION);
        }
    }
}

} // namespace
