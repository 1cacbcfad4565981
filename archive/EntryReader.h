#ifndef ARCHIVE_ENTRYREADER_H
#define ARCHIVE_ENTRYREADER_H

#include "archive/EntryHeader.h"
#include "base/ByteArray.h"

#include <stddef.h>
#include <stdio.h>

class ArchiveSeal;

// Results of ReadEntry.
const int kEntryRead = 0; // also: no further entry (dataLength 0, empty name)
const int kEntryNoStream = -1;
const int kEntryBadHeaderLength = -2;
const int kEntryShortHeader = -3;
const int kEntryShortData = -5;
const int kEntryBadBlock = -6;

// Results of InflateBlock.
const int kInflateDone = 0;
const int kInflateNoBlock = -1;
const int kInflateFailed = -2;

// Reads the next entry from `stream`: scans for the entry signature one byte
// per call, reads the header into `header` (kHeaderBufferSize bytes, zeroed by
// the caller once) and the entry's bytes into `data`, expanding a compressed
// block by way of `block`. The stream is left just after the entry's data.
// Every byte read, the scanned ones too, also goes to `seal` when one is
// given. On every return the header's flags are 0 unless an entry was read.
// EntrySignature must have been decoded first.
int ReadEntry(FILE* stream, unsigned char* header, ByteArray& data, ByteArray& block,
              ArchiveSeal* seal = 0);

// Expands one compressed block (4-byte uncompressed length, then a zlib
// stream) into `data`, cut to what the stream produced. A block that claims
// more than `limit` bytes fails: an archive's chunks hold at most a chunk.
int InflateBlock(const unsigned char* block, size_t blockLength, ByteArray& data,
                 unsigned long limit = kChunkSize);

#endif
