/*
 * Packs launcher bitmaps into one compressed resource and unpacks it again. EncodePackedArt lays
 * each bitmap out as a 16-bit id, a 16-bit zero and its DIB, caps the total at kMostPackedArt and
 * compresses it. It then puts the uncompressed length in front as four little-endian bytes.
 * DecodePackedArt hands that whole resource to InflateBlock under the same cap, then walks the
 * entries with PackedEntryLength.
 */
#include "PackedArtWriter.h"

#include "ByteFields.h"
#include "ChunkCompressor.h"
#include "archive/EntryReader.h"
#include "base/ByteArray.h"
#include "skin/PackedArt.h"

// The chunk compressor at its highest level, as the packer compresses.
static bool CompressAsChunk(const uint8_t* data, size_t size, std::vector<uint8_t>& stream) {
    ChunkCompressor compressor(ChunkCompressor::MaxLevel());
    // The output limit leaves room for art that does not shrink: 10,000 bytes of art may take up
    // to 16,024 bytes of stream.
    return compressor.Compress(data, size, size + size / 2 + 1024, stream);
}

bool EncodePackedArt(const std::vector<PackedBitmap>& bitmaps, std::vector<uint8_t>& resource,
                     std::string& error, ArtCompressor compress) {
    std::vector<uint8_t> art;
    for (const PackedBitmap& bitmap : bitmaps) {
        // The id has to fit the 16-bit field, and the DIB's own headers must account for exactly
        // its bytes, or the decoder would split the entries wrongly.
        if (bitmap.id > 0xFFFF ||
            PackedDibLength(bitmap.dib.data(), bitmap.dib.size()) != bitmap.dib.size()) {
            error = "bitmap " + std::to_string(bitmap.id) + " is not one the launcher draws";
            return false;
        }
        Append16(art, bitmap.id);
        // DecodePackedArt refuses any entry whose two bytes here are not zero.
        Append16(art, 0); // reserved
        art.insert(art.end(), bitmap.dib.begin(), bitmap.dib.end());
    }
    // The cap is checked before compressing because DecodePackedArt inflates to no more than this
    // many bytes.
    if (art.size() > kMostPackedArt) {
        error = "the art takes more than " + std::to_string(kMostPackedArt) + " bytes";
        return false;
    }
    std::vector<uint8_t> stream;
    if (!(compress ? compress : CompressAsChunk)(art.data(), art.size(), stream)) {
        error = "the art could not be compressed";
        return false;
    }
    resource.clear();
    // Little-endian length of the uncompressed art: 0x00012345 bytes become 45 23 01 00.
    for (int shift = 0; shift < 32; shift += 8)
        resource.push_back((uint8_t)(art.size() >> shift));
    resource.insert(resource.end(), stream.begin(), stream.end());
    return true;
}

bool DecodePackedArt(const std::vector<uint8_t>& resource, std::vector<PackedBitmap>& bitmaps) {
    ByteArray art;
    bitmaps.clear();
    if (InflateBlock(resource.data(), resource.size(), art, kMostPackedArt) != kInflateDone)
        return false;
    for (size_t at = 0; at < art.Size();) {
        // Zero means no complete entry starts at `at`, so a truncated or garbled tail fails the
        // whole decode.
        size_t entry = PackedEntryLength(art.Data(), art.Size(), at);
        if (entry == 0 || art[at + 2] != 0 || art[at + 3] != 0)
            return false;
        const uint8_t* dib = art.Data() + at + kPackedArtEntryHeader;
        bitmaps.push_back({ReadLittle16(art.Data() + at),
                           std::vector<uint8_t>(dib, dib + entry - kPackedArtEntryHeader)});
        at += entry;
    }
    return true;
}
