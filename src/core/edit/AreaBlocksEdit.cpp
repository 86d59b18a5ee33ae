// Replacing whole blocks of the area's records: the header changes made block by block on a copy
// of the header, so that each change is made against the bytes the earlier ones left.
#include "core/edit/AreaBlocksEdit.h"

#include <algorithm>
#include <stdexcept>

#include "core/rom/Codecs.h"

namespace tessary {

namespace {

std::string Place(std::string_view key, std::size_t index) {
    return std::string(key) + "[" + DecimalText(static_cast<std::int64_t>(index)) + "]";
}

std::string HeaderFileText(const Level& level) {
    return level.HeaderName.empty() ? "The level's header file" : "The header file " + level.HeaderName;
}

// The kinds whose blocks hold plain records, in block order.
constexpr RecordKind ListKinds[] = {RecordKind::Camera,     RecordKind::Background, RecordKind::TilesetScreen,
                                    RecordKind::Foreground, RecordKind::Entrance,   RecordKind::View,
                                    RecordKind::Zone,       RecordKind::SpriteSet};

// The level being changed: every header change is applied to the copy as it is made and kept in
// order, so that each is made against the bytes the earlier ones left.
struct Rewrite {
    Level Trial;
    HeaderChanges Changes;

    void Add(HeaderChanges changes) {
        for (HeaderBytesChange& change : changes) {
            Trial.HeaderBytes.Apply(change);
            Changes.push_back(std::move(change));
        }
    }

    // The block of `kind` rewritten as `records` (whole records, back to back): the records both
    // hold overwritten where they differ, then the surplus removed or the extra ones appended,
    // where the header lets the block change its size.
    void ReplaceBlock(RecordKind kind, const std::vector<std::uint8_t>& records) {
        const AreaHeader& header = Trial.HeaderBytes;
        const RecordLayout& layout = LayoutOf(kind);
        const std::size_t have = AreaRecordCount(header, kind);
        const std::size_t want = records.size() / layout.Size;
        if (want != have) {
            const auto delta = (static_cast<std::int64_t>(want) - static_cast<std::int64_t>(have)) *
                               static_cast<std::int64_t>(layout.Size);
            if (auto reason = AreaRecordCountFixedReason(Trial, kind, delta)) {
                throw EditError(std::string(layout.JsonKey) + ": " + *reason);
            }
        }
        for (std::size_t n = 0; n < std::min(have, want); ++n) {
            const std::span<const std::uint8_t> record(records.data() + n * layout.Size, layout.Size);
            if (auto change = header.RecordChange(layout.Block, n, record)) Add({std::move(*change)});
        }
        if (want < have) {
            Add(header.RemoveRecords(layout.Block, want, have - want, layout.Size));
        } else if (want > have) {
            const std::span<const std::uint8_t> extra(records.data() + have * layout.Size,
                                                      (want - have) * layout.Size);
            Add(header.InsertRecords(layout.Block, have, layout.Size, extra));
        }
    }
};

// Record `index` of `kind` as it stands, or empty beyond the block's records.
std::span<const std::uint8_t> BaseRecord(const AreaHeader& header, RecordKind kind, std::size_t index) {
    if (index >= AreaRecordCount(header, kind)) return {};
    return AreaRecord(header, kind, index);
}

std::vector<std::uint8_t> ListBytes(const AreaHeader& header, RecordKind kind,
                                    const std::vector<RecordValues>& records) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(records.size() * LayoutOf(kind).Size);
    for (std::size_t n = 0; n < records.size(); ++n) {
        const std::vector<std::uint8_t> record = CheckedRecordBytes(
            BaseRecord(header, kind, n), kind, records[n], Place(LayoutOf(kind).JsonKey, n));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// The path block and the node block of `paths`, the nodes in path order.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> PathBytes(
    const AreaHeader& header, RecordKind pathKind, const std::vector<PathValues>& paths) {
    const RecordKind nodeKind = NodeKindOf(pathKind);
    const RecordLayout& pathLayout = LayoutOf(pathKind);
    const RecordField& firstField = *FindField(pathKind, "firstNode");
    const RecordField& countField = *FindField(pathKind, "nodeCount");
    std::vector<std::uint8_t> pathBytes, nodeBytes;
    std::size_t nodeCount = 0;
    for (std::size_t p = 0; p < paths.size(); ++p) {
        const std::string place = Place(pathLayout.JsonKey, p);
        std::vector<std::uint8_t> record =
            CheckedRecordBytes(BaseRecord(header, pathKind, p), pathKind, paths[p].Path, place);
        const std::size_t first = nodeCount;
        for (std::size_t n = 0; n < paths[p].Nodes.size(); ++n) {
            const std::vector<std::uint8_t> node =
                CheckedRecordBytes(BaseRecord(header, nodeKind, nodeCount), nodeKind, paths[p].Nodes[n],
                                   place + ".nodes[" + DecimalText(static_cast<std::int64_t>(n)) + "]");
            nodeBytes.insert(nodeBytes.end(), node.begin(), node.end());
            ++nodeCount;
        }
        // Both fields are 16 bits: the nodes of all paths together must be numbered within them.
        if (nodeCount > static_cast<std::size_t>(StoredMax(countField))) {
            throw EditError(place + ": the " + std::string(pathLayout.JsonKey) + " hold more than " +
                            GroupedDecimalText(static_cast<std::uint64_t>(StoredMax(countField))) +
                            " nodes together, more than their first-node and node-count fields can number.");
        }
        WriteField(record, firstField, static_cast<std::int64_t>(first));
        WriteField(record, countField, static_cast<std::int64_t>(nodeCount - first));
        pathBytes.insert(pathBytes.end(), record.begin(), record.end());
    }
    return {std::move(pathBytes), std::move(nodeBytes)};
}

}  // namespace

bool AreaBlocks::IsEmpty() const {
    return !Settings && !Paths && !ProgressPaths &&
           std::none_of(Records.begin(), Records.end(),
                        [](const auto& records) { return records.has_value(); });
}

std::vector<std::uint8_t> CheckedRecordBytes(std::span<const std::uint8_t> base, RecordKind kind,
                                             const RecordValues& values, const std::string& place) {
    std::vector<std::uint8_t> bytes(LayoutOf(kind).Size, 0);
    if (base.size() == bytes.size()) std::copy(base.begin(), base.end(), bytes.begin());
    WriteRecordValues(bytes, kind, values, place);
    return bytes;
}

LevelEdit MakeAreaBlocksEdit(const Level& level, const AreaBlocks& blocks) {
    LevelEdit edit;
    edit.Kind = EditKind::Import;
    if (blocks.IsEmpty()) return edit;
    const AreaHeader& header = level.HeaderBytes;
    if (const std::optional<std::string> fault = AreaRecordsFault(header)) {
        throw EditError(HeaderFileText(level) + " has no consistent block table (" + *fault +
                        "), so its area records cannot be replaced.");
    }

    // Every value is checked against the header as it stands before anything changes.
    Rewrite rewrite{level, {}};
    if (blocks.Settings) {
        if (AreaRecordCount(header, RecordKind::Settings) == 0) {
            throw EditError("settings: " + HeaderFileText(level) + " holds no settings record (block 0 has " +
                            GroupedDecimalText(header.Block(0).Size) + " bytes).");
        }
        // The named fields given; the other bytes and the fields not given stay.
        RecordValues values = *blocks.Settings;
        values.Other.reset();
        // Only record 0 is given: a settings block of more records keeps the others.
        const std::vector<std::uint8_t> record = CheckedRecordBytes(
            AreaRecord(header, RecordKind::Settings, 0), RecordKind::Settings, values, "settings");
        if (auto change = rewrite.Trial.HeaderBytes.RecordChange(0, 0, record))
            rewrite.Add({std::move(*change)});
    }
    for (const RecordKind kind : ListKinds) {
        const auto& records = blocks.Records[static_cast<std::size_t>(kind)];
        if (!records) continue;
        if (kind == RecordKind::SpriteSet) {
            // The path blocks lie before block 13: they are rewritten first, in block order.
            continue;
        }
        rewrite.ReplaceBlock(kind, ListBytes(header, kind, *records));
    }
    // Blocks 9 (progress paths) and 10 (paths), then their node blocks 11 and 12.
    std::optional<std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>>> progress, movement;
    if (blocks.ProgressPaths) progress = PathBytes(header, RecordKind::ProgressPath, *blocks.ProgressPaths);
    if (blocks.Paths) movement = PathBytes(header, RecordKind::Path, *blocks.Paths);
    if (progress) rewrite.ReplaceBlock(RecordKind::ProgressPath, progress->first);
    if (movement) rewrite.ReplaceBlock(RecordKind::Path, movement->first);
    if (movement) rewrite.ReplaceBlock(RecordKind::PathNode, movement->second);
    if (progress) rewrite.ReplaceBlock(RecordKind::ProgressPathNode, progress->second);
    if (const auto& sets = blocks.Records[static_cast<std::size_t>(RecordKind::SpriteSet)]) {
        rewrite.ReplaceBlock(RecordKind::SpriteSet, ListBytes(header, RecordKind::SpriteSet, *sets));
    }
    edit.Header = std::move(rewrite.Changes);
    RefuseSpriteBytesChange(level, edit);
    return edit;
}

}  // namespace tessary
