/*
 * Splits an .ico file into its images. The 6-byte header (reserved 0, type 1, image count) is
 * checked first. Each 16-byte directory entry then gives an image's size and offset, and every
 * image must lie inside the file and begin as a PNG or a 40-byte bitmap header.
 */
#include "tools/setuppack/IconFile.h"

#include "tools/setuppack/ByteFields.h"
#include "tools/setuppack/FileNames.h"

#include <algorithm>

namespace {

const size_t kMaxIconImages = 32;
const uint32_t kBmpInfoHeader = 40;

} // namespace

bool ReadIcon(const std::string& path, std::vector<IconImage>& images, std::string& error) {
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file, error))
        return false;
    // The error is set before the checks so that each early false carries it. It is cleared only
    // on success.
    error = path + ": not an icon file (.ico)";
    if (file.size() < 6 || Get16(file, 0) != 0 || Get16(file, 2) != 1)
        return false;
    size_t count = Get16(file, 4);
    if (count == 0 || count > kMaxIconImages || file.size() < 6 + 16 * count)
        return false;
    images.clear();
    for (size_t i = 0; i < count; ++i) {
        size_t e = 6 + 16 * i;
        uint32_t size = Get32(file, e + 8);
        uint32_t offset = Get32(file, e + 12);
        // At least 8 bytes gives the 4-byte PNG and header tests something to read. Testing the
        // remainder instead of offset + size cannot overflow.
        if (size < 8 || offset > file.size() || file.size() - offset < size)
            return false;
        IconImage image;
        image.entry.assign(file.begin() + e, file.begin() + e + 12);
        image.data.assign(file.begin() + offset, file.begin() + offset + size);
        static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
        bool png = std::equal(kPng, kPng + 4, image.data.begin());
        if (!png && Get32(image.data, 0) != kBmpInfoHeader)
            return false;
        images.push_back(image);
    }
    error.clear();
    return true;
}
