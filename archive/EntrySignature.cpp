#include "archive/EntrySignature.h"

// 89 53 45 54 55 50 4C 41 55 4E 43 48 0D 0A 1A 0A, each XORed with 0xCE.
const unsigned char kMaskedEntrySignature[kEntrySignatureSize] = {
    0x47, 0x9D, 0x8B, 0x9A, 0x9B, 0x9E, 0x82, 0x8F, 0x9B, 0x80, 0x8D, 0x86, 0xC3, 0xC4, 0xD4, 0xC4,
};

unsigned char EntrySignature[kEntrySignatureSize];

void DecodeEntrySignature() {
    for (unsigned i = 0; i < kEntrySignatureSize; ++i)
        EntrySignature[i] = (unsigned char)(kMaskedEntrySignature[i] ^ kEntrySignatureMask);
}
