#ifndef BASE_LITTLEENDIAN_H
#define BASE_LITTLEENDIAN_H

// Unsigned little-endian integers in byte buffers, as file formats and Win32
// structures lay them out, whatever the byte order of the machine.

inline unsigned ReadLittle16(const unsigned char* p) {
    return (unsigned)p[0] | ((unsigned)p[1] << 8);
}

inline unsigned long ReadLittle32(const unsigned char* p) {
    return (unsigned long)p[0] | ((unsigned long)p[1] << 8) | ((unsigned long)p[2] << 16) |
           ((unsigned long)p[3] << 24);
}

inline void WriteLittle16(unsigned char* p, unsigned value) {
    p[0] = (unsigned char)value;
    p[1] = (unsigned char)(value >> 8);
}

inline void WriteLittle32(unsigned char* p, unsigned long value) {
    p[0] = (unsigned char)value;
    p[1] = (unsigned char)(value >> 8);
    p[2] = (unsigned char)(value >> 16);
    p[3] = (unsigned char)(value >> 24);
}

#endif
