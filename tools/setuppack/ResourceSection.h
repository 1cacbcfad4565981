#ifndef SETUPPACK_RESOURCESECTION_H
#define SETUPPACK_RESOURCESECTION_H

#include <cstdint>
#include <string>
#include <vector>

// The resources of a Windows executable, read from and written back into its
// resource section, on any host. A resource is found by type, name and
// language, each a number or (type and name only) a string.

const uint16_t kResourceIcon = 3;
const uint16_t kResourceBitmap = 2;
const uint16_t kResourceString = 6;
const uint16_t kResourceRcData = 10;
const uint16_t kResourceGroupIcon = 14;
const uint16_t kResourceVersion = 16;

struct ResourceId {
    uint16_t number = 0;
    std::u16string name; // used instead of the number when not empty

    static ResourceId Number(uint16_t n) {
        ResourceId id;
        id.number = n;
        return id;
    }
    bool operator==(const ResourceId& o) const { return number == o.number && name == o.name; }
    bool operator<(const ResourceId& o) const;
};

struct Resource {
    ResourceId type;
    ResourceId name;
    uint16_t language = 0;
    uint32_t codePage = 0;
    std::vector<uint8_t> data;
};

// Reads every resource of `image`; an image without resources gives none. On
// a damaged or foreign file returns false with the reason in `error`.
bool ReadResources(const std::vector<uint8_t>& image, std::vector<Resource>& resources,
                   std::string& error);

// Rebuilds the resource section of `image` to hold exactly `resources`: the
// section's tree and data, then the sections after it (moved to their new
// place, their data directories with them), the image size, the size of
// initialized data and the header checksum. Bytes after the last section are
// kept after it. Refuses, with `image` untouched, a file it cannot rewrite
// safely: no resource section, a signed file, or a section after the
// resources that something other than a data directory may point into.
bool WriteResources(std::vector<uint8_t>& image, const std::vector<Resource>& resources,
                    std::string& error);

// The PE header checksum of `image`, as the loader and signing tools compute
// it (the checksum field itself counts as zero).
uint32_t PeChecksum(const std::vector<uint8_t>& image);

// The resource of that type and name in the first language found, or null.
Resource* FindResource(std::vector<Resource>& resources, uint16_t type, uint16_t name);

#endif
