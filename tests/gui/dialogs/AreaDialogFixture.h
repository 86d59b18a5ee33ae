// The fixture of the area items' dialogs and Area Settings: the editor's area with a header file
// whose blocks hold a few records of every kind, each field a value of its own, so that a byte
// written in the wrong place shows.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/edit/AreaEdit.h"
#include "core/level/AreaRecords.h"
#include "support/AreaFiles.h"
#include "support/EditorFixture.h"

namespace tessary::testing {

// A record of `kind` whose bytes are a pattern from `seed` (so that the other bytes differ),
// with the named fields given their stored values.
inline std::vector<std::uint8_t> FieldRecord(
    RecordKind kind, std::uint8_t seed,
    std::initializer_list<std::pair<std::string_view, std::int64_t>> fields) {
    std::vector<std::uint8_t> record = PatternRecords(1, LayoutOf(kind).Size, seed);
    for (const auto& [key, stored] : fields) WriteField(record, *FindField(kind, key), stored);
    return record;
}

inline void AppendRecord(std::vector<std::uint8_t>& block, const std::vector<std::uint8_t>& record) {
    block.insert(block.end(), record.begin(), record.end());
}

// The blocks: the settings (flags with the unnamed bit 0x100 set), two cameras, one record in each
// of blocks 2-4, two entrances (a pipe up with the unnamed flag 0x40, and a type without a name),
// one view, one zone, one progress path with one node, and two paths (of two nodes and of one) whose
// nodes have fixed-point speeds.
inline AreaBlocks DialogAreaBlocks(const std::vector<SpriteRecord>& sprites) {
    using enum RecordKind;
    AreaBlocks blocks;
    blocks[0] = FieldRecord(Settings, 0x10,
                            {{"startEntrance", 1},
                             {"midwayEntrance", 2},
                             {"flags", 0x0121},
                             {"timeLimit", 300},
                             {"backgrounds", 4},
                             {"events", 7}});
    AppendRecord(blocks[1], FieldRecord(Camera, 0x20, {{"top", -64}, {"bottom", 512}, {"id", 0}}));
    AppendRecord(blocks[1], FieldRecord(Camera, 0x30, {{"top", 128}, {"bottom", 1024}, {"id", 1}}));
    blocks[2] = FieldRecord(Background, 0x40, {{"id", 3}, {"layout", 1}, {"palette", 2}});
    blocks[3] = FieldRecord(TilesetScreen, 0x48, {{"id", 5}});
    blocks[4] = FieldRecord(Foreground, 0x50, {{"id", 6}});
    AppendRecord(blocks[5], FieldRecord(Entrance, 0x60,
                                        {{"x", 64},
                                         {"y", 128},
                                         {"cameraX", 16},
                                         {"cameraY", 32},
                                         {"id", 1},
                                         {"destArea", 2},
                                         {"destEntrance", 3},
                                         {"type", 3},
                                         {"flags", 0x48},
                                         {"viewId", 0}}));
    AppendRecord(blocks[5],
                 FieldRecord(Entrance, 0x70, {{"x", 200}, {"y", 40}, {"id", 2}, {"type", 30}, {"flags", 0}}));
    blocks[6] = SpriteBlock(sprites);
    blocks[7] = FieldRecord(View, 0x80, {{"x", 0}, {"y", 0}, {"width", 512}, {"height", 256}, {"id", 0}});
    blocks[8] = FieldRecord(Zone, 0x90, {{"x", 16}, {"y", 32}, {"width", 320}, {"height", 240}, {"id", 4}});
    blocks[9] = FieldRecord(ProgressPath, 0xA0, {{"id", 7}, {"firstNode", 0}, {"nodeCount", 1}});
    AppendRecord(blocks[10], FieldRecord(Path, 0xA8, {{"id", 3}, {"firstNode", 0}, {"nodeCount", 2}}));
    AppendRecord(blocks[10], FieldRecord(Path, 0xB0, {{"id", 9}, {"firstNode", 2}, {"nodeCount", 1}}));
    // Speeds of 1.5 and -2.25, accelerations of 1/4096 (the smallest step) and 0.
    AppendRecord(blocks[11],
                 FieldRecord(PathNode, 0xC0,
                             {{"x", 96}, {"y", 48}, {"speed", 0x1800}, {"acceleration", 1}, {"delay", 5}}));
    AppendRecord(blocks[11],
                 FieldRecord(PathNode, 0xD0,
                             {{"x", 160}, {"y", -8}, {"speed", -0x2400}, {"acceleration", 0}, {"delay", 0}}));
    AppendRecord(blocks[11], FieldRecord(PathNode, 0xE0, {{"x", 300}, {"y", 50}, {"speed", 0x1000}}));
    blocks[12] = FieldRecord(ProgressPathNode, 0xF0, {{"x", 8}, {"y", 8}, {"speed", 0x800}});
    return blocks;
}

class AreaDialogFixture : public EditorFixture {
protected:
    // The editor's area with the header of DialogAreaBlocks (its sprites those of the area).
    void OpenDialogArea() {
        const EditorArea area = DefaultArea();
        OpenArea(area);
        const AreaBlocks blocks = DialogAreaBlocks(area.Sprites);
        AdoptChangedLevel(
            [&blocks](Level& level) { level.HeaderBytes = AreaHeader(AreaHeaderFile(blocks)); });
    }

    const std::vector<std::uint8_t>& HeaderBytes() const {
        return TheSession.Document.TheLevel().HeaderBytes.Bytes();
    }
    std::span<const std::uint8_t> Record(RecordKind kind, std::size_t index) const {
        return AreaRecord(TheSession.Document.TheLevel().HeaderBytes, kind, index);
    }
    // Where record `index` of `kind` starts in the header file.
    std::size_t RecordOffset(RecordKind kind, std::size_t index) const {
        const AreaHeader& header = TheSession.Document.TheLevel().HeaderBytes;
        const RecordLayout& layout = LayoutOf(kind);
        return static_cast<std::size_t>(header.Block(layout.Block).Offset) + index * layout.Size;
    }
    // The offsets at which two header files of one size differ.
    static std::vector<std::size_t> DifferingBytes(const std::vector<std::uint8_t>& before,
                                                   const std::vector<std::uint8_t>& after) {
        std::vector<std::size_t> offsets;
        EXPECT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
            if (before[i] != after[i]) offsets.push_back(i);
        return offsets;
    }
    // The offsets of field `key` (element `element`) of record `index`.
    std::vector<std::size_t> FieldBytes(RecordKind kind, std::size_t index, std::string_view key,
                                        std::size_t element = 0) const {
        const RecordField& field = *FindField(kind, key);
        std::vector<std::size_t> offsets;
        const std::size_t start = RecordOffset(kind, index) + field.Offset + element * field.ElementSize();
        for (std::size_t i = 0; i < field.ElementSize(); ++i) offsets.push_back(start + i);
        return offsets;
    }
};

}  // namespace tessary::testing
