// The edits of the header's area records: values checked against each field's layout, records set,
// moved, added and removed through the area header's byte changes, and the path blocks' node
// tables rewritten in path order whenever their nodes come or go.
#include "core/edit/AreaEdit.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/rom/Codecs.h"

namespace tessary {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The grid's far edge in pixels.
constexpr std::int64_t MaxPixelPosition = std::int64_t{MaxGridPosition + 1} * PixelsPerUnit - 1;
// The most records of one kind an area holds: their numbers are the edits' and the lists' 16-bit
// ones (a path's first-node and node-count fields would reach further).
constexpr std::size_t MaxRecordCount = 32767;

std::string ItemText(RecordKind kind, std::size_t number) {
    // The settings are one record and are named without a number.
    if (kind == RecordKind::Settings) return std::string(LayoutOf(kind).Name);
    return std::string(LayoutOf(kind).Name) + " " + GroupedDecimalText(number);
}

// "entrances", "path nodes", "area settings".
std::string PluralText(RecordKind kind) {
    std::string text(LayoutOf(kind).Name);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.back() != 's') text += "s";
    return text;
}

std::string HeaderFileText(const Level& level) {
    return level.HeaderName.empty() ? "The level's header file" : "The header file " + level.HeaderName;
}

RecordKind CheckedRecordKind(ItemKind items) {
    const std::optional<RecordKind> kind = RecordKindOf(items);
    if (!kind) throw EditError("Objects and sprites are not records of the area's blocks.");
    return *kind;
}

bool IsNodeKind(RecordKind kind) {
    return kind == RecordKind::PathNode || kind == RecordKind::ProgressPathNode;
}

bool IsPathKind(RecordKind kind) {
    return kind == RecordKind::Path || kind == RecordKind::ProgressPath;
}

// The 0-based index of record `number` of `kind`, or EditError when the area has no such record.
std::size_t CheckRecordNumber(const Level& level, RecordKind kind, std::int16_t number) {
    const AreaHeader& header = level.HeaderBytes;
    if (!HoldsAreaRecords(header)) {
        throw EditError(HeaderFileText(level) +
                        " has no block table that can be read: " + AreaRecordsFault(header).value_or("") +
                        "; its " + PluralText(kind) + " cannot be edited.");
    }
    const std::size_t count = AreaRecordCount(header, kind);
    if (number < 1 || static_cast<std::size_t>(number) > count) {
        throw EditError(ItemText(kind, static_cast<std::size_t>(std::max<std::int16_t>(number, 0))) +
                        " does not exist: the area has " + GroupedDecimalText(count) + " " +
                        PluralText(kind) + ".");
    }
    return static_cast<std::size_t>(number - 1);
}

// Nothing when block `kind`'s record count may change by `delta` bytes, else the sentence that
// says why not: the table must be consistent, header fields kept at fixed offsets must not lie
// in or after the block (they would not follow the bytes that move), and the sprites must still
// end within the header file's first MaxSpriteBlockEnd bytes.
std::optional<std::string> RecordCountFixedReason(const Level& level, RecordKind kind, std::int64_t delta) {
    const AreaHeader& header = level.HeaderBytes;
    const std::string why = HeaderFileText(level) + " has no block table that can be resized: ";
    const std::string notChanged =
        "; its " + PluralText(kind) + " can be moved and edited but not added or removed.";
    if (auto fault = AreaRecordsFault(header)) return why + *fault + notChanged;
    const HeaderBlock block = header.Block(LayoutOf(kind).Block);
    // An empty block may lie anywhere, even inside another block's bytes, which its new records
    // would split.
    for (std::size_t k = 0; k < HeaderBlockCount; ++k) {
        const HeaderBlock other = header.Block(k);
        if (other.Size > 0 && other.Offset < block.Offset && block.Offset < other.Offset + other.Size) {
            return why + "block " + GroupedDecimalText(LayoutOf(kind).Block) + " starts at byte " +
                   GroupedDecimalText(block.Offset) + ", inside block " + GroupedDecimalText(k) + notChanged;
        }
    }
    if (!header.HasGameLayout()) {
        for (const HeaderFieldDef& def : HeaderFieldDefs) {
            for (std::size_t copy = 0; copy < def.WriteCount; ++copy) {
                if (def.WriteOffsets[copy] + 2 > block.Offset) {
                    return why + "the header field " + std::string(def.Key) + " at byte " +
                           GroupedDecimalText(def.WriteOffsets[copy]) + " lies in or after block " +
                           GroupedDecimalText(LayoutOf(kind).Block) + notChanged;
                }
            }
        }
    }
    const std::size_t spriteOffset = header.SpriteBlockOffset();
    if (delta > 0 && block.Offset <= spriteOffset) {
        const std::size_t spriteEnd = spriteOffset + static_cast<std::size_t>(delta) +
                                      level.LevelSprites.size() * SpriteRecordSize + SpriteEndRecordSize;
        if (spriteEnd > MaxSpriteBlockEnd) {
            return "A level's sprites and their end record lie within the first " +
                   GroupedDecimalText(MaxSpriteBlockEnd) + " bytes of its header file; the new " +
                   PluralText(kind) + " would end them at byte " + GroupedDecimalText(spriteEnd) + ".";
        }
    }
    return std::nullopt;
}

// EditError when an edit would leave `count` records of `kind`, more than MaxRecordCount.
void RefuseTooMany(RecordKind kind, std::size_t count) {
    if (count <= MaxRecordCount) return;
    throw EditError("An area holds at most " + GroupedDecimalText(MaxRecordCount) + " " + PluralText(kind) +
                    "; this would make " + GroupedDecimalText(count) + ".");
}

void RefuseFixedRecordCount(const Level& level, RecordKind kind, std::int64_t delta) {
    if (auto reason = RecordCountFixedReason(level, kind, delta)) throw EditError(*reason);
}

// "Background 2" for element 1 of an array field, the label itself for a single one.
std::string FieldText(const RecordField& field, std::size_t element) {
    if (field.Count == 1) return std::string(field.Label);
    return std::string(field.Label) + " " + GroupedDecimalText(element + 1);
}

// The EditField a record's field is blamed as, where one names it.
EditField EditFieldOfKey(std::string_view key) {
    if (key == "x") return EditField::X;
    if (key == "y") return EditField::Y;
    if (key == "width") return EditField::Width;
    if (key == "height") return EditField::Height;
    if (key == "type") return EditField::Type;
    return EditField::None;
}

// `values` written into `record` (a record of `kind`), each checked, named as `item`.
void WriteValues(Bytes& record, RecordKind kind, const RecordValues& values, const std::string& item) {
    for (const RecordFieldValue& value : values.Fields) {
        const RecordField* field = FindField(kind, value.Key);
        if (field == nullptr) {
            throw EditError(item + ": " + std::string(LayoutOf(kind).Name) + " records have no field \"" +
                            value.Key + "\".");
        }
        const auto fault = [&](const std::string& message) {
            return EditError(message, EditFieldOfKey(value.Key), value.Key, value.Element);
        };
        if (value.Element >= field->Count) {
            throw fault(item + ": " + std::string(field->Label) + " has " + GroupedDecimalText(field->Count) +
                        (field->Count == 1 ? " value" : " values") + ", not a value " +
                        GroupedDecimalText(value.Element + 1) + ".");
        }
        if (IsPathKind(kind) && (value.Key == "firstNode" || value.Key == "nodeCount")) {
            throw fault(item + ": " + std::string(field->Label) +
                        " follows the path's nodes and cannot be set.");
        }
        const std::optional<std::int64_t> stored = StoredValue(*field, value.Value);
        if (!stored) {
            const std::string range = ShownValueText(*field, StoredMin(*field)) + " to " +
                                      ShownValueText(*field, StoredMax(*field));
            throw fault(
                item + ": " + FieldText(*field, value.Element) + " must be " +
                (field->Type == FieldType::Fixed ? "a multiple of 1/4096 from " : "a whole number from ") +
                range + ", not " + DecimalText(value.Value) + ".");
        }
        WriteField(record, *field, *stored, value.Element);
    }
    if (values.Other) {
        const std::size_t count = OtherByteCount(kind);
        if (values.Other->size() != count) {
            throw EditError(item + ": Other bytes must be " + GroupedDecimalText(count) +
                                (count == 1 ? " byte" : " bytes") + ", not " +
                                GroupedDecimalText(values.Other->size()) + ".",
                            EditField::OtherBytes);
        }
        WriteOtherBytes(record, kind, *values.Other);
    }
}

Bytes RecordBytes(const AreaHeader& header, RecordKind kind, std::size_t index) {
    const std::span<const std::uint8_t> record = AreaRecord(header, kind, index);
    return {record.begin(), record.end()};
}

// A position moved by `delta` pixels, stopping at the grid's edges as MovedPosition does for units:
// one inside stays inside, one outside never moves further out.
std::int64_t MovedPixel(std::int64_t position, std::int64_t delta) {
    const std::int64_t low = std::min<std::int64_t>(position, 0);
    const std::int64_t high = std::max<std::int64_t>(position, MaxPixelPosition);
    return std::clamp(position + delta, low, high);
}

std::vector<std::int16_t> Unique(std::vector<std::int16_t> numbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// Applies `changes` to `scratch` and appends them to `into`.
void Take(AreaHeader& scratch, HeaderChanges& into, HeaderChanges changes) {
    scratch.Apply(changes);
    into.insert(into.end(), std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
}

// --- The paths and their nodes ---

// One node of a node table being rebuilt: the number it has now (0 for a new one) and its bytes.
struct PlannedNode {
    std::int16_t Old = 0;
    Bytes Record;
};
// One path: the index it has now in its block (nothing for a new one), its record's bytes, and
// its nodes in order.
struct PlannedPath {
    std::optional<std::size_t> Old;
    Bytes Record;
    std::vector<PlannedNode> Nodes;
};
// The paths of one kind and the nodes no path holds.
struct PathPlan {
    RecordKind PathKind = RecordKind::Path, NodeKind = RecordKind::PathNode;
    std::vector<PlannedPath> Paths;
    std::vector<PlannedNode> Unheld;
};

// The paths of the kind whose nodes are `nodeKind`, each with its nodes. Refused with the reason
// when a path's nodes reach beyond the node block or overlap another path's: rewriting the node
// table would change what those paths mean.
PathPlan ReadPaths(const Level& level, RecordKind nodeKind) {
    const AreaHeader& header = level.HeaderBytes;
    PathPlan plan;
    plan.NodeKind = nodeKind;
    plan.PathKind = PathKindOf(nodeKind);
    const std::size_t nodeCount = AreaRecordCount(header, nodeKind);
    const std::size_t pathCount = AreaRecordCount(header, plan.PathKind);
    std::vector<std::size_t> holder(nodeCount, pathCount);
    for (std::size_t p = 0; p < pathCount; ++p) {
        PlannedPath path;
        path.Old = p;
        path.Record = RecordBytes(header, plan.PathKind, p);
        const AreaPath fields = DecodePath(path.Record);
        const std::string item = ItemText(plan.PathKind, p + 1);
        if (std::size_t{fields.FirstNode} + fields.NodeCount > nodeCount) {
            throw EditError(item + ": its " + GroupedDecimalText(fields.NodeCount) + " nodes from node " +
                            GroupedDecimalText(std::size_t{fields.FirstNode} + 1) + " reach beyond the " +
                            GroupedDecimalText(nodeCount) + " " + PluralText(nodeKind) +
                            ", so the paths' nodes cannot be added or removed.");
        }
        for (std::size_t n = fields.FirstNode; n < std::size_t{fields.FirstNode} + fields.NodeCount; ++n) {
            if (holder[n] != pathCount) {
                throw EditError(item + ": its nodes share " + ItemText(nodeKind, n + 1) + " with " +
                                ItemText(plan.PathKind, holder[n] + 1) +
                                ", so the paths' nodes cannot be added or removed.");
            }
            holder[n] = p;
            path.Nodes.push_back({static_cast<std::int16_t>(n + 1), RecordBytes(header, nodeKind, n)});
        }
        plan.Paths.push_back(std::move(path));
    }
    for (std::size_t n = 0; n < nodeCount; ++n) {
        if (holder[n] == pathCount)
            plan.Unheld.push_back({static_cast<std::int16_t>(n + 1), RecordBytes(header, nodeKind, n)});
    }
    return plan;
}

// The nodes in the order the rewritten table holds them: every path's in path order, then the
// nodes no path holds (kept, in their old order, after the paths' nodes, so that nothing a file
// holds is lost).
std::vector<const PlannedNode*> NodeOrder(const PathPlan& plan) {
    std::vector<const PlannedNode*> order;
    for (const PlannedPath& path : plan.Paths) {
        for (const PlannedNode& node : path.Nodes) order.push_back(&node);
    }
    for (const PlannedNode& node : plan.Unheld) order.push_back(&node);
    return order;
}

// The edit that makes the area's paths and node table what `plan` says: paths that are no longer
// in the plan removed, new ones appended, every path's first-node and node-count fields set, the
// node table written in NodeOrder. Renumbered maps the old nodes to their new numbers.
void RewritePaths(LevelEdit& edit, const Level& level, const PathPlan& plan) {
    const AreaHeader& header = level.HeaderBytes;
    const RecordLayout& pathLayout = LayoutOf(plan.PathKind);
    const RecordLayout& nodeLayout = LayoutOf(plan.NodeKind);
    const std::size_t oldPaths = AreaRecordCount(header, plan.PathKind);
    const std::size_t oldNodes = AreaRecordCount(header, plan.NodeKind);
    const std::vector<const PlannedNode*> order = NodeOrder(plan);
    RefuseTooMany(plan.NodeKind, order.size());
    std::size_t keptPaths = 0;
    for (const PlannedPath& path : plan.Paths) keptPaths += path.Old ? 1 : 0;
    const auto pathDelta = static_cast<std::int64_t>((plan.Paths.size() - keptPaths) * pathLayout.Size) -
                           static_cast<std::int64_t>((oldPaths - keptPaths) * pathLayout.Size);
    const auto nodeDelta = static_cast<std::int64_t>(order.size() * nodeLayout.Size) -
                           static_cast<std::int64_t>(oldNodes * nodeLayout.Size);
    if (nodeDelta != 0) RefuseFixedRecordCount(level, plan.NodeKind, nodeDelta);
    if (pathDelta != 0) RefuseFixedRecordCount(level, plan.PathKind, pathDelta);

    AreaHeader scratch = header;
    // The paths: those gone removed from the last one up, the kept ones' fields set, the new ones
    // appended. The kept paths stay in their order, so that a kept path's new index is its place
    // among the kept ones.
    std::vector<bool> isKept(oldPaths, false);
    for (const PlannedPath& path : plan.Paths) {
        if (path.Old) isKept[*path.Old] = true;
    }
    for (std::size_t p = oldPaths; p-- > 0;) {
        if (!isKept[p])
            Take(scratch, edit.Header, scratch.RemoveRecords(pathLayout.Block, p, 1, pathLayout.Size));
    }
    const RecordField& firstField = *FindField(plan.PathKind, "firstNode");
    const RecordField& countField = *FindField(plan.PathKind, "nodeCount");
    std::size_t first = 0, kept = 0;
    Bytes added;
    for (const PlannedPath& path : plan.Paths) {
        Bytes record = path.Record;
        WriteField(record, firstField, static_cast<std::int64_t>(path.Nodes.empty() ? 0 : first));
        WriteField(record, countField, static_cast<std::int64_t>(path.Nodes.size()));
        first += path.Nodes.size();
        if (path.Old) {
            if (auto change = scratch.RecordChange(pathLayout.Block, kept, record))
                Take(scratch, edit.Header, {*change});
            ++kept;
        } else {
            added.insert(added.end(), record.begin(), record.end());
        }
    }
    if (!added.empty()) {
        Take(scratch, edit.Header, scratch.InsertRecords(pathLayout.Block, kept, pathLayout.Size, added));
    }

    // The node table: the records whose bytes or place change rewritten. When only the count
    // changes behind an unchanged front, only the records from the first difference on are.
    Bytes nodes;
    nodes.reserve(order.size() * nodeLayout.Size);
    for (const PlannedNode* node : order) nodes.insert(nodes.end(), node->Record.begin(), node->Record.end());
    std::size_t same = 0;
    while (same < order.size() && same < oldNodes &&
           order[same]->Old == static_cast<std::int16_t>(same + 1) &&
           std::equal(order[same]->Record.begin(), order[same]->Record.end(),
                      AreaRecord(scratch, plan.NodeKind, same).begin())) {
        ++same;
    }
    if (same < oldNodes) {
        Take(scratch, edit.Header,
             scratch.RemoveRecords(nodeLayout.Block, same, oldNodes - same, nodeLayout.Size));
    }
    if (same < order.size()) {
        Take(scratch, edit.Header,
             scratch.InsertRecords(nodeLayout.Block, same, nodeLayout.Size,
                                   std::span(nodes).subspan(same * nodeLayout.Size)));
    }

    edit.Renumbered.assign(oldNodes, 0);
    for (std::size_t n = 0; n < order.size(); ++n) {
        if (order[n]->Old != 0)
            edit.Renumbered[static_cast<std::size_t>(order[n]->Old - 1)] = static_cast<std::int16_t>(n + 1);
    }
    edit.RecordCountAfter = order.size();
    // Every node where it was: the numbers stay, and the edit says so by renumbering nothing.
    bool isSame = order.size() == oldNodes;
    for (std::size_t n = 0; isSame && n < order.size(); ++n)
        isSame = order[n]->Old == static_cast<std::int16_t>(n + 1);
    if (isSame) {
        edit.Renumbered.clear();
        edit.RecordCountAfter = 0;
    }
}

// A new record of `kind` with `values` written in, named as `item`.
Bytes NewRecord(RecordKind kind, const RecordValues& values, const std::string& item) {
    Bytes record(LayoutOf(kind).Size, 0);
    WriteValues(record, kind, values, item);
    return record;
}

LevelEdit NewAreaEdit(EditKind kind, std::optional<ItemKind> items, RecordKind records) {
    LevelEdit edit;
    edit.Kind = kind;
    edit.Items = items.value_or(ItemKind::Object);
    edit.Records = records;
    return edit;
}

}  // namespace

LevelEdit MakeRecordEdit(const Level& level, RecordKind kind, std::int16_t number, const RecordValues& values,
                         EditKind editKind, std::uint64_t mergeKey) {
    const std::size_t index = CheckRecordNumber(level, kind, number);
    const std::optional<ItemKind> items = ItemKindOf(kind);
    // The settings, cameras and background records are the Area Settings dialog's.
    const bool isSettings = kind == RecordKind::Settings || kind == RecordKind::Camera ||
                            kind == RecordKind::Background || kind == RecordKind::TilesetScreen ||
                            kind == RecordKind::Foreground;
    LevelEdit edit = NewAreaEdit(
        isSettings && editKind == EditKind::EditItem ? EditKind::EditSettings : editKind, items, kind);
    edit.MergeKey = mergeKey;
    Bytes record = RecordBytes(level.HeaderBytes, kind, index);
    WriteValues(record, kind, values, ItemText(kind, index + 1));
    const RecordLayout& layout = LayoutOf(kind);
    if (auto change = level.HeaderBytes.RecordChange(layout.Block, index, record))
        edit.Header.push_back(*change);
    RefuseSpriteBytesChange(level, edit);
    return edit;
}

LevelEdit MakeRecordsEdit(const Level& level, const std::vector<RecordUpdate>& updates) {
    LevelEdit edit = NewAreaEdit(EditKind::EditSettings, std::nullopt,
                                 updates.empty() ? RecordKind::Settings : updates.front().Kind);
    // Each update is made against the header as the ones before left it, so that two updates of
    // one record both hold.
    AreaHeader scratch = level.HeaderBytes;
    for (const RecordUpdate& update : updates) {
        const std::size_t index = CheckRecordNumber(level, update.Kind, update.Number);
        Bytes record = RecordBytes(scratch, update.Kind, index);
        WriteValues(record, update.Kind, update.Values, ItemText(update.Kind, index + 1));
        if (auto change = scratch.RecordChange(LayoutOf(update.Kind).Block, index, record)) {
            Take(scratch, edit.Header, {*change});
        }
    }
    RefuseSpriteBytesChange(level, edit);
    return edit;
}

LevelEdit MakeAreaMoveEdit(const Level& level, ItemKind items, const std::vector<std::int16_t>& numbers,
                           std::int32_t dx, std::int32_t dy) {
    const RecordKind kind = CheckedRecordKind(items);
    LevelEdit edit = NewAreaEdit(EditKind::Move, items, kind);
    const RecordField& x = *FindField(kind, "x");
    const RecordField& y = *FindField(kind, "y");
    const RecordLayout& layout = LayoutOf(kind);
    for (const std::int16_t number : Unique(numbers)) {
        const std::size_t index = CheckRecordNumber(level, kind, number);
        Bytes record = RecordBytes(level.HeaderBytes, kind, index);
        // The grid's edges lie within every position field's range, so the moved value fits.
        WriteField(record, x, MovedPixel(ReadField(record, x), dx));
        WriteField(record, y, MovedPixel(ReadField(record, y), dy));
        if (auto change = level.HeaderBytes.RecordChange(layout.Block, index, record))
            edit.Header.push_back(*change);
    }
    RefuseSpriteBytesChange(level, edit);
    return edit;
}

LevelEdit MakeAddRecordsEdit(const Level& level, ItemKind items, const std::vector<RecordValues>& records,
                             EditKind kind) {
    const RecordKind recordKind = CheckedRecordKind(items);
    if (IsNodeKind(recordKind)) {
        throw EditError("Nodes are added to a path: after one of its nodes, or with a new path.");
    }
    LevelEdit edit = NewAreaEdit(kind, items, recordKind);
    if (records.empty()) return edit;
    const RecordLayout& layout = LayoutOf(recordKind);
    const std::size_t count = AreaRecordCount(level.HeaderBytes, recordKind);
    RefuseTooMany(recordKind, count + records.size());
    RefuseFixedRecordCount(level, recordKind, static_cast<std::int64_t>(records.size() * layout.Size));
    Bytes bytes;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const Bytes record = NewRecord(recordKind, records[r], ItemText(recordKind, count + r + 1));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    edit.Header = level.HeaderBytes.InsertRecords(layout.Block, count, layout.Size, bytes);
    edit.Renumbered.resize(count);
    for (std::size_t n = 0; n < count; ++n) edit.Renumbered[n] = static_cast<std::int16_t>(n + 1);
    edit.RecordCountAfter = count + records.size();
    edit.AddedOrRemoved = records.size();
    RefuseSpriteBytesChange(level, edit);
    return edit;
}

LevelEdit MakeDeleteRecordsEdit(const Level& level, ItemKind items, const std::vector<std::int16_t>& numbers,
                                EditKind kind) {
    const RecordKind recordKind = CheckedRecordKind(items);
    LevelEdit edit = NewAreaEdit(kind, items, recordKind);
    const std::vector<std::int16_t> unique = Unique(numbers);
    for (const std::int16_t number : unique) CheckRecordNumber(level, recordKind, number);
    if (unique.empty()) return edit;
    edit.AddedOrRemoved = unique.size();

    if (IsNodeKind(recordKind)) {
        PathPlan plan = ReadPaths(level, recordKind);
        const auto isGone = [&](const PlannedNode& node) {
            return std::binary_search(unique.begin(), unique.end(), node.Old);
        };
        for (PlannedPath& path : plan.Paths) std::erase_if(path.Nodes, isGone);
        std::erase_if(plan.Unheld, isGone);
        // A path whose every node went goes with them; one that had none stays.
        std::erase_if(plan.Paths, [&](const PlannedPath& path) {
            if (!path.Nodes.empty() || !path.Old) return false;
            const AreaPath fields = DecodePath(path.Record);
            return fields.NodeCount > 0;
        });
        RewritePaths(edit, level, plan);
        RefuseSpriteBytesChange(level, edit);
        return edit;
    }

    const RecordLayout& layout = LayoutOf(recordKind);
    RefuseFixedRecordCount(level, recordKind, -static_cast<std::int64_t>(unique.size() * layout.Size));
    const std::size_t count = AreaRecordCount(level.HeaderBytes, recordKind);
    AreaHeader scratch = level.HeaderBytes;
    // From the last one up, so that each index is the record's own when it goes.
    for (auto number = unique.rbegin(); number != unique.rend(); ++number) {
        Take(scratch, edit.Header,
             scratch.RemoveRecords(layout.Block, static_cast<std::size_t>(*number - 1), 1, layout.Size));
    }
    edit.Renumbered.assign(count, 0);
    std::int16_t now = 0;
    for (std::size_t n = 0; n < count; ++n) {
        if (!std::binary_search(unique.begin(), unique.end(), static_cast<std::int16_t>(n + 1))) {
            edit.Renumbered[n] = ++now;
        }
    }
    edit.RecordCountAfter = count - unique.size();
    RefuseSpriteBytesChange(level, edit);
    return edit;
}

LevelEdit MakeAddNodeEdit(const Level& level, ItemKind nodeKind, std::int16_t afterNumber,
                          const RecordValues& node) {
    const RecordKind kind = CheckedRecordKind(nodeKind);
    if (!IsNodeKind(kind)) throw EditError("Only path nodes are added after a node of their path.");
    CheckRecordNumber(level, kind, afterNumber);
    const std::optional<std::size_t> path = PathOfNode(level.HeaderBytes, nodeKind, afterNumber);
    if (!path) {
        throw EditError(ItemText(kind, static_cast<std::size_t>(afterNumber)) +
                        " belongs to no path, so no node can be added after it.");
    }
    PathPlan plan = ReadPaths(level, kind);
    std::vector<PlannedNode>& nodes = plan.Paths[*path].Nodes;
    const auto after =
        std::find_if(nodes.begin(), nodes.end(), [&](const PlannedNode& n) { return n.Old == afterNumber; });
    // Its number: the place the rewritten table gives it, right behind the node it follows.
    std::size_t number = static_cast<std::size_t>(after - nodes.begin()) + 2;
    for (std::size_t p = 0; p < *path; ++p) number += plan.Paths[p].Nodes.size();
    nodes.insert(after + 1, PlannedNode{0, NewRecord(kind, node, ItemText(kind, number))});

    LevelEdit edit = NewAreaEdit(EditKind::Add, nodeKind, kind);
    edit.AddedOrRemoved = 1;
    RewritePaths(edit, level, plan);
    RefuseSpriteBytesChange(level, edit);
    return edit;
}

LevelEdit MakeAddPathsEdit(const Level& level, ItemKind nodeKind, const std::vector<PathValues>& paths,
                           EditKind kind) {
    const RecordKind recordKind = CheckedRecordKind(nodeKind);
    if (!IsNodeKind(recordKind)) throw EditError("Paths are added with the nodes of their kind.");
    LevelEdit edit = NewAreaEdit(kind, nodeKind, PathKindOf(recordKind));
    if (paths.empty()) return edit;
    if (!HoldsAreaRecords(level.HeaderBytes)) {
        throw EditError(*RecordCountFixedReason(level, PathKindOf(recordKind), 0));
    }
    PathPlan plan = ReadPaths(level, recordKind);
    // The new paths' nodes follow the existing paths' nodes (and go in front of any node no path
    // holds, as every rewrite keeps those last).
    std::size_t number = 0;
    for (const PlannedPath& path : plan.Paths) number += path.Nodes.size();
    for (const PathValues& values : paths) {
        PlannedPath path;
        path.Record = NewRecord(plan.PathKind, values.Path, ItemText(plan.PathKind, plan.Paths.size() + 1));
        for (const RecordValues& node : values.Nodes) {
            path.Nodes.push_back({0, NewRecord(recordKind, node, ItemText(recordKind, ++number))});
        }
        plan.Paths.push_back(std::move(path));
    }
    edit.AddedOrRemoved = paths.size();
    RewritePaths(edit, level, plan);
    RefuseSpriteBytesChange(level, edit);
    return edit;
}

std::optional<std::size_t> PathOfNode(const AreaHeader& header, ItemKind nodeKind, std::int16_t number) {
    const std::optional<RecordKind> kind = RecordKindOf(nodeKind);
    if (!kind || !IsNodeKind(*kind) || number < 1) return std::nullopt;
    const RecordKind pathKind = PathKindOf(*kind);
    const auto index = static_cast<std::size_t>(number - 1);
    const std::size_t count = AreaRecordCount(header, pathKind);
    for (std::size_t p = 0; p < count; ++p) {
        const AreaPath path = DecodePath(AreaRecord(header, pathKind, p));
        if (index >= path.FirstNode && index < std::size_t{path.FirstNode} + path.NodeCount) return p;
    }
    return std::nullopt;
}

void RefuseSpriteBytesChange(const Level& level, const LevelEdit& edit) {
    if (edit.Header.empty()) return;
    const AreaHeader& header = level.HeaderBytes;
    // The records and the first two bytes of the end record: what the loader reads.
    const std::size_t length = level.LevelSprites.size() * SpriteRecordSize + 2;
    const std::size_t from = header.SpriteBlockOffset();
    // A level whose sprites these bytes do not hold has none to keep.
    if (from + length > header.Size()) return;
    AreaHeader after = header;
    after.Apply(edit.Header);
    const std::size_t to = after.SpriteBlockOffset();
    const std::vector<std::uint8_t>& a = header.Bytes();
    const std::vector<std::uint8_t>& b = after.Bytes();
    if (to + length <= b.size() && std::equal(a.begin() + static_cast<std::ptrdiff_t>(from),
                                              a.begin() + static_cast<std::ptrdiff_t>(from + length),
                                              b.begin() + static_cast<std::ptrdiff_t>(to))) {
        return;
    }
    throw EditError(HeaderFileText(level) + " holds sprites whose records, from byte " +
                    GroupedDecimalText(from) +
                    " to their end record, run on into the area's other records; " +
                    "this change would change the sprites.");
}

std::optional<std::string> AreaRecordCountFixedReason(const Level& level, RecordKind kind,
                                                      std::int64_t delta) {
    return RecordCountFixedReason(level, kind, delta);
}

void WriteRecordValues(std::vector<std::uint8_t>& record, RecordKind kind, const RecordValues& values,
                       const std::string& item) {
    WriteValues(record, kind, values, item);
}

}  // namespace tessary
