#ifndef SETUPPACK_CHUNKCOMPRESSOR_H
#define SETUPPACK_CHUNKCOMPRESSOR_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Compresses one chunk into one complete zlib stream. With libdeflate when the
// build has it (several times faster than zlib at the same ratio), with zlib
// otherwise; both write ordinary RFC 1950 streams that zlib's inflate reads.
// One compressor per thread.
class ChunkCompressor {
public:
    explicit ChunkCompressor(int level);
    ~ChunkCompressor();
    ChunkCompressor(const ChunkCompressor&) = delete;
    ChunkCompressor& operator=(const ChunkCompressor&) = delete;

    // Writes the stream to `out`; false when it would not be smaller than
    // `limit` bytes (the chunk is then better stored).
    bool Compress(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out);

    static const char* Engine();
    static int MaxLevel();

private:
    int m_level;
    void* m_engine;
};

#endif
