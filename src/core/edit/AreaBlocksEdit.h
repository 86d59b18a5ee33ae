// The edit that replaces whole blocks of the area's records, as an import of a level's JSON does:
// each block given is rewritten with the records given, in order (a path's nodes rewriting its
// node block in path order), every value checked as the record edits check it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/edit/AreaEdit.h"
#include "core/edit/LevelEdit.h"
#include "core/level/AreaRecords.h"

namespace tessary {

// The blocks to replace; a block left empty (nothing) stays as it is.
struct AreaBlocks {
    // The named fields of the one settings record (its other bytes and the fields not given stay).
    std::optional<RecordValues> Settings;
    // The records of a block of plain records, indexed by RecordKind: Camera, Background,
    // TilesetScreen, Foreground, Entrance, View, Zone and SpriteSet (the other kinds' entries are
    // not read). Record n is built on what record n holds now (a field or the other bytes not
    // given keep it), or on zeros beyond the block's records.
    std::array<std::optional<std::vector<RecordValues>>, RecordKindCount> Records;
    // The movement paths (block 10 with its nodes in block 11) and the progress paths (9 and 12).
    std::optional<std::vector<PathValues>> Paths, ProgressPaths;

    bool IsEmpty() const;
};

// The bytes of a `kind` record: `base` (the record's size, or empty for zeros) with `values`
// written into it, each checked: the key a field of the kind (not a path's first-node or
// node-count field), the element one of the field's, the value a whole number in the field's range
// or for a Fixed field a multiple of 1/4096 in it, the other bytes as many as the kind has. Throws
// EditError naming `place` ("entrances[2]: Destination area must be a whole number from 0 to 255,
// not 300.").
std::vector<std::uint8_t> CheckedRecordBytes(std::span<const std::uint8_t> base, RecordKind kind,
                                             const RecordValues& values, const std::string& place);

// Replaces the blocks `blocks` gives, in block order, as one step of kind EditKind::Import: a block
// whose records change in number is resized through the header's block table (the later blocks
// moving); a block whose bytes would not change is left out, so that its bytes stay identical; the
// bytes of a block beyond its last whole record stay where they are, behind its records. Each
// path's first-node and node-count fields are set from its nodes. Throws EditError naming the place
// of a value that does not fit, and, with the reason, when the header's block table is not
// consistent or the header holds no settings record for the settings given.
LevelEdit MakeAreaBlocksEdit(const Level& level, const AreaBlocks& blocks);

}  // namespace tessary
