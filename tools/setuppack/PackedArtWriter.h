#ifndef SETUPPACK_PACKEDARTWRITER_H
#define SETUPPACK_PACKEDARTWRITER_H

#include <cstdint>
#include <string>
#include <vector>

// One bitmap of the launcher's packed art (skin/PackedArt.h): its resource
// id and its packed DIB (a .bmp file without its 14-byte file header).
struct PackedBitmap {
    unsigned id;
    std::vector<uint8_t> dib;
};

// The packed art resource of `bitmaps`, in their order, compressed at the
// engine's highest level. False, with `error` set, when a DIB is not one
// the launcher draws or the art would be too large.
bool EncodePackedArt(const std::vector<PackedBitmap>& bitmaps, std::vector<uint8_t>& resource,
                     std::string& error);

// The bitmaps of a packed art resource; false when it is damaged.
bool DecodePackedArt(const std::vector<uint8_t>& resource, std::vector<PackedBitmap>& bitmaps);

#endif
