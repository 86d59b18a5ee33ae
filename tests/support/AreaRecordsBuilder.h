// A builder of header files from readable records: each block's records made from their named
// fields through the record layouts, the sprites as records, and the header file they make with a
// consistent block table (AreaHeaderFile). Tests that link tessary_level use it.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "core/level/AreaHeader.h"
#include "core/level/AreaRecords.h"
#include "support/AreaFiles.h"
#include "support/LevelFiles.h"

namespace tessary::testing {

using FieldValues = std::initializer_list<std::pair<std::string_view, std::int64_t>>;

// A record of `kind` with the named fields set to these stored values, every other byte 0.
inline std::vector<std::uint8_t> RecordOf(RecordKind kind, FieldValues fields) {
    std::vector<std::uint8_t> record(LayoutOf(kind).Size);
    for (const auto& [key, value] : fields) WriteField(record, *FindField(kind, key), value);
    return record;
}

struct AreaRecordsBuilder {
    AreaBlocks Blocks{};  // block 6 unused: Sprites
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

    // The header file: the table, then the blocks in order, block 6 the sprite records and their
    // end record.
    std::vector<std::uint8_t> HeaderFile() const {
        AreaBlocks blocks = Blocks;
        blocks[6] = SpriteBlock(Sprites);
        return AreaHeaderFile(blocks);
    }
};

// An area the checks find nothing in: settings naming entrance 0 as start and midway, entrance 0
// (a normal one) in view 0, zone 0 over the view, a movement path of two nodes and a sprite in the
// zone.
inline AreaRecordsBuilder CleanArea() {
    AreaRecordsBuilder area;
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
