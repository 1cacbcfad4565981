#include "skin/SkinnedDialog.h"

#include "skin/RegionFromBitmap.h"
#include "skin/SkinBitmap.h"
#include "win/ScopedGdi.h"
#include "win/WorkArea.h"

SkinnedDialog::SkinnedDialog(UINT templateId, HWND parent)
    : Dialog(templateId, parent), m_bDragByBody(false), m_bSizeToBitmap(false), m_hBackground(NULL),
      m_hRegion(NULL) {
    m_hBackground = LoadSkinBitmap(LOWORD(templateId));
}

SkinnedDialog::~SkinnedDialog() {
    if (m_hBackground)
        DeleteObject(m_hBackground);
    if (m_hRegion)
        DeleteObject(m_hRegion);
}

void SkinnedDialog::SetTransparentColor(COLORREF key) {
    if (!m_hBackground)
        return;
    // A second call replaces the region the first one built.
    if (m_hRegion)
        DeleteObject(m_hRegion);
    m_hRegion = CreateRegionFromBitmap(m_hBackground, key, false);
}

BOOL SkinnedDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    if (m_hRegion) {
        SetWindowRgn(m_hWnd, m_hRegion, TRUE);
        m_hRegion = NULL; // the window's now
    }
    BITMAP size;
    if (m_hBackground && m_bSizeToBitmap && GetObjectA(m_hBackground, sizeof size, &size)) {
        // Centred on the work area of the monitor it opens on, as users
        // expect a setup's window.
        RECT area = WorkAreaOf(m_hWnd);
        MoveWindow(m_hWnd, area.left + (area.right - area.left - size.bmWidth) / 2,
                   area.top + (area.bottom - area.top - size.bmHeight) / 2, size.bmWidth,
                   size.bmHeight, TRUE);
    }
    return TRUE;
}

bool SkinnedDialog::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
    case WM_ERASEBKGND:
        if (!OnEraseBackground((HDC)wParam))
            return false;
        result = TRUE;
        return true;
    case WM_MOUSEMOVE:
        OnMouseMove(wParam);
        return false; // the default processing follows in every case
    default:
        return false;
    }
}

bool SkinnedDialog::OnEraseBackground(HDC dc) {
    if (!m_hBackground)
        return false;
    ScopedMemoryDC memory(dc);
    if (!memory.Get())
        return false;
    ScopedSelection selected(memory.Get(), m_hBackground);
    if (!selected.Succeeded())
        return false;
    BITMAP size;
    GetObjectA(m_hBackground, sizeof size, &size);
    BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, memory.Get(), 0, 0, SRCCOPY);
    return true;
}

void SkinnedDialog::OnMouseMove(WPARAM keys) {
    // The left button alone: hand the move to the system's own loop, as if
    // the caption had been grabbed.
    if (m_bDragByBody && keys == MK_LBUTTON) {
        ReleaseCapture();
        SendMessageA(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    }
}
