// A builder of header files from readable records: each block's records made from their named
// fields through the record layouts, the sprites as records, and the header file they make with a
// consistent block table. Tests that link tessary_level use it.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "core/level/AreaHeader.h"
#include "core/level/AreaRecords.h"
#include "support/LevelFiles.h"

namespace tessary::testing {

using FieldValues = std::initializer_list<std::pair<std::string_view, std::int64_t>>;

// A record of `kind` with the named fields set to these stored values, every other byte 0.
inline std::vector<std::uint8_t> RecordOf(RecordKind kind, FieldValues fields) {
    std::vector<std::uint8_t> record(LayoutOf(kind).Size);
    for (const auto& [key, value] : fields) WriteField(record, *FindField(kind, key), value);
    return record;
}

struct AreaBlocks {
    std::array<std::vector<std::uint8_t>, HeaderBlockCount> Blocks{};  // block 6 unused: Sprites
    std::vector<SpriteRecord> Sprites;

    // Appends a record of `kind` to its block; returns its 1-based number.
    std::int16_t Add(RecordKind kind, FieldValues fields) {
        const std::vector<std::uint8_t> record = RecordOf(kind, fields);
        std::vector<std::uint8_t>& block = Blocks[LayoutOf(kind).Block];
        block.insert(block.end(), record.begin(), record.end());
        return static_cast<std::int16_t>(block.size() / record.size());
    }
    // Overwrites field `key` of record `number` (1-based) of `kind`.
    void Set(RecordKind kind, std::int16_t number, std::string_view key, std::int64_t value) {
        const RecordLayout& layout = LayoutOf(kind);
        std::span<std::uint8_t> record(Blocks[layout.Block].data() + (number - 1) * layout.Size, layout.Size);
        WriteField(record, *FindField(kind, key), value);
    }

    // The table, then the blocks in order, block 6 the sprite records and their FF FF 00 00 end
    // record.
    std::vector<std::uint8_t> HeaderFile() const {
        std::vector<std::uint8_t> bytes(HeaderBlockTableSize);
        const auto put32 = [&bytes](std::size_t at, std::size_t value) {
            for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        };
        for (std::size_t block = 0; block < HeaderBlockCount; ++block) {
            const std::size_t start = bytes.size();
            if (block == 6) {
                for (const SpriteRecord& s : Sprites) {
                    for (std::uint16_t field : {s.ObjType, s.X, s.Y}) AppendWord(bytes, field);
                    bytes.insert(bytes.end(), s.Other.begin(), s.Other.end());
                }
                bytes.insert(bytes.end(), {0xFF, 0xFF, 0, 0});
            } else {
                bytes.insert(bytes.end(), Blocks[block].begin(), Blocks[block].end());
            }
            put32(block * HeaderBlockEntrySize, start);
            put32(block * HeaderBlockEntrySize + 4, bytes.size() - start);
        }
        return bytes;
    }
};

// An area the checks find nothing in: settings naming entrance 0 as start and midway, entrance 0
// (a normal one) in view 0, zone 0 over the view, a movement path of two nodes and a sprite in the
// zone.
inline AreaBlocks CleanArea() {
    AreaBlocks area;
    area.Add(RecordKind::Settings, {{"startEntrance", 0}, {"midwayEntrance", 0}});
    area.Add(RecordKind::Entrance, {{"x", 32}, {"y", 48}, {"id", 0}, {"type", 0}});
    area.Add(RecordKind::View, {{"x", 0}, {"y", 0}, {"width", 512}, {"height", 256}, {"id", 0}});
    area.Add(RecordKind::Zone, {{"x", 0}, {"y", 0}, {"width", 512}, {"height", 256}, {"id", 0}});
    area.Add(RecordKind::Path, {{"id", 0}, {"firstNode", 0}, {"nodeCount", 2}});
    area.Add(RecordKind::PathNode, {{"x", 16}, {"y", 16}});
    area.Add(RecordKind::PathNode, {{"x", 64}, {"y", 16}});
    area.Sprites = {{20, 4, 6, {}}};
    return area;
}

}  // namespace tessary::testing
