#include "skin/RegionFromBitmap.h"

#include "skin/RegionScan.h"
#include "win/ScopedGdi.h"

namespace {

// Receives each batch of rectangles and ORs it into the result.
void CombineBatch(void* context, const unsigned char* block, size_t size) {
    HRGN& result = *static_cast<HRGN*>(context);
    HRGN batch = ExtCreateRegion(NULL, (DWORD)size, (const RGNDATA*)block);
    if (!batch)
        return; // skipped; a later batch may still start the result
    if (!result) {
        result = batch;
        return;
    }
    CombineRgn(result, result, batch, RGN_OR);
    DeleteObject(batch);
}

} // namespace

HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF key, bool collectOpaque) {
    if (!bitmap)
        return NULL;
    ScopedMemoryDC dibDC(NULL);
    if (!dibDC.Get())
        return NULL;
    BITMAP size;
    if (!GetObjectA(bitmap, sizeof size, &size))
        return NULL;
    long width = size.bmWidth, height = size.bmHeight;

    // A 32-bit bottom-up copy whose pixels can be read straight from memory,
    // whatever the source's colour depth.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    ScopedGdiObject<HBITMAP> dib(
        CreateDIBSection(dibDC.Get(), &info, DIB_RGB_COLORS, &bits, NULL, 0));
    if (!dib.Get())
        return NULL;
    ScopedSelection dibSelected(dibDC.Get(), dib.Get());
    ScopedMemoryDC sourceDC(dibDC.Get());
    if (!sourceDC.Get())
        return NULL;
    // Rows of 32-bit pixels need no padding to whole DWORDs.
    size_t rowBytes = (size_t)width * 4;
    {
        ScopedSelection sourceSelected(sourceDC.Get(), bitmap);
        BitBlt(dibDC.Get(), 0, 0, width, height, sourceDC.Get(), 0, 0, SRCCOPY);
    }
    GdiFlush(); // the copy must have landed before the bits are read

    HRGN result = NULL;
    RectangleBatcher batcher(CombineBatch, &result);
    ScanPixelRuns((const unsigned char*)bits, width, height, rowBytes, ToleranceBand(key),
                  collectOpaque, batcher);
    batcher.Finish();

    if (!collectOpaque) {
        ScopedGdiObject<HRGN> full(CreateRectRgn(0, 0, width, height));
        if (!full.Get()) {
            if (result)
                DeleteObject(result);
            return NULL;
        }
        if (!result)
            return full.Release(); // no key colour at all: the whole rectangle
        CombineRgn(result, result, full.Get(), RGN_XOR);
    }
    return result;
}
