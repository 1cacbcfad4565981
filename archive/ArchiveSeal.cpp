/*
 * Computes and checks an archive's seal. Bytes fed through Add go into an XXH32 hash, but the
 * first kHeadSize bytes wait in m_head until it fills, or until Digest needs them, so the PE
 * checksum and certificate-directory fields can be zeroed first. SignatureAdded records each
 * entry's signature offset; the last offset minus the first gives the seal's archive length.
 * CheckEntry counts entries and checks chunk order and flag agreement, and CheckEnd compares the
 * seal record with what was gathered. The packer's WriteSealRecord uses the same hash.
 */
#include "archive/ArchiveSeal.h"

#include "archive/EntrySignature.h"

#include <string.h>

static unsigned long long ReadLittle64(const unsigned char* p) {
    return (unsigned long long)ReadLittle32(p) | ((unsigned long long)ReadLittle32(p + 4) << 32);
}

static void WriteLittle64(unsigned char* p, unsigned long long value) {
    WriteLittle32(p, (unsigned long)value);
    WriteLittle32(p + 4, (unsigned long)(value >> 32));
}

// Zeroes `length` bytes at `at` when they lie within the head.
static void ZeroInHead(unsigned char* head, size_t headLength, unsigned long at, unsigned length) {
    // Compared by subtraction so `at + length` cannot overflow. For example, with headLength 1024,
    // at 1020 and length 8, 8 > 4 and nothing is zeroed.
    if (at <= headLength && length <= headLength - at)
        memset(head + at, 0, length);
}

// Signing a setup after packing writes the PE checksum and the place of the
// certificate table (data directory 4) into the launcher's headers, and the
// certificate after the archive. The seal leaves both fields out, so that a
// setup signed after packing still proves whole.
static void ZeroSigningFields(unsigned char* head, size_t headLength) {
    // 0x3C holds the offset of "PE\0\0"; the optional header starts 24 bytes after it (signature
    // 4, file header 20).
    const unsigned kNewHeaderPointer = 0x3C, kOptionalHeader = 24;
    const unsigned kCertificateDirectory = 4, kDirectorySize = 8;
    if (headLength < kNewHeaderPointer + 4)
        return;
    unsigned long pe = ReadLittle32(head + kNewHeaderPointer);
    // A head too short, a pointer past it or a missing signature leaves the bytes unchanged, so a
    // file that is not PE hashes as it is.
    if (pe > headLength || headLength - pe < kOptionalHeader + 2 ||
        memcmp(head + pe, "PE\0\0", 4) != 0)
        return;
    unsigned long optional = pe + kOptionalHeader;
    // Magic 0x20B is PE32+, whose directory count sits at 108 instead of 92; the checksum is at 64
    // in both.
    bool pe32Plus = ReadLittle16(head + optional) == 0x20B;
    unsigned long directoryCountAt = optional + (pe32Plus ? 108 : 92);
    unsigned long directories = directoryCountAt + 4;
    ZeroInHead(head, headLength, optional + 64, 4);
    // The certificate entry is zeroed only when the count says it exists; at 8 bytes per entry it
    // lies 32 bytes into the directories.
    if (directoryCountAt + 4 <= headLength &&
        ReadLittle32(head + directoryCountAt) > kCertificateDirectory)
        ZeroInHead(head, headLength, directories + kCertificateDirectory * kDirectorySize,
                   kDirectorySize);
}

ArchiveSeal::ArchiveSeal()
    : m_headLength(0), m_headAdded(false), m_added(0), m_firstEntry(0), m_lastEntry(0),
      m_entries(0), m_nextChunk(0), m_sealed(-1) {}

void ArchiveSeal::AddHead() {
    if (m_headAdded)
        return;
    // Set first, so the head reaches the hash once and later bytes go straight to it.
    m_headAdded = true;
    ZeroSigningFields(m_head, m_headLength);
    m_hash.Update(m_head, m_headLength);
}

void ArchiveSeal::Add(const unsigned char* bytes, size_t length) {
    m_added += length;
    if (!m_headAdded) {
        // For example, with 1000 bytes held and 100 arriving, 24 complete the head, it is hashed,
        // and the other 76 follow in order.
        size_t take = length < kHeadSize - m_headLength ? length : kHeadSize - m_headLength;
        memcpy(m_head + m_headLength, bytes, take);
        m_headLength += take;
        bytes += take;
        length -= take;
        if (m_headLength < kHeadSize)
            return;
        AddHead();
    }
    m_hash.Update(bytes, length);
}

void ArchiveSeal::SignatureAdded() {
    // m_added already includes the signature, so this is its file offset. m_firstEntry follows
    // every signature until the first entry or seal record decides m_sealed.
    m_lastEntry = m_added - kEntrySignatureSize;
    if (m_sealed < 0)
        m_firstEntry = m_lastEntry;
}

void ArchiveSeal::AddHeader(const unsigned char* header) {
    unsigned length = HeaderLength(header);
    // The checksum field must not hash itself. The signature, which FindSignature already fed, is
    // skipped.
    if ((HeaderFlags(header) & kFlagSealRecord) && length > kSealChecksumOffset)
        length = kSealChecksumOffset;
    Add(header + kHeaderLengthOffset, length - kHeaderLengthOffset);
}

unsigned long ArchiveSeal::Digest() const {
    // Finishing the head first would change what later bytes add; work on a copy.
    ArchiveSeal copy(*this);
    copy.AddHead();
    return copy.m_hash.Digest();
}

int ArchiveSeal::CheckEntry(const unsigned char* header) {
    unsigned flags = HeaderFlags(header);
    // The first entry decides whether the archive is sealed; every later one must agree.
    int sealed = (flags & kFlagSealed) ? 1 : 0;
    if (m_sealed < 0)
        m_sealed = sealed;
    if (sealed != m_sealed)
        return kSealMarkMixed;
    if (flags & kFlagSealRecord)
        return kSealRecordBad;
    ++m_entries;
    unsigned index = HeaderChunkIndex(header);
    // Index 0 starts a new file at any time; any other index must follow the last. For example,
    // after chunks 0 and 1, only 2 or 0 is sound.
    if (index != 0 && index != m_nextChunk)
        return kSealChunkOutOfOrder;
    m_nextChunk = index + 1;
    return kSealSound;
}

int ArchiveSeal::CheckEnd(const unsigned char* header) {
    unsigned flags = HeaderFlags(header);
    bool record = (flags & kFlagSealRecord) != 0;
    // A seal record with no entry before it still marks the archive sealed.
    if (record && m_sealed < 0)
        m_sealed = 1;
    if (m_sealed <= 0)
        return record ? kSealMarkMixed : kSealSound;
    if (!record)
        return kSealMissing;
    if (!(flags & kFlagSealed) || HeaderLength(header) != kSealHeaderLength ||
        HeaderChunkIndex(header) != 0)
        return kSealRecordBad;
    if (ReadLittle32(header + kSealEntryCountOffset) != m_entries)
        return kSealCountWrong;
    // m_lastEntry is the seal record's own signature offset here, so the span runs from the first
    // entry to the seal.
    if (ReadLittle64(header + kSealArchiveLengthOffset) != m_lastEntry - m_firstEntry)
        return kSealLengthWrong;
    if (ReadLittle32(header + kSealChecksumOffset) != Digest())
        return kSealChecksumWrong;
    return kSealSound;
}

void ArchiveSeal::WriteSealRecord(unsigned long entries, unsigned long long archiveLength,
                                  unsigned char* record) {
    memset(record, 0, kSealHeaderLength);
    // Chunk index and data length stay zero from the memset.
    for (unsigned i = 0; i < kEntrySignatureSize; ++i)
        record[i] = (unsigned char)(kMaskedEntrySignature[i] ^ kEntrySignatureMask);
    WriteLittle16(record + kHeaderLengthOffset, kSealHeaderLength);
    WriteLittle16(record + kFlagsOffset, kFlagSealed | kFlagSealRecord);
    WriteLittle32(record + kSealEntryCountOffset, entries);
    WriteLittle64(record + kSealArchiveLengthOffset, archiveLength);
    // This hashes the signature and the fields before the checksum, just as the reader's
    // FindSignature and AddHeader do.
    Add(record, kSealChecksumOffset);
    WriteLittle32(record + kSealChecksumOffset, Digest());
}
