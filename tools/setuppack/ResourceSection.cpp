/*
 * Reads and rewrites the resource section of a PE image. ReadLayout parses the headers into a
 * PeLayout. ReadResources walks the three-level tree of type, name and language through TreeReader
 * into a flat list of Resource records, each with its own copy of its data. WriteResources
 * regroups such a list into maps sorted as the loader searches, lays out a new section with
 * BuildSection, and splices it over the old one. Only a relocation section may follow and be
 * moved; sizes, addresses and the checksum are then patched.
 */
#include "tools/setuppack/ResourceSection.h"

#include "tools/setuppack/ByteFields.h"

#include <algorithm>
#include <map>

namespace {

// The same high bit has two meanings. In an entry's target it marks a subdirectory; in an entry's
// id (kNameBit) it marks an offset to a name rather than a number.
const uint32_t kSubdirectoryBit = 0x80000000u;
const uint32_t kNameBit = 0x80000000u;
const size_t kDirectoryHeaderSize = 16;
const size_t kDirectoryEntrySize = 8;
const size_t kDataEntrySize = 16;
const size_t kSectionHeaderSize = 40;
const unsigned kResourceDirectory = 2;
const unsigned kSecurityDirectory = 4;
const unsigned kRelocationDirectory = 5;
const uint32_t kInitializedData = 0x00000040;
const int kMaxDepth = 3; // type, name, language

// Rounds up to a multiple of `alignment`. Example: AlignUp(0x1234, 0x200) gives (0x1433 / 0x200) ×
// 0x200 = 0x1400.
uint32_t AlignUp(uint32_t value, uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

struct Section {
    size_t header; // file offset of its section header
    uint32_t virtualSize, virtualAddress, rawSize, rawOffset, characteristics;

    // A zero virtual size is read as the raw size.
    uint32_t MappedSize() const { return virtualSize ? virtualSize : rawSize; }
    bool HoldsRva(uint32_t rva) const {
        // Written as a difference from the start, so the end of a section near the top of the
        // address range is not computed.
        return rva >= virtualAddress && rva - virtualAddress < MappedSize();
    }
};

// The headers of a PE image, as far as the rewriter needs them.
struct PeLayout {
    size_t optionalHeader = 0;
    size_t directories = 0; // file offset of the data directory array
    uint32_t directoryCount = 0;
    uint32_t sectionAlignment = 0, fileAlignment = 0;
    std::vector<Section> sections;

    // Each data directory holds 8 bytes: an RVA, then a size. An index at or past the image's
    // count reads as 0, which callers treat as absent.
    uint32_t DirectoryRva(unsigned index, const std::vector<uint8_t>& image) const {
        return index < directoryCount ? Get32(image, directories + 8 * index) : 0;
    }
    uint32_t DirectorySize(unsigned index, const std::vector<uint8_t>& image) const {
        return index < directoryCount ? Get32(image, directories + 8 * index + 4) : 0;
    }
    // Returns the first section whose mapped range holds `rva`, or null.
    const Section* SectionOf(uint32_t rva) const {
        for (const Section& s : sections)
            if (s.HoldsRva(rva))
                return &s;
        return nullptr;
    }
};

// `error` is set up front, so every early false carries it; it is cleared only when the whole
// layout has been read.
bool ReadLayout(const std::vector<uint8_t>& image, PeLayout& layout, std::string& error) {
    error = "not a Windows executable (damaged or foreign headers)";
    if (image.size() < 0x40 || image[0] != 'M' || image[1] != 'Z')
        return false;
    // The field at 0x3C of the DOS header gives the PE header's offset. At least 24 bytes must
    // follow it: the signature and the file header.
    size_t pe = Get32(image, 0x3C);
    if (pe > image.size() || image.size() - pe < 24 || Get32(image, pe) != 0x00004550)
        return false;
    // The section count and the optional header's size come from the file header.
    uint32_t sectionCount = Get16(image, pe + 6);
    uint32_t optionalSize = Get16(image, pe + 20);
    layout.optionalHeader = pe + 24;
    if (image.size() - layout.optionalHeader < optionalSize || optionalSize < 2)
        return false;
    uint32_t magic = Get16(image, layout.optionalHeader);
    size_t countField;
    // The magic selects the PE32 or PE32+ layout. Their directory count sits 92 or 108 bytes into
    // the optional header, with the directories right after it.
    if (magic == 0x10B)
        countField = 92;
    else if (magic == 0x20B)
        countField = 108;
    else
        return false;
    if (optionalSize < countField + 4)
        return false;
    layout.sectionAlignment = Get32(image, layout.optionalHeader + 32);
    layout.fileAlignment = Get32(image, layout.optionalHeader + 36);
    if (layout.sectionAlignment == 0 || layout.fileAlignment == 0)
        return false;
    layout.directories = layout.optionalHeader + countField + 4;
    // Clamped to the directories the optional header has room for. Example: with PE32 and an
    // optional header of 224 bytes, at most (224 − 96) / 8 = 16 directories.
    layout.directoryCount = std::min<uint32_t>(Get32(image, layout.optionalHeader + countField),
                                               (optionalSize - countField - 4) / 8);
    size_t table = layout.optionalHeader + optionalSize;
    // Division instead of multiplying the count by 40, so a large count cannot wrap the product.
    if ((image.size() - table) / kSectionHeaderSize < sectionCount)
        return false;
    layout.sections.clear();
    for (uint32_t i = 0; i < sectionCount; ++i) {
        size_t h = table + i * kSectionHeaderSize;
        Section s = {h,
                     Get32(image, h + 8),
                     Get32(image, h + 12),
                     Get32(image, h + 16),
                     Get32(image, h + 20),
                     Get32(image, h + 36)};
        // Only sections with raw data must lie within the file; a section of raw size 0 has
        // nothing in it.
        if (s.rawSize && (s.rawOffset > image.size() || image.size() - s.rawOffset < s.rawSize))
            return false;
        layout.sections.push_back(s);
    }
    error.clear();
    return true;
}

// Reads the resource tree below the section's start, one level at a time.
class TreeReader {
public:
    // m_root is the file offset of the root directory. m_end stops reads at the end of whichever
    // is smaller, raw or mapped data. Example: raw 0x600 and virtual 0x540 bytes end reads at
    // rawOffset + 0x540.
    TreeReader(const std::vector<uint8_t>& image, const PeLayout& layout, const Section& section,
               uint32_t rootRva)
        : m_image(image), m_layout(layout),
          m_root(section.rawOffset + (rootRva - section.virtualAddress)),
          m_end(section.rawOffset + std::min(section.rawSize, section.MappedSize())) {}

    bool Read(std::vector<Resource>& out, std::string& error) {
        Resource path;
        return Directory(0, 0, path, out, error);
    }

private:
    // Offsets in the tree are relative to the root, so every read must stay between the root and
    // m_end.
    bool Fits(size_t offset, size_t size) const {
        return offset >= m_root && offset <= m_end && m_end - offset >= size;
    }

    // A name is a 16-bit count followed by that many UTF-16 units. A name of length 0 is refused
    // as damaged.
    bool Name(uint32_t offset, std::u16string& name) const {
        size_t at = m_root + offset;
        if (!Fits(at, 2))
            return false;
        size_t length = Get16(m_image, at);
        if (!Fits(at + 2, length * 2))
            return false;
        name.clear();
        for (size_t i = 0; i < length; ++i)
            name.push_back(char16_t(Get16(m_image, at + 2 + 2 * i)));
        return !name.empty();
    }

    bool Directory(uint32_t offset, int depth, Resource& path, std::vector<Resource>& out,
                   std::string& error) {
        size_t at = m_root + offset;
        // m_visited counts directories across the whole walk. A tree whose entries share or repeat
        // directories therefore stops after 100000, rather than doing work that grows with every
        // repeat.
        if (++m_visited > 100000 || !Fits(at, kDirectoryHeaderSize)) {
            error = "the resource tree is damaged";
            return false;
        }
        // The named entries' count at +12 and the numbered entries' count at +14 together give the
        // number of 8-byte entries that follow.
        size_t count = Get16(m_image, at + 12) + Get16(m_image, at + 14);
        if (!Fits(at + kDirectoryHeaderSize, count * kDirectoryEntrySize)) {
            error = "the resource tree is damaged";
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            size_t entry = at + kDirectoryHeaderSize + i * kDirectoryEntrySize;
            uint32_t id = Get32(m_image, entry);
            uint32_t target = Get32(m_image, entry + 4);
            ResourceId key;
            if (id & kNameBit) {
                // Language ids must be numbers, so a named entry at depth 2 is refused.
                if (depth == 2 || !Name(id & ~kNameBit, key.name)) {
                    error = "the resource tree has a damaged name";
                    return false;
                }
            } else if (id > 0xFFFF) {
                error = "the resource tree has an id beyond 16 bits";
                return false;
            } else {
                key.number = uint16_t(id);
            }
            // `path` is shared down the walk: each level overwrites its own key before descending,
            // and Data copies the whole path.
            if (depth == 0)
                path.type = key;
            else if (depth == 1)
                path.name = key;
            else
                path.language = key.number;
            bool subdirectory = (target & kSubdirectoryBit) != 0;
            // Levels 0 and 1 must point to subdirectories, and level 2 only to data entries.
            if (subdirectory != (depth < kMaxDepth - 1)) {
                error = "the resource tree is not three levels deep";
                return false;
            }
            if (subdirectory) {
                if (!Directory(target & ~kSubdirectoryBit, depth + 1, path, out, error))
                    return false;
            } else if (!Data(target, path, out, error)) {
                return false;
            }
        }
        return true;
    }

    bool Data(uint32_t offset, const Resource& path, std::vector<Resource>& out,
              std::string& error) {
        size_t at = m_root + offset;
        if (!Fits(at, kDataEntrySize)) {
            error = "the resource tree is damaged";
            return false;
        }
        uint32_t rva = Get32(m_image, at);
        uint32_t size = Get32(m_image, at + 4);
        // The data's RVA may lie in any section, so its holder is looked up through the layout
        // rather than assumed to be the resource section.
        const Section* holder = m_layout.SectionOf(rva);
        uint32_t within = holder ? rva - holder->virtualAddress : 0;
        // `within` is checked against the raw size before the subtraction, so that subtraction
        // cannot wrap.
        if (!holder || within > holder->rawSize || holder->rawSize - within < size) {
            error = "a resource's data lies outside the file";
            return false;
        }
        Resource resource = path;
        resource.codePage = Get32(m_image, at + 8);
        const uint8_t* data = m_image.data() + holder->rawOffset + within;
        resource.data.assign(data, data + size);
        out.push_back(resource);
        return true;
    }

    const std::vector<uint8_t>& m_image;
    const PeLayout& m_layout;
    size_t m_root;
    size_t m_end;
    size_t m_visited = 0;
};

// The resources as a tree sorted as the loader searches it: named entries
// first, in order of their names, then numbered ones in increasing order.
typedef std::map<uint16_t, const Resource*> LanguageLevel;
typedef std::map<ResourceId, LanguageLevel> NameLevel;
typedef std::map<ResourceId, NameLevel> TypeLevel;

// Lays out the section: every directory table, then the data entries, then
// the names, then the data, each resource's data aligned to 8 bytes.
std::vector<uint8_t> BuildSection(const TypeLevel& tree, uint32_t sectionRva) {
    // The first pass only measures. It counts one table for the root, one per type and one per
    // name, one 16-byte data entry per language, and 2 + 2 × length bytes per name. Example: one
    // numbered type, name and language give tables of 3 × (16 + 8) = 72 bytes, and the data entry
    // at 72.
    size_t tables = kDirectoryHeaderSize + tree.size() * kDirectoryEntrySize;
    size_t dataEntries = 0;
    size_t names = 0;
    auto nameSize = [](const ResourceId& id) {
        return id.name.empty() ? 0 : 2 + 2 * id.name.size();
    };
    for (const auto& type : tree) {
        tables += kDirectoryHeaderSize + type.second.size() * kDirectoryEntrySize;
        names += nameSize(type.first);
        for (const auto& name : type.second) {
            tables += kDirectoryHeaderSize + name.second.size() * kDirectoryEntrySize;
            dataEntries += name.second.size();
            names += nameSize(name.first);
        }
    }
    size_t entriesAt = tables;
    size_t namesAt = entriesAt + dataEntries * kDataEntrySize;
    // Names end on an even offset, and the data starts at the next multiple of 8 after them.
    size_t dataAt = AlignUp(uint32_t(namesAt + names), 8);
    size_t total = dataAt;
    for (const auto& type : tree)
        for (const auto& name : type.second)
            for (const auto& language : name.second)
                total = AlignUp(uint32_t(total + language.second->data.size()), 8);

    std::vector<uint8_t> out(total, 0);
    size_t nextTable = 0, nextEntry = entriesAt, nextName = namesAt, nextData = dataAt;
    // A numbered id is returned as is. A name is written at the next name slot, and its offset is
    // returned with the high bit set.
    auto keyOf = [&](const ResourceId& id) -> uint32_t {
        if (id.name.empty())
            return id.number;
        uint32_t at = uint32_t(nextName);
        Put16(out, nextName, uint32_t(id.name.size()));
        for (size_t i = 0; i < id.name.size(); ++i)
            Put16(out, nextName + 2 + 2 * i, id.name[i]);
        nextName += nameSize(id);
        return kNameBit | at;
    };
    // A directory table for `count` entries, of which `named` carry names.
    auto table = [&](size_t count, size_t named) {
        size_t at = nextTable;
        // Only the two entry counts are written; the other header fields stay zero.
        Put16(out, at + 12, uint32_t(named));
        Put16(out, at + 14, uint32_t(count - named));
        nextTable += kDirectoryHeaderSize + count * kDirectoryEntrySize;
        return at;
    };
    // Named keys sort first in these maps, so counting them gives the split that the table's two
    // counts must show.
    auto namedCount = [](const auto& level) {
        size_t n = 0;
        for (const auto& item : level)
            n += !item.first.name.empty();
        return n;
    };

    // The root table comes first, at offset 0. Offsets in the tree are thus relative to the
    // section's start, which stays the resource directory's RVA.
    size_t root = table(tree.size(), namedCount(tree));
    size_t typeSlot = root + kDirectoryHeaderSize;
    for (const auto& type : tree) {
        size_t typeTable = table(type.second.size(), namedCount(type.second));
        Put32(out, typeSlot, keyOf(type.first));
        Put32(out, typeSlot + 4, kSubdirectoryBit | uint32_t(typeTable));
        typeSlot += kDirectoryEntrySize;
        size_t nameSlot = typeTable + kDirectoryHeaderSize;
        for (const auto& name : type.second) {
            // The language level holds only numbers, so none of its entries are named.
            size_t nameTable = table(name.second.size(), 0);
            Put32(out, nameSlot, keyOf(name.first));
            Put32(out, nameSlot + 4, kSubdirectoryBit | uint32_t(nameTable));
            nameSlot += kDirectoryEntrySize;
            size_t languageSlot = nameTable + kDirectoryHeaderSize;
            for (const auto& language : name.second) {
                const Resource& resource = *language.second;
                Put32(out, languageSlot, language.first);
                Put32(out, languageSlot + 4, uint32_t(nextEntry));
                languageSlot += kDirectoryEntrySize;
                // Data entries hold RVAs, not offsets, hence the section's RVA added to the data's
                // place in it.
                Put32(out, nextEntry, sectionRva + uint32_t(nextData));
                Put32(out, nextEntry + 4, uint32_t(resource.data.size()));
                Put32(out, nextEntry + 8, resource.codePage);
                nextEntry += kDataEntrySize;
                std::copy(resource.data.begin(), resource.data.end(), out.begin() + nextData);
                nextData = AlignUp(uint32_t(nextData + resource.data.size()), 8);
            }
        }
    }
    // The section's virtual size ends with the last resource, not its padding.
    return out;
}

} // namespace

// Named ids sort before numbered ones, names by their UTF-16 units and numbers by value. Example:
// "ICON" < "MAIN" < 3 < 16.
bool ResourceId::operator<(const ResourceId& o) const {
    if (name.empty() != o.name.empty())
        return !name.empty();
    return name.empty() ? number < o.number : name < o.name;
}

// An image without a resource directory gives true with an empty list.
bool ReadResources(const std::vector<uint8_t>& image, std::vector<Resource>& resources,
                   std::string& error) {
    resources.clear();
    PeLayout layout;
    if (!ReadLayout(image, layout, error))
        return false;
    uint32_t rva = layout.DirectoryRva(kResourceDirectory, image);
    if (rva == 0)
        return true;
    const Section* section = layout.SectionOf(rva);
    // The root directory itself must begin within the section's raw data.
    if (!section || rva - section->virtualAddress >= section->rawSize) {
        error = "the resource directory lies outside the file";
        return false;
    }
    TreeReader reader(image, layout, *section, rva);
    return reader.Read(resources, error);
}

// Before any change, the image is checked in order: it must be unsigned; the resource directory
// must begin a section; only the relocation section may follow it; no other directory may point at
// it or beyond it; and no symbol table may trail the sections. Any refusal leaves `image` as it
// was.
bool WriteResources(std::vector<uint8_t>& image, const std::vector<Resource>& resources,
                    std::string& error) {
    PeLayout layout;
    if (!ReadLayout(image, layout, error))
        return false;
    if (layout.DirectoryRva(kSecurityDirectory, image) != 0) {
        error = "the file is signed; its resources can be changed only before signing";
        return false;
    }
    uint32_t rva = layout.DirectoryRva(kResourceDirectory, image);
    size_t index = 0;
    // The resource directory must begin exactly at a section's start, so that the whole section
    // can be replaced.
    while (index < layout.sections.size() && layout.sections[index].virtualAddress != rva)
        ++index;
    if (rva == 0 || index == layout.sections.size()) {
        error = "no resource section of its own to rewrite";
        return false;
    }
    const Section old = layout.sections[index];
    uint32_t oldEnd = old.rawOffset + old.rawSize;
    uint32_t relocations = layout.DirectoryRva(kRelocationDirectory, image);
    for (size_t i = index + 1; i < layout.sections.size(); ++i) {
        const Section& after = layout.sections[i];
        // Later sections must follow the resources both in address and in file position, or
        // shifting them would break the layout.
        if (after.virtualAddress < old.virtualAddress ||
            (after.rawSize && after.rawOffset < oldEnd)) {
            error = "the sections are not in file order";
            return false;
        }
        // Code may point into any other section: only the relocation table,
        // which nothing but its data directory refers to, can move.
        if (after.virtualAddress != relocations) {
            error = "a section after the resources cannot be moved";
            return false;
        }
    }
    // Any other directory at or past the old section's address would be overwritten or moved
    // without being patched.
    for (unsigned d = 0; d < layout.directoryCount; ++d) {
        uint32_t at = layout.DirectoryRva(d, image);
        if (d != kResourceDirectory && d != kRelocationDirectory && at &&
            at >= old.virtualAddress) {
            error = "a data directory points into the resources or beyond them";
            return false;
        }
    }
    // The symbol table pointer in the file header, 12 bytes before the optional header.
    if (Get32(image, layout.optionalHeader - 12) != 0) {
        error = "the file carries a symbol table after its sections";
        return false;
    }

    TypeLevel tree;
    // Resources are grouped by type, name and language. A repeated key keeps the later resource.
    for (const Resource& resource : resources)
        tree[resource.type][resource.name][resource.language] = &resource;
    std::vector<uint8_t> section = BuildSection(tree, old.virtualAddress);
    uint32_t virtualSize = uint32_t(section.size());
    // Example: 0x1234 bytes with file alignment 0x200 take 0x1400 bytes in the file.
    uint32_t rawSize = AlignUp(virtualSize, layout.fileAlignment);
    section.resize(rawSize, 0);
    // The shift for the sections that follow. Example: with section alignment 0x1000, growing from
    // 0x1000 to 0x1234 mapped bytes moves them by 0x1000.
    int64_t moveRaw = int64_t(rawSize) - int64_t(old.rawSize);
    int64_t moveVirtual = int64_t(AlignUp(virtualSize, layout.sectionAlignment)) -
                          int64_t(AlignUp(old.MappedSize(), layout.sectionAlignment));

    // The bytes before the old section, the new section, then everything after the old section's
    // raw end.
    std::vector<uint8_t> out(image.begin(), image.begin() + old.rawOffset);
    out.insert(out.end(), section.begin(), section.end());
    out.insert(out.end(), image.begin() + oldEnd, image.end());

    // The section's virtual size and raw size in its header.
    Put32(out, old.header + 8, virtualSize);
    Put32(out, old.header + 16, rawSize);
    uint32_t imageEnd = old.virtualAddress + virtualSize;
    // Later sections get shifted addresses and raw offsets. imageEnd ends with the last section's
    // mapped end, or with the resources when none follows.
    for (size_t i = index + 1; i < layout.sections.size(); ++i) {
        const Section& after = layout.sections[i];
        uint32_t address = uint32_t(after.virtualAddress + moveVirtual);
        Put32(out, after.header + 12, address);
        if (after.rawSize)
            Put32(out, after.header + 20, uint32_t(after.rawOffset + moveRaw));
        imageEnd = address + after.MappedSize();
    }
    // The resource directory keeps its RVA and takes the new size.
    Put32(out, layout.directories + 8 * kResourceDirectory + 4, virtualSize);
    // The relocation directory moves with its section.
    if (relocations && relocations > old.virtualAddress)
        Put32(out, layout.directories + 8 * kRelocationDirectory,
              uint32_t(relocations + moveVirtual));
    // The image size field, rounded up to the section alignment.
    Put32(out, layout.optionalHeader + 56, AlignUp(imageEnd, layout.sectionAlignment));
    // The initialized data total changes with the raw size when the section counts as initialized
    // data.
    if (old.characteristics & kInitializedData)
        Put32(out, layout.optionalHeader + 8,
              uint32_t(Get32(out, layout.optionalHeader + 8) + moveRaw));
    // The checksum field is cleared, then filled in from the finished file.
    Put32(out, layout.optionalHeader + 64, 0);
    Put32(out, layout.optionalHeader + 64, PeChecksum(out));
    // Only a complete rewrite replaces the caller's image.
    image.swap(out);
    return true;
}

// Returns the file length plus a 16-bit sum of the file's little-endian words, whose carries are
// folded back in after every word. The header's checksum field is left out when the headers reach
// that far.
uint32_t PeChecksum(const std::vector<uint8_t>& image) {
    size_t field = 0;
    if (image.size() >= 0x40) {
        size_t pe = Get32(image, 0x3C);
        if (pe <= image.size() && image.size() - pe >= 24 + 68)
            field = pe + 24 + 64;
    }
    uint64_t sum = 0;
    for (size_t i = 0; i < image.size(); i += 2) {
        // The 4-byte checksum field is skipped as two words.
        if (field && (i == field || i == field + 2))
            continue;
        // An odd last byte counts as a word with a zero high byte.
        uint32_t word = image[i] | (i + 1 < image.size() ? image[i + 1] << 8 : 0);
        sum += word;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    // A final fold, then the file's length in bytes is added.
    return uint32_t(sum + image.size());
}

// Finds the first resource with this numbered type and name, whatever its language, or returns
// null.
Resource* FindResource(std::vector<Resource>& resources, uint16_t type, uint16_t name) {
    for (Resource& resource : resources)
        if (resource.type.name.empty() && resource.type.number == type &&
            resource.name.name.empty() && resource.name.number == name)
            return &resource;
    return nullptr;
}
