/*
 * Draws an owner-drawn push button from skin bitmaps, one per state, with its text on top.
 * SetBitmaps loads the bitmaps, and PreSubclassWindow turns on BS_OWNERDRAW, which OnDrawItem
 * serves. ChooseBitmap picks the picture from the item state and the hover flag. WindowProc keeps
 * m_bHover and m_bMouseDown in step with mouse tracking and capture.
 */
#include "skin/BitmapButton.h"

#include "skin/SkinBitmap.h"
#include "win/ScopedGdi.h"
#include "win/SystemLibrary.h"

BitmapButton::BitmapButton()
    : m_bHover(false), m_bMouseDown(false), m_bTextDrawn(true),
      m_crText(GetSysColor(COLOR_BTNTEXT)) {
    for (int i = 0; i < kStateCount; ++i)
        m_hBitmaps[i] = NULL;
}

BitmapButton::~BitmapButton() {
    ReleaseBitmaps();
}

void BitmapButton::ReleaseBitmaps() {
    for (int i = 0; i < kStateCount; ++i) {
        if (m_hBitmaps[i])
            DeleteObject(m_hBitmaps[i]);
        // Reset after deletion, so a later release (another SetBitmaps, or the destructor) deletes
        // nothing twice.
        m_hBitmaps[i] = NULL;
    }
}

void BitmapButton::SetBitmaps(UINT normal, UINT pressed, UINT disabled, UINT focus, UINT hover) {
    UINT ids[kStateCount];
    ids[kNormal] = normal;
    ids[kPressed] = pressed;
    ids[kHover] = hover;
    // A missing disabled bitmap falls back to the normal one; other states with id 0 keep no
    // bitmap.
    ids[kDisabled] = disabled ? disabled : normal;
    ids[kFocus] = focus;
    ReleaseBitmaps();
    for (int i = 0; i < kStateCount; ++i)
        if (ids[i])
            m_hBitmaps[i] = LoadSkinBitmap(LOWORD(ids[i]));
}

void BitmapButton::PreSubclassWindow() {
    AddStyle(BS_OWNERDRAW);
}

HBITMAP BitmapButton::ChooseBitmap(UINT itemState) const {
    if (itemState & ODS_DISABLED)
        return m_hBitmaps[kDisabled];
    if (itemState & ODS_SELECTED)
        return m_hBitmaps[kPressed];
    // Without a normal bitmap, the hover and focus bitmaps go unused too, and the button is filled
    // with the face colour.
    if (!m_hBitmaps[kNormal])
        return NULL;
    // Hover outranks focus: a focused button under the cursor shows its hover bitmap.
    if (m_bHover && m_hBitmaps[kHover])
        return m_hBitmaps[kHover];
    if ((itemState & ODS_FOCUS) && m_hBitmaps[kFocus])
        return m_hBitmaps[kFocus];
    return m_hBitmaps[kNormal];
}

bool BitmapButton::OnDrawItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    String text = GetText();
    SetBkMode(dc, TRANSPARENT);
    RECT textRect = rect;
    textRect.left += 2;
    textRect.right -= 2;
    if (!(item.itemState & ODS_DISABLED) && (item.itemState & ODS_SELECTED))
        OffsetRect(&textRect, 1, 1);

    HBITMAP picture = ChooseBitmap(item.itemState);
    if (picture) {
        ScopedMemoryDC memory(dc);
        ScopedSelection selected(memory.Get(), picture);
        // Copied at the button's size from the bitmap's top-left corner, without stretching.
        BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               memory.Get(), 0, 0, SRCCOPY);
    } else {
        FillRect(dc, &rect, (HBRUSH)(COLOR_BTNFACE + 1)); // a system colour's own brush
    }

    const UINT format = DT_VCENTER | DT_SINGLELINE;
    if (!m_bTextDrawn)
        return true;
    COLORREF color = m_crText;
    if (item.itemState & ODS_DISABLED) {
        // Engraved: a highlight, then grey text one pixel up and left.
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, text.c_str(), -1, &textRect, format);
        OffsetRect(&textRect, -1, -1);
        color = GetSysColor(COLOR_GRAYTEXT);
    }
    SetTextColor(dc, color);
    DrawTextA(dc, text.c_str(), -1, &textRect, format);
    return true;
}

void BitmapButton::OnMouseMove(LPARAM lParam) {
    if (m_bMouseDown && GetCapture() == m_hWnd) {
        // The pushed look follows the cursor in and out while the button is held.
        POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        ClientToScreen(m_hWnd, &point);
        bool over = WindowFromPoint(point) == m_hWnd;
        bool pushed = (Send(BM_GETSTATE) & BST_PUSHED) != 0;
        // The state is set only when it changes, so moving within the button does not repaint on
        // every message.
        if (pushed != over) {
            Send(BM_SETSTATE, over);
            Invalidate(true);
        }
    } else if (!m_bHover) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
        // Hover is set only once the leave notification is armed, so a later WM_MOUSELEAVE will
        // clear it.
        if (TrackMouseLeave(&track)) {
            m_bHover = true;
            Invalidate(true);
        }
    }
}

LRESULT BitmapButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE; // the bitmap covers the whole button
    case WM_MOUSEMOVE:
        OnMouseMove(lParam);
        break;
    case WM_LBUTTONDOWN: {
        if (m_bHover) {
            // Hover tracking stays off while the button is held; the first move without the press
            // arms it again.
            TRACKMOUSEEVENT cancel = {sizeof cancel, TME_CANCEL | TME_LEAVE, m_hWnd, 0};
            if (TrackMouseLeave(&cancel))
                m_bHover = false;
        }
        LRESULT result = Default(message, wParam, lParam);
        // Set after Default, in which the standard button takes capture, so OnMouseMove sees both
        // conditions together.
        m_bMouseDown = true;
        return result;
    }
    case WM_LBUTTONUP:
        m_bMouseDown = false;
        break;
    case WM_LBUTTONDBLCLK:
        // A double click is a second press, so it gives a second click.
        return Send(WM_LBUTTONDOWN, wParam, lParam);
    case WM_MOUSELEAVE:
        m_bHover = false;
        Invalidate(true);
        return 0;
    case WM_KILLFOCUS:
        if (GetCapture() == m_hWnd) {
            ReleaseCapture();
            // Losing focus during a press releases capture, so the held state ends with it.
            m_bMouseDown = false;
        }
        break;
    // No check state is kept: setting one only repaints, and BM_GETCHECK always answers unchecked.
    case BM_SETCHECK:
        Invalidate(true);
        return 0;
    case BM_GETCHECK:
        return BST_UNCHECKED;
    }
    return Default(message, wParam, lParam);
}
