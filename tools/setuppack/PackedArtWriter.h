#ifndef SETUPPACK_PACKEDARTWRITER_H
#define SETUPPACK_PACKEDARTWRITER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One bitmap of the launcher's packed art (skin/PackedArt.h): its resource
// id and its packed DIB (a .bmp file without its 14-byte file header).
struct PackedBitmap {
    unsigned id;
    std::vector<uint8_t> dib;
};

// Compresses `size` bytes at `data` into one complete zlib stream in
// `stream`; false when it cannot.
using ArtCompressor = bool (*)(const uint8_t* data, size_t size, std::vector<uint8_t>& stream);

// The packed art resource of `bitmaps`, in their order, compressed by
// `compress`, or at the chunk compressor's highest level without one. False,
// with `error` set, when a DIB is not one the launcher draws or the art would
// be too large.
bool EncodePackedArt(const std::vector<PackedBitmap>& bitmaps, std::vector<uint8_t>& resource,
                     std::string& error, ArtCompressor compress = nullptr);

// The bitmaps of a packed art resource; false when it is damaged.
bool DecodePackedArt(const std::vector<uint8_t>& resource, std::vector<PackedBitmap>& bitmaps);

#endif
