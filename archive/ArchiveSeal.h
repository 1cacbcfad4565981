#ifndef ARCHIVE_ARCHIVESEAL_H
#define ARCHIVE_ARCHIVESEAL_H

#include "archive/EntryHeader.h"
#include "archive/Xxh32.h"

#include <stddef.h>

// A sealed archive proves that the reader saw all of it, unchanged. The
// packer sets kFlagSealed on every entry and ends the archive with a seal
// record: an entry of no data, which ends the archive for every reader,
// flagged kFlagSealed | kFlagSealRecord, whose name field holds
//   0  number of entries before the seal (4)
//   4  number of archive bytes before the seal, from the first entry (8)
//   12 XXH32 checksum (4) of every byte of the file before this field: the
//      launcher in front, every header and every data byte, stored or
//      compressed. The two fields that signing a setup after packing changes
//      (the PE checksum and the certificate table's place) count as zero.
// Readers that know nothing of seals ignore both flags and stop at the seal.
// An archive without the mark reads as it always has.
const unsigned kFlagSealed = 0x0002;
const unsigned kFlagSealRecord = 0x0004;

const unsigned kSealEntryCountOffset = kNameOffset;
const unsigned kSealArchiveLengthOffset = kNameOffset + 4;
const unsigned kSealChecksumOffset = kNameOffset + 12;
const unsigned kSealHeaderLength = kNameOffset + 16;

// Results of ArchiveSeal::CheckEntry and CheckEnd.
const int kSealSound = 0;
const int kSealChunkOutOfOrder = -1; // a continuation that is not the next chunk of a file
const int kSealMarkMixed = -2;       // sealed and unsealed entries in one archive
const int kSealMissing = -3;         // a sealed archive ended without its seal
const int kSealRecordBad = -4;       // a seal record of the wrong shape, or one with data
const int kSealCountWrong = -5;
const int kSealLengthWrong = -6;
const int kSealChecksumWrong = -7;

// Follows one archive from the first byte of its file: the reader feeds it
// every byte in file order (ReadEntry does) and asks it about each entry; the
// packer feeds it what it writes and has it write the seal record.
class ArchiveSeal {
public:
    ArchiveSeal();

    // Every byte of the file, in order.
    void Add(const unsigned char* bytes, size_t length);
    // An entry's 16-byte signature has just gone through Add.
    void SignatureAdded();
    // The header after its signature (bytes 16 up to headerLength); of a seal
    // record only what comes before its checksum.
    void AddHeader(const unsigned char* header);

    // An entry with data, in archive order.
    int CheckEntry(const unsigned char* header);
    // The end of the archive: `header` is the entry of no data that ended it,
    // or has flags 0 when the file ended first.
    int CheckEnd(const unsigned char* header);

    // Writes the seal record that ends what went through Add (`entries`
    // entries, `archiveLength` bytes from the first) into `record`
    // (kSealHeaderLength bytes).
    void WriteSealRecord(unsigned long entries, unsigned long long archiveLength,
                         unsigned char* record);

private:
    void AddHead();
    unsigned long Digest() const;

    // The first bytes of the file wait here until the fields that signing
    // changes are known; they lie in the PE headers at its start.
    static const size_t kHeadSize = 1024;
    unsigned char m_head[kHeadSize];
    size_t m_headLength;
    bool m_headAdded;
    Xxh32 m_hash;
    unsigned long long m_added;
    unsigned long long m_firstEntry;
    unsigned long long m_lastEntry;
    unsigned long m_entries;
    unsigned m_nextChunk; // the index a continuation must carry; 0: no file begun
    int m_sealed;         // -1 until the first entry tells
};

#endif
