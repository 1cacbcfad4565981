#ifndef SKIN_SKINNEDDIALOG_H
#define SKIN_SKINNEDDIALOG_H

#include "win/Dialog.h"

// A frameless dialog whose shape and face come from a bitmap with the same
// resource id as its template: the pixels outside the key colour form the
// window region, the bitmap is painted as the background, and the window can
// be dragged by its body. Sized to its bitmap, it opens centred on the work
// area of its monitor.
class SkinnedDialog : public Dialog {
public:
    SkinnedDialog(UINT templateId, HWND parent);
    ~SkinnedDialog();

    // Builds the window region from the background bitmap, cutting out the
    // pixels within the tolerance band of `key`. Called before the window exists.
    void SetTransparentColor(COLORREF key);

protected:
    BOOL OnInitDialog();
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    bool m_bDragByBody;
    bool m_bSizeToBitmap;
    HBITMAP m_hBackground;
    HRGN m_hRegion; // owned until the window takes it

private:
    bool OnEraseBackground(HDC dc);
    void OnMouseMove(WPARAM keys);
};

#endif
