#ifndef ARCHIVE_ENTRYSIGNATURE_H
#define ARCHIVE_ENTRYSIGNATURE_H

// Every archive entry opens with these 16 bytes. The launcher's image holds
// them only XORed with kEntrySignatureMask, so the scan that starts at the
// first byte of the executable can never find them inside the image itself.
// The first byte occurs nowhere else in the signature, which lets the scan
// restart after a partial match without missing an occurrence.
const unsigned kEntrySignatureSize = 16;
const unsigned char kEntrySignatureMask = 0xCE;

extern const unsigned char kMaskedEntrySignature[kEntrySignatureSize];

// The decoded signature the scan compares against; written by DecodeEntrySignature.
extern unsigned char EntrySignature[kEntrySignatureSize];

void DecodeEntrySignature();

#endif
