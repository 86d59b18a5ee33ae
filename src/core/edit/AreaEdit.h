// The edits of the header's area records: the settings, cameras and background records (set
// fields), entrances, views and zones (add, delete, move, resize, set fields) and the two kinds of
// path with their nodes (add, delete and move nodes, add paths). Each is a LevelEdit whose changes
// are the header's byte changes (LevelEdit::Header) as AreaHeader makes them, checked when made.
//
// Numbers are 1-based as everywhere in the edits: entrance 3 is record 2 of block 5; path node 5
// is record 4 of its node block, whichever path it belongs to. Positions and sizes are pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/edit/LevelEdit.h"
#include "core/level/AreaRecords.h"

namespace tessary {

// One value the user gives for a field of a record: by the field's JSON key and, for an array
// field, its element; in the units users see (a Fixed field's decimals), before it is checked.
struct RecordFieldValue {
    std::string Key;
    std::size_t Element = 0;
    double Value = 0;
};

// What to store in a record: the fields given (the others keep what the record holds, or 0 in a
// new record) and, when given, the other bytes (OtherByteCount of them).
struct RecordValues {
    std::vector<RecordFieldValue> Fields;
    std::optional<std::vector<std::uint8_t>> Other;
};

// A path with its nodes, as the JSON and the clipboard give it: the path record's values (its
// first-node and node-count fields are the edit's to set, never given) and each node's.
struct PathValues {
    RecordValues Path;
    std::vector<RecordValues> Nodes;
};

// The record of `kind` `number` (1-based) with `values` written into it: every value checked
// (a whole number in the field's range, a Fixed value a multiple of 1/4096: "Entrance 3:
// Destination area must be a whole number from 0 to 255, not 300."; an unknown key or element, or
// other bytes of the wrong length, are refused too). A path's first-node and node-count fields are
// refused: its nodes keep them. `kind` EditKind::EditItem makes "Edit Entrance", EditKind::Resize
// "Resize View"; a non-zero `mergeKey` lets the steps of one drag of a handle merge. Settings,
// cameras and the background records are set this way too ("Edit Area Settings").
LevelEdit MakeRecordEdit(const Level& level, RecordKind kind, std::int16_t number, const RecordValues& values,
                         EditKind editKind = EditKind::EditItem, std::uint64_t mergeKey = 0);

// Several records of the area set at once (the Area Settings dialog's OK): one step, all or none.
struct RecordUpdate {
    RecordKind Kind = RecordKind::Settings;
    std::int16_t Number = 1;
    RecordValues Values;
};
LevelEdit MakeRecordsEdit(const Level& level, const std::vector<RecordUpdate>& updates);

// Moves the items `numbers` of an area kind (entrances, views, zones, path nodes) by (dx, dy)
// pixels, each position stopping at the grid's edges (0 and 512 × 16 - 1 pixels) as objects stop
// at theirs: one inside stays inside, one outside never moves further out.
LevelEdit MakeAreaMoveEdit(const Level& level, ItemKind items, const std::vector<std::int16_t>& numbers,
                           std::int32_t dx, std::int32_t dy);

// Appends new entrances, views or zones at the end of their block (the table following), each
// checked as MakeRecordEdit checks it, its message naming the item by its new number. Refused with
// the reason when the header's block table is not consistent (counts cannot change then).
LevelEdit MakeAddRecordsEdit(const Level& level, ItemKind items, const std::vector<RecordValues>& records,
                             EditKind kind = EditKind::Add);

// Removes the entrances, views, zones or path nodes `numbers` (any order, repeats ignored). Removing
// nodes takes them out of their paths (whose fields follow); a path left without nodes is removed too.
LevelEdit MakeDeleteRecordsEdit(const Level& level, ItemKind items, const std::vector<std::int16_t>& numbers,
                                EditKind kind = EditKind::Delete);

// Inserts a node into the path of node `afterNumber`, right after it (nodes of `nodeKind`:
// PathNode or ProgressPathNode). The node table is rewritten in path order, every path's first-node
// and node-count fields following.
LevelEdit MakeAddNodeEdit(const Level& level, ItemKind nodeKind, std::int16_t afterNumber,
                          const RecordValues& node);

// Appends new paths (of the kind whose nodes are `nodeKind`) with their nodes: the path records at
// the end of the path block, the nodes at the end of the node table, in path order.
LevelEdit MakeAddPathsEdit(const Level& level, ItemKind nodeKind, const std::vector<PathValues>& paths,
                           EditKind kind = EditKind::Add);

// The checks the edits above share, for the edit of whole blocks (MakeAreaBlocksEdit):
// nothing when block `kind`'s size may change by `delta` bytes, else the sentence that says why
// not (the block table, header fields kept at fixed offsets, the sprites' end); and `values`
// written into `record` (a whole record of `kind`), each checked as MakeRecordEdit checks it, its
// message naming `item`.
std::optional<std::string> AreaRecordCountFixedReason(const Level& level, RecordKind kind,
                                                      std::int64_t delta);
void WriteRecordValues(std::vector<std::uint8_t>& record, RecordKind kind, const RecordValues& values,
                       const std::string& item);

// Throws EditError when the header changes of `edit` would change the bytes the level's sprites
// are read from (their records and the FF FF that ends them, from the offset at bytes 48-49), as
// in a header whose sprites run on into another block's records: the edits above refuse such a
// change, so that the sprites stay what the level holds. Moving the sprites whole is no change.
void RefuseSpriteBytesChange(const Level& level, const LevelEdit& edit);

// The path (0-based index in its block) that node `number` belongs to: the first path whose
// first-node and node-count fields span it; nothing for a node no path holds.
std::optional<std::size_t> PathOfNode(const AreaHeader& header, ItemKind nodeKind, std::int16_t number);

}  // namespace tessary
