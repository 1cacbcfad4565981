/*
 * Compresses chunks through whichever engine the build selects. With libdeflate, each object
 * allocates one compressor and frees it on destruction. With zlib, compress2 is called each time
 * with the stored level. Compress sizes the output buffer one byte below the limit, so a stream
 * that saves nothing fails in either engine instead of being returned.
 */
#include "tools/setuppack/ChunkCompressor.h"

#include <zlib.h>

#ifdef SETUPPACK_HAVE_LIBDEFLATE
#include <libdeflate.h>
#include <new>
#endif

ChunkCompressor::ChunkCompressor(int level) : m_level(level), m_engine(nullptr) {
#ifdef SETUPPACK_HAVE_LIBDEFLATE
    m_engine = libdeflate_alloc_compressor(level);
    if (!m_engine)
        throw std::bad_alloc();
#endif
}

ChunkCompressor::~ChunkCompressor() {
#ifdef SETUPPACK_HAVE_LIBDEFLATE
    libdeflate_free_compressor(static_cast<libdeflate_compressor*>(m_engine));
#endif
}

bool ChunkCompressor::Compress(const uint8_t* data, size_t size, size_t limit,
                               std::vector<uint8_t>& out) {
    // A zero limit leaves no room at all, and limit - 1 would wrap around to the largest size_t.
    if (limit == 0)
        return false;
    // Room for one byte less than the limit: a stream that needs more is no gain.
    out.resize(limit - 1);
#ifdef SETUPPACK_HAVE_LIBDEFLATE
    size_t written = libdeflate_zlib_compress(static_cast<libdeflate_compressor*>(m_engine), data,
                                              size, out.data(), out.size());
    // libdeflate returns 0 when the stream does not fit in out.size() bytes; compress2 reports the
    // same case as a status other than Z_OK.
    if (written == 0)
        return false;
#else
    uLongf written = static_cast<uLongf>(out.size());
    if (compress2(out.data(), &written, data, static_cast<uLong>(size), m_level) != Z_OK)
        return false;
#endif
    out.resize(written);
    return true;
}

const char* ChunkCompressor::Engine() {
#ifdef SETUPPACK_HAVE_LIBDEFLATE
    return "libdeflate " LIBDEFLATE_VERSION_STRING;
#else
    return "zlib " ZLIB_VERSION;
#endif
}

int ChunkCompressor::MaxLevel() {
#ifdef SETUPPACK_HAVE_LIBDEFLATE
    return 12;
#else
    return 9;
#endif
}
