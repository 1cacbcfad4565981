#ifndef SETUPPACK_ICONFILE_H
#define SETUPPACK_ICONFILE_H

#include <cstdint>
#include <string>
#include <vector>

// One image of an .ico file, with the directory entry that describes it.
struct IconImage {
    std::vector<uint8_t> entry; // 12 bytes: width to size, as an icon group stores them
    std::vector<uint8_t> data;  // a DIB with its mask, or a PNG
};

// Reads an .ico file's images; false with "PATH: reason" in `error`.
bool ReadIcon(const std::string& path, std::vector<IconImage>& images, std::string& error);

#endif
