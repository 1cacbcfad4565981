#ifndef WIN_SCOPEDGDI_H
#define WIN_SCOPEDGDI_H

// Owners for GDI resources: a memory device context, a GDI object, and an
// object selected into a device context for the length of a scope.

#include <windows.h>

class ScopedMemoryDC {
public:
    explicit ScopedMemoryDC(HDC compatibleWith) : m_hDC(CreateCompatibleDC(compatibleWith)) {}
    ~ScopedMemoryDC() {
        if (m_hDC)
            DeleteDC(m_hDC);
    }
    HDC Get() const { return m_hDC; }

private:
    ScopedMemoryDC(const ScopedMemoryDC&);
    ScopedMemoryDC& operator=(const ScopedMemoryDC&);
    HDC m_hDC;
};

// A bitmap, brush, font, pen or region; Release hands it on to a new owner.
template <class T> class ScopedGdiObject {
public:
    explicit ScopedGdiObject(T object = NULL) : m_hObject(object) {}
    ~ScopedGdiObject() { Reset(NULL); }
    T Get() const { return m_hObject; }
    void Reset(T object) {
        if (m_hObject)
            DeleteObject(m_hObject);
        m_hObject = object;
    }
    T Release() {
        T object = m_hObject;
        m_hObject = NULL;
        return object;
    }

private:
    ScopedGdiObject(const ScopedGdiObject&);
    ScopedGdiObject& operator=(const ScopedGdiObject&);
    T m_hObject;
};

// Selects an object into a device context and puts the previous one back.
class ScopedSelection {
public:
    ScopedSelection(HDC dc, HGDIOBJ object) : m_hDC(dc), m_hPrevious(SelectObject(dc, object)) {}
    ~ScopedSelection() {
        if (m_hPrevious && m_hPrevious != HGDI_ERROR)
            SelectObject(m_hDC, m_hPrevious);
    }
    bool Succeeded() const { return m_hPrevious != NULL && m_hPrevious != HGDI_ERROR; }

private:
    ScopedSelection(const ScopedSelection&);
    ScopedSelection& operator=(const ScopedSelection&);
    HDC m_hDC;
    HGDIOBJ m_hPrevious;
};

#endif
