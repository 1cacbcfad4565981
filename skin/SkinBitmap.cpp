/*
 * Turns a resource id into a DIB section, taking an ordinary bitmap resource when the module has
 * one and otherwise a bitmap cut from the module's packed art, an RCDATA block inflated into a
 * byte array. The application module's art lives in s_art and is inflated on first need. Any other
 * module's art goes into a local array that is freed on return.
 */
#include "skin/SkinBitmap.h"

#include "archive/EntryReader.h"
#include "base/ByteArray.h"
#include "skin/PackedArt.h"
#include "win/Application.h"

// The application's art, expanded at its first bitmap and kept: the dialog
// asks for thirteen.
static ByteArray s_art;
// Set before the expansion runs, so a failed expansion is not tried again and later calls search
// the cleared art.
static bool s_artExpanded;

static void ExpandPackedArt(HINSTANCE module, ByteArray& art) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_PACKED_ART), (LPCSTR)RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
    const unsigned char* block = loaded ? (const unsigned char*)LockResource(loaded) : NULL;
    // A missing resource or any inflate result but kInflateDone leaves the art empty, so no
    // partial expansion is ever searched.
    if (!block ||
        InflateBlock(block, SizeofResource(module, found), art, kMostPackedArt) != kInflateDone)
        art.Clear();
}

static HBITMAP BitmapFromArt(const ByteArray& art, UINT id) {
    size_t offset, length;
    if (!FindPackedBitmap(art.Data(), art.Size(), id, offset, length))
        return NULL;
    const unsigned char* dib = art.Data() + offset;
    // The DIB's header doubles as the BITMAPINFO, and the pixel bytes past bitsOffset fill the
    // section.
    size_t bitsOffset = PackedDibBitsOffset(dib);
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(NULL, (const BITMAPINFO*)dib, DIB_RGB_COLORS, &bits, NULL, 0);
    if (bitmap && bits)
        CopyMemory(bits, dib + bitsOffset, length - bitsOffset);
    return bitmap;
}

HBITMAP LoadSkinBitmap(UINT id, HINSTANCE module) {
    HINSTANCE from = module ? module : Application::ResourceInstance();
    if (FindResourceA(from, MAKEINTRESOURCEA(id), (LPCSTR)RT_BITMAP))
        return (HBITMAP)LoadImageA(from, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0,
                                   LR_CREATEDIBSECTION);
    // Another module's art is expanded for this bitmap alone.
    ByteArray moduleArt;
    ByteArray& art = module ? moduleArt : s_art;
    if (module || !s_artExpanded) {
        if (!module)
            s_artExpanded = true;
        ExpandPackedArt(from, art);
    }
    return BitmapFromArt(art, id);
}
