#ifndef ARTGEN_ZOPFLISTREAM_H
#define ARTGEN_ZOPFLISTREAM_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Compresses `size` bytes at `data` into one zlib stream with zopfli, which
// searches far longer than zlib's or libdeflate's best level and so writes a
// smaller stream of the same format, one that the launcher's inflate reads as
// any other. For the art that every setup carries: compressed once, by hand.
bool CompressWithZopfli(const uint8_t* data, size_t size, std::vector<uint8_t>& stream);

#endif
