// Builds DS ROM images from a folder tree: header fields, file-name table, file-allocation table
// and file data, with options for the odd shapes that the reader's tests need.
#include "rombuilder/RomBuilder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace tessary::tools {
namespace {

// The FNT starts right after this region, so even a ROM with no files has a full header to zero
// and fill in.
constexpr std::uint32_t HeaderRegionSize = 0x200;
constexpr std::size_t MaxFolders = 0x1000;  // folder ids 0xF000 to 0xFFFF
constexpr std::uint32_t MaxFileIds = 0x10000;
constexpr std::uint8_t Padding = 0xFF;

// Stores the low byte first, so 0x1234 becomes 34 12. The two bytes must already exist, since
// nothing here grows the vector, and bits above the low 16 are dropped.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    Put16(bytes, offset, value & 0xFFFF);
    Put16(bytes, offset + 2, value >> 16);
}

void Append16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 2);
    Put16(bytes, bytes.size() - 2, value);
}

// The limits come from the length byte in a subtable: its 0x80 bit marks a folder, which leaves
// seven bits for the length, and a file name of length 0 would read as the end marker.
void CheckName(const std::string& name, const char* what) {
    if (name.empty() || name.size() > 127) {
        throw std::invalid_argument(std::string(what) + " name \"" + name + "\" has " +
                                    std::to_string(name.size()) + " bytes; the FNT holds 1 to 127");
    }
}

// Division rather than a bit mask, so the alignment need not be a power of two: 10 aligned to 4
// gives 13 / 4 * 4 = 12. The early return also keeps an alignment of 0 from dividing by zero.
std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment) {
    if (alignment <= 1) return value;
    return (value + alignment - 1) / alignment * alignment;
}

// Points into the caller's tree instead of copying it, so the tree must stay unchanged while
// BuildRom runs.
struct FolderInfo {
    const RomFolder* Folder = nullptr;
    std::string Prefix;              // "" for the root, "a/b/" below it
    std::uint32_t ParentNumber = 0;  // folder number of the parent (unused for the root)
    std::uint32_t FirstChild = 0;    // folder number of the first sub-folder
    std::uint32_t FirstFileId = 0;
};

}  // namespace

// The name is not checked until BuildRom. Returning this same folder lets chained calls add
// siblings.
RomFolder& RomFolder::AddFile(std::string name, std::vector<std::uint8_t> data) {
    Files.push_back({std::move(name), std::move(data)});
    return *this;
}

// Returns the new child, not this folder, so a chained call goes one level deeper.
RomFolder& RomFolder::AddFolder(std::string name) {
    Folders.emplace_back();
    Folders.back().Name = std::move(name);
    return Folders.back();
}

// Compares whole paths exactly, without a leading slash. If two files share a path, the one with
// the lower id is found. The reference points into this BuiltRom's Files.
const BuiltRom::Placed& BuiltRom::Find(const std::string& path) const {
    const auto found =
        std::find_if(Files.begin(), Files.end(), [&](const Placed& p) { return p.Path == path; });
    if (found == Files.end()) throw std::out_of_range("the built ROM has no file \"" + path + "\"");
    return *found;
}

// Works in passes, because each needs the results of the one before: number the folders, hand out
// file ids, build the name table, place the data, then allocate the image and write into it.
BuiltRom BuildRom(const RomFolder& root, const RomBuildOptions& options) {
    // Folders breadth-first; a folder's children get consecutive numbers.
    std::vector<FolderInfo> folders{{&root, "", 0, 0, 0}};
    // The vector grows while it is walked, which gives the breadth-first order. Entries are
    // reached by index because push_back may move them. With A and B under the root and C under A,
    // the numbers are A 1, B 2, C 3.
    for (std::size_t n = 0; n < folders.size(); ++n) {
        folders[n].FirstChild = static_cast<std::uint32_t>(folders.size());
        for (const RomFolder& child : folders[n].Folder->Folders) {
            CheckName(child.Name, "folder");
            folders.push_back(
                {&child, folders[n].Prefix + child.Name + "/", static_cast<std::uint32_t>(n), 0, 0});
            if (folders.size() > MaxFolders) throw std::length_error("a DS ROM holds at most 4096 folders");
        }
    }

    BuiltRom rom;
    std::uint32_t nextId = options.FirstFileId;
    for (std::size_t n = 0; n < folders.size(); ++n) {
        // The gap is added after the previous folder's files. With FirstFileId 2, two root files
        // take ids 2 and 3, and a gap of 5 before folder 1 makes its first id 9.
        if (const auto gap = options.UnusedIdsBeforeFolder.find(static_cast<std::uint16_t>(n));
            gap != options.UnusedIdsBeforeFolder.end()) {
            nextId += gap->second;
        }
        folders[n].FirstFileId = nextId;
        for (const RomFolder::File& file : folders[n].Folder->Files) {
            CheckName(file.Name, "file");
            if (nextId >= MaxFileIds) throw std::length_error("file ids of a DS ROM end at 0xFFFF");
            rom.Files.push_back({folders[n].Prefix + file.Name, static_cast<std::uint16_t>(nextId), 0, 0});
            ++nextId;
        }
        // An empty folder skips the check in the loop, yet its first id must still fit the 16-bit
        // field of the main table.
        if (folders[n].FirstFileId >= MaxFileIds)
            throw std::length_error("file ids of a DS ROM end at 0xFFFF");
    }
    // Counts unnamed ids too, since the FAT is indexed by id and needs an entry for each.
    const std::uint32_t idCount = nextId;
    const auto checkId = [idCount](std::uint16_t id, const char* option) {
        if (id >= idCount) {
            throw std::invalid_argument(std::string(option) + " names file id " + std::to_string(id) +
                                        ", but the ROM has " + std::to_string(idCount) + " file ids");
        }
    };
    // Rejecting unknown ids here keeps the later FAT patches inside the table.
    if (options.TerminateFatAtFileId) checkId(*options.TerminateFatAtFileId, "TerminateFatAtFileId");
    for (const std::uint16_t id : options.ZeroEndOffsetFileIds) checkId(id, "ZeroEndOffsetFileIds");

    // Subtables: file entries (length, name), folder entries (0x80 + length, name, folder id),
    // end marker 0.
    std::vector<std::vector<std::uint8_t>> subtables(folders.size());
    for (std::size_t n = 0; n < folders.size(); ++n) {
        std::vector<std::uint8_t>& table = subtables[n];
        for (const RomFolder::File& file : folders[n].Folder->Files) {
            table.push_back(static_cast<std::uint8_t>(file.Name.size()));
            table.insert(table.end(), file.Name.begin(), file.Name.end());
        }
        // Sub-folders were numbered consecutively in this same order, so counting up from
        // FirstChild gives each its id.
        std::uint32_t child = folders[n].FirstChild;
        for (const RomFolder& sub : folders[n].Folder->Folders) {
            table.push_back(static_cast<std::uint8_t>(0x80 + sub.Name.size()));
            table.insert(table.end(), sub.Name.begin(), sub.Name.end());
            Append16(table, 0xF000 + child++);
        }
        table.push_back(0);
    }

    // FNT: the main table, then the subtables in folder order (or reversed).
    std::vector<std::uint8_t> fnt(folders.size() * 8);
    std::vector<std::size_t> order(folders.size());
    for (std::size_t n = 0; n < order.size(); ++n) order[n] = n;
    if (options.ReverseSubtables) std::reverse(order.begin(), order.end());
    for (const std::size_t n : order) {
        const std::size_t entry = n * 8;
        // The size of the FNT so far is the offset at which this subtable will start, so it must
        // be read before the insert below. With two folders the main table takes 16 bytes and the
        // first subtable written gets offset 16.
        Put32(fnt, entry, static_cast<std::uint32_t>(fnt.size()));
        Put16(fnt, entry + 4, folders[n].FirstFileId);
        // The root's ParentId holds the folder count.
        Put16(fnt, entry + 6,
              n == 0 ? static_cast<std::uint32_t>(folders.size()) : 0xF000 + folders[n].ParentNumber);
        fnt.insert(fnt.end(), subtables[n].begin(), subtables[n].end());
    }

    rom.FntOffset = HeaderRegionSize;
    rom.FntSize = static_cast<std::uint32_t>(fnt.size());
    rom.FatOffset = static_cast<std::uint32_t>(AlignUp(rom.FntOffset + rom.FntSize, 4));
    rom.FatSize = idCount * 8;

    // File data, in file-id order.
    std::uint64_t pos = static_cast<std::uint64_t>(rom.FatOffset) + rom.FatSize;
    // Collected in the same folder and file order as rom.Files, so index f means the same file in
    // both.
    std::vector<const RomFolder::File*> data;
    for (const FolderInfo& folder : folders) {
        for (const RomFolder::File& file : folder.Folder->Files) data.push_back(&file);
    }
    for (std::size_t f = 0; f < data.size(); ++f) {
        // Aligns before each file, not after the last one, so the used area ends at the last data
        // byte. With alignment 4, a 5-byte file at 0x304 ends at 0x309 and the next starts at
        // 0x30C.
        pos = AlignUp(pos, options.DataAlignment);
        const std::uint64_t end = pos + data[f]->Data.size();
        if (end > 0xFFFFFFFF) throw std::length_error("the ROM image would exceed 4 GiB");
        rom.Files[f].StartOffset = static_cast<std::uint32_t>(pos);
        rom.Files[f].EndOffset = static_cast<std::uint32_t>(end);
        pos = end;
    }
    const std::uint64_t usedEnd = pos;
    const std::uint64_t imageSize =
        std::max<std::uint64_t>(pos + options.SignatureBlock.size(), options.PadToSize);

    std::vector<std::uint8_t>& image = rom.Image;
    // Filling everything first means that alignment gaps and the tail need no writes of their own.
    image.assign(static_cast<std::size_t>(imageSize), Padding);
    std::fill_n(image.begin(), HeaderRegionSize, std::uint8_t{0});
    static constexpr char Title[] = "TESSARY TEST";  // 0x00, 12 bytes: game title
    static constexpr char GameCode[] = "TSRY";       // 0x0C, 4 bytes
    static constexpr char MakerCode[] = "01";        // 0x10, 2 bytes
    std::copy_n(Title, 12, image.begin());
    std::copy_n(GameCode, 4, image.begin() + 0x0C);
    std::copy_n(MakerCode, 2, image.begin() + 0x10);
    Put32(image, 0x40, rom.FntOffset);
    Put32(image, 0x44, rom.FntSize);
    Put32(image, 0x48, rom.FatOffset);
    Put32(image, 0x4C, rom.FatSize);
    std::copy(fnt.begin(), fnt.end(), image.begin() + rom.FntOffset);

    // FAT: 0/0 for every unnamed id, then the placed files.
    std::fill_n(image.begin() + rom.FatOffset, rom.FatSize, std::uint8_t{0});
    for (std::size_t f = 0; f < data.size(); ++f) {
        const BuiltRom::Placed& placed = rom.Files[f];
        // Indexed by file id, not by f, because unnamed ids leave holes: id 3 is at byte 24 of the
        // FAT even if it is the first file.
        const std::size_t entry = rom.FatOffset + std::size_t{placed.FileId} * 8;
        Put32(image, entry, placed.StartOffset);
        Put32(image, entry + 4, placed.EndOffset);
        std::copy(data[f]->Data.begin(), data[f]->Data.end(), image.begin() + placed.StartOffset);
    }
    // These patches must follow the loop above, which would overwrite them. They change only the
    // FAT: the data stays in the image and rom.Files keeps the real offsets.
    for (const std::uint16_t id : options.ZeroEndOffsetFileIds) Put32(image, rom.FatOffset + id * 8 + 4, 0);
    if (options.TerminateFatAtFileId) {
        const std::size_t entry = rom.FatOffset + std::size_t{*options.TerminateFatAtFileId} * 8;
        Put32(image, entry, 0xFFFFFFFF);
        Put32(image, entry + 4, 0);
    }
    std::copy(options.SignatureBlock.begin(), options.SignatureBlock.end(),
              image.begin() + static_cast<std::ptrdiff_t>(usedEnd));
    if (options.WriteHeaderSizes) {
        Put32(image, 0x80, static_cast<std::uint32_t>(usedEnd));
        // For 300,000 bytes, 128 KiB and 256 KiB are too small and 512 KiB is enough, so the
        // capacity is 2.
        std::uint8_t capacity = 0;
        while ((std::uint64_t{128 * 1024} << capacity) < usedEnd + options.SignatureBlock.size()) ++capacity;
        image[0x14] = capacity;
        // Must come last, as the checksum covers the header bytes before 0x15E, including the
        // fields just written.
        Put16(image, 0x15E, HeaderCrc16(image, 0x15E));
    }
    return rom;
}

// Takes each byte lowest bit first: an odd value such as 0xFFFF shifts to 0x7FFF and becomes
// 0xDFFE after the XOR. A count of 0 returns 0xFFFF, and count must not exceed the size of bytes.
std::uint16_t HeaderCrc16(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    std::uint32_t crc = 0xFFFF;
    for (std::size_t n = 0; n < count; ++n) {
        crc ^= bytes[n];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return static_cast<std::uint16_t>(crc);
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + path.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a late write error shows up in the check below instead of
    // being lost in the destructor.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg returns -1 on failure, which must be caught before the cast turns it into a huge size.
    if (size < 0 || !in) throw std::runtime_error("cannot read " + path.string());
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // Catches a file that yields fewer bytes than its measured size. An empty file passes with 0
    // equal to 0.
    if (in.gcount() != size) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

}  // namespace tessary::tools
