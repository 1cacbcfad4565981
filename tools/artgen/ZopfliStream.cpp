#include "ZopfliStream.h"

#include <cstdlib>
#include <zopfli/zopfli.h>

// Iterations of zopfli's search: beyond some hundreds the stream shrinks by a
// few bytes at most; 1,000 take about a minute for the launcher's art.
static const int kIterations = 1000;

bool CompressWithZopfli(const uint8_t* data, size_t size, std::vector<uint8_t>& stream) {
    ZopfliOptions options;
    ZopfliInitOptions(&options);
    options.numiterations = kIterations;
    // No limit on the number of blocks: the background and the twelve
    // buttons differ enough that more blocks, each with its own codes, pay.
    options.blocksplittingmax = 0;
    unsigned char* out = nullptr;
    size_t outSize = 0;
    ZopfliCompress(&options, ZOPFLI_FORMAT_ZLIB, data, size, &out, &outSize);
    if (!out)
        return false;
    stream.assign(out, out + outSize);
    std::free(out);
    return outSize > 0;
}
