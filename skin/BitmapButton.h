#ifndef SKIN_BITMAPBUTTON_H
#define SKIN_BITMAPBUTTON_H

#include "win/Control.h"

// A push button drawn entirely from bitmaps, one per state (normal, pressed,
// hover, disabled, focus), each with its frame painted in. It follows the
// mouse for its hover look and its pushed look, and otherwise behaves as the
// system button underneath: clicks reach the parent as BN_CLICKED.
class BitmapButton : public Control {
public:
    enum State { kNormal, kPressed, kHover, kDisabled, kFocus, kStateCount };

    BitmapButton();
    ~BitmapButton();

    // Loads the five skin bitmaps (LoadSkinBitmap) by id (0: none). A disabled id of 0
    // shows the normal bitmap when disabled.
    void SetBitmaps(UINT normal, UINT pressed, UINT disabled, UINT focus, UINT hover);
    // Whether the window text is drawn over the picture (it is by default).
    // Pictures that carry their own label keep the text for screen readers
    // alone.
    void SetTextDrawn(bool drawn) { m_bTextDrawn = drawn; }

    // The picture for a draw request's item state, or NULL for a plain face.
    HBITMAP ChooseBitmap(UINT itemState) const;
    bool IsHovering() const { return m_bHover; }
    bool IsMouseDown() const { return m_bMouseDown; }

    bool OnDrawItem(const DRAWITEMSTRUCT& item);

protected:
    void PreSubclassWindow();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void OnMouseMove(LPARAM point);
    void ReleaseBitmaps();

    bool m_bHover;
    bool m_bMouseDown;
    bool m_bTextDrawn;
    COLORREF m_crText;
    HBITMAP m_hBitmaps[kStateCount];
};

#endif
