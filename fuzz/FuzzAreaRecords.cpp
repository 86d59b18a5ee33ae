// libFuzzer target for the area's records end to end: an area's object file and header file are
// parsed, and a loaded area has every kind of record read and decoded, its list captions made, its
// checks run (with a ROM that holds other areas of the level), its layers drawn at two zooms, its
// hit tests and handles asked, and a few record edits chosen by the input each applied and
// reverted: reverting must give back the very level, header bytes included, and every edited
// header must still load as a level with the same sprites.
//
// Input: two bytes (little-endian) give the object file's length and two more the header file's,
// each clamped to what follows; those bytes are the two files, and the rest chooses the views,
// points and edits.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/edit/AreaBlocksEdit.h"
#include "core/edit/AreaEdit.h"
#include "core/edit/LevelEdit.h"
#include "core/edit/RecordJson.h"
#include "core/level/AreaChecks.h"
#include "core/level/AreaRecords.h"
#include "core/level/ItemCaptions.h"
#include "core/level/Level.h"
#include "core/view/LevelView.h"
#include "support/AreaRecordsBuilder.h"

namespace {

using namespace tessary;
using fuzz::Check;

const Definitions& FuzzDefinitions() {
    static const Definitions defs = Definitions::Parse(
        "[0]\n0=Ground\n0colour=10\n[sprites]\n0=Goomba\n94=Koopa\n", "/nonexistent-tessary-fuzz/objdef.ini");
    return defs;
}

// The ROM the checks look up the level's other areas in: area 1 is the fuzzed one (its object
// file at RomFiles index 1), area 2 a clean area with entrances 0 and 5, area 3 a header file that
// cannot be read as one.
const Rom& FuzzRom() {
    static const Rom rom = [] {
        testing::AreaRecordsBuilder second = testing::CleanArea();
        second.Add(RecordKind::Entrance, {{"x", 64}, {"y", 48}, {"id", 5}, {"type", 3}});
        return fuzz::RomOfFiles({{"A01_1_bgdat.bin", {0xFF, 0xFF}},
                                 {"A01_1.bin", {}},
                                 {"A01_2_bgdat.bin", {0xFF, 0xFF}},
                                 {"A01_2.bin", second.HeaderFile()},
                                 {"A01_3_bgdat.bin", {0xFF, 0xFF}},
                                 {"A01_3.bin", {1, 2, 3}}});
    }();
    return rom;
}

const Graphics& FuzzGraphics() {
    static const Graphics gfx;
    return gfx;
}

// The input's bytes that choose what to do; zeros once they run out.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
    bool Done() const { return at_ >= size_; }

    // An item number: mostly 1 to one past the count, sometimes any 16-bit number.
    std::int16_t Number(std::size_t count) {
        const std::uint8_t pick = Byte();
        if (pick < 224) return static_cast<std::int16_t>(pick % (count + 2));
        return static_cast<std::int16_t>(Word());
    }
    // A value as a user or a JSON file may give it: small, 16- or 32-bit, a fraction or far out.
    double Value() {
        switch (Byte() % 8) {
            case 0:
                return Byte();
            case 1:
                return static_cast<std::int16_t>(Word());
            case 2:
                return static_cast<std::int32_t>(Word() | (static_cast<std::uint32_t>(Word()) << 16));
            case 3:
                return static_cast<std::int16_t>(Word()) / 4096.0;
            case 4:
                return Byte() / 3.0;
            case 5:
                return Byte() % 2 == 0 ? 1e300 : -1e300;
            case 6:
                return -static_cast<double>(Byte());
            default:
                return static_cast<double>(Word()) * 65536.0 + Word();
        }
    }
    // A pointer coordinate of a view of `size` pixels, sometimes beyond it.
    double Coordinate(std::int64_t size) {
        const double fraction = Byte() / 255.0;
        return fraction * static_cast<double>(size + 32) - 16.0 + (Byte() % 4) * 0.25;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr std::array<ItemKind, 5> AreaItemKinds = {ItemKind::Entrance, ItemKind::View, ItemKind::Zone,
                                                   ItemKind::PathNode, ItemKind::ProgressPathNode};

std::size_t CountOf(const Level& level, ItemKind kind) {
    return AreaRecordCount(level.HeaderBytes, *RecordKindOf(kind));
}

// Values for a record of `kind`: a few of its fields (or an unknown key) and sometimes other bytes.
RecordValues ValuesOf(Script& script, RecordKind kind) {
    const RecordLayout& layout = LayoutOf(kind);
    RecordValues values;
    const int fields = script.Byte() % 4;
    for (int n = 0; n < fields; ++n) {
        RecordFieldValue value;
        const std::uint8_t pick = script.Byte();
        if (layout.Fields.empty() || pick == 255) {
            value.Key = "noSuchField";
        } else {
            const RecordField& field = layout.Fields[pick % layout.Fields.size()];
            value.Key = std::string(field.Key);
            value.Element = script.Byte() % (field.Count + 1u);
        }
        value.Value = script.Value();
        values.Fields.push_back(value);
    }
    if (script.Byte() % 4 == 0) {
        const std::size_t count = OtherByteCount(kind) + (script.Byte() % 8 == 0 ? 1 : 0);
        values.Other = std::vector<std::uint8_t>(count, script.Byte());
    }
    return values;
}

std::vector<std::int16_t> NumbersOf(Script& script, std::size_t count) {
    std::vector<std::int16_t> numbers;
    const int n = 1 + script.Byte() % 3;
    for (int i = 0; i < n; ++i) numbers.push_back(script.Number(count));
    return numbers;
}

// Every record of every kind read through its layout and decoded; a path's JSON with its nodes.
void ReadEveryRecord(const Level& level) {
    const AreaHeader& header = level.HeaderBytes;
    (void)AreaRecordsFault(header);
    for (RecordKind kind : AllRecordKinds) {
        const std::size_t count = AreaRecordCount(header, kind);
        Check(count == 0 || HoldsAreaRecords(header));
        for (std::size_t index = 0; index < count; ++index) {
            const std::span<const std::uint8_t> record = AreaRecord(header, kind, index);
            Check(record.size() == LayoutOf(kind).Size);
            for (const RecordField& field : LayoutOf(kind).Fields) {
                for (std::size_t element = 0; element < field.Count; ++element) {
                    const std::int64_t stored = ReadField(record, field, element);
                    Check(stored >= StoredMin(field) && stored <= StoredMax(field));
                    Check(StoredValue(field, ShownValue(field, stored)) == stored);
                    (void)ShownValueText(field, stored);
                    (void)ValueName(field, stored);
                }
            }
            // The other bytes written back into the record give the record again.
            std::vector<std::uint8_t> copy(record.begin(), record.end());
            WriteOtherBytes(copy, kind, OtherBytes(record, kind));
            Check(std::equal(copy.begin(), copy.end(), record.begin(), record.end()));
            switch (kind) {
                case RecordKind::Entrance:
                    (void)EntranceTypeText(DecodeEntrance(record).Type);
                    break;
                case RecordKind::View:
                case RecordKind::Zone:
                    (void)DecodeRectangle(record);
                    break;
                case RecordKind::Path:
                case RecordKind::ProgressPath:
                    (void)DecodePath(record);
                    (void)PathJson(header, kind, index).dump();
                    break;
                case RecordKind::PathNode:
                case RecordKind::ProgressPathNode:
                    (void)DecodePathNode(record);
                    break;
                default:
                    break;
            }
            if (kind != RecordKind::Path && kind != RecordKind::ProgressPath)
                (void)RecordJson(record, kind).dump();
        }
        try {
            (void)AreaRecord(header, kind, count);
            Check(false);
        } catch (const std::out_of_range&) {
        }
    }
    for (ItemKind kind : AreaItemKinds) {
        const std::size_t count = CountOf(level, kind);
        for (std::size_t number = 0; number <= count + 1 && number < 40000; ++number)
            (void)PathOfNode(header, kind, static_cast<std::int16_t>(std::min<std::size_t>(number, 32767)));
    }
}

void CheckAndCaption(const Level& level) {
    for (ItemKind kind : AllItemKinds) {
        const std::vector<std::string> captions = GetItemCaptions(level, FuzzDefinitions(), kind);
        if (IsAreaRecordKind(kind)) Check(captions.size() == CountOf(level, kind));
    }
    (void)FindingsText(CheckArea(level));
    (void)FindingsText(CheckArea(level, FuzzRom()));
}

// The layers drawn into a small canvas, hit tests and handles at a few points, in the mode the
// script picks, with a few items selected.
void DrawAndHit(const Level& level, Script& script) {
    ViewState view;
    view.ShowEntrances = view.ShowViews = view.ShowZones = view.ShowPaths = true;
    view.ShowHandles = true;
    const ItemKind mode = AllItemKinds[script.Byte() % AllItemKinds.size()];
    view.CurrentEditor = mode;
    if (IsAreaRecordKind(mode)) {
        // The first and the last item, and one more that the script picks when it is in between.
        const auto count = static_cast<std::int16_t>(std::min<std::size_t>(CountOf(level, mode), 32767));
        std::vector<std::int16_t>& selected = view.SelectedItems[static_cast<std::size_t>(mode)];
        const std::int16_t middle = script.Number(static_cast<std::size_t>(count));
        if (count > 0) selected = {1, middle, count};
        std::erase_if(selected, [count](std::int16_t n) { return n < 1 || n > count; });
        std::sort(selected.begin(), selected.end());
        selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    }
    view.SelectedObjectLine = script.Byte() % 3;
    view.SelectedSpriteLine = script.Byte() % 3;
    for (std::int16_t zoom : {static_cast<std::int16_t>(1 << (script.Byte() % 3)),
                              static_cast<std::int16_t>(4 << (script.Byte() % 3))}) {
        view.ZoomLevel = zoom;
        const std::int64_t size = ViewSize(view);
        Canvas canvas(48, 40, static_cast<std::int64_t>(script.Coordinate(size)),
                      static_cast<std::int64_t>(script.Coordinate(size)));
        RedrawLevel(level, FuzzGraphics(), view, canvas);
        for (int point = 0; point < 3; ++point) {
            const double px = script.Coordinate(size), py = script.Coordinate(size);
            const std::int16_t hit = HitTest(level, view, px, py);
            if (IsAreaRecordKind(mode))
                Check(hit >= 0 && static_cast<std::size_t>(hit) <= CountOf(level, mode));
            for (ItemKind kind : {ItemKind::View, ItemKind::Zone, ItemKind::Object}) {
                const std::int16_t number =
                    script.Number(kind == ItemKind::Object ? level.ObjectCount() : CountOf(level, kind));
                const Handle handle = HandleAt(level, view, kind, number, px, py);
                (void)HandlePixels(level, view, kind, number, handle);
                (void)AreaItemPixels(level, view, kind, number);
            }
        }
    }
}

// One edit the script chooses, or nothing when the edit is refused.
std::optional<LevelEdit> ChooseEdit(const Level& level, Script& script) {
    const std::uint8_t op = script.Byte() % 9;
    const ItemKind items = AreaItemKinds[script.Byte() % AreaItemKinds.size()];
    const ItemKind nodeKind = script.Byte() % 2 == 0 ? ItemKind::PathNode : ItemKind::ProgressPathNode;
    const RecordKind nodeRecords = *RecordKindOf(nodeKind);
    try {
        switch (op) {
            case 0: {
                const std::vector<std::int16_t> numbers = NumbersOf(script, CountOf(level, items));
                const auto dx = static_cast<std::int16_t>(script.Word());
                const auto dy = static_cast<std::int16_t>(script.Word());
                return MakeAreaMoveEdit(level, items, numbers, dx, dy);
            }
            case 1: {
                const ItemKind kind = AreaItemKinds[script.Byte() % 3];
                std::vector<RecordValues> records(1 + script.Byte() % 2);
                for (RecordValues& values : records) values = ValuesOf(script, *RecordKindOf(kind));
                return MakeAddRecordsEdit(level, kind, records);
            }
            case 2:
                return MakeDeleteRecordsEdit(level, items, NumbersOf(script, CountOf(level, items)));
            case 3: {
                const std::int16_t after = script.Number(CountOf(level, nodeKind));
                return MakeAddNodeEdit(level, nodeKind, after, ValuesOf(script, nodeRecords));
            }
            case 4: {
                PathValues path;
                path.Path = ValuesOf(script, PathKindOf(nodeRecords));
                path.Nodes.resize(script.Byte() % 4);
                for (RecordValues& node : path.Nodes) node = ValuesOf(script, nodeRecords);
                return MakeAddPathsEdit(level, nodeKind, {path});
            }
            case 5: {
                const RecordKind kind = AllRecordKinds[script.Byte() % AllRecordKinds.size()];
                const std::int16_t number = script.Number(AreaRecordCount(level.HeaderBytes, kind));
                const EditKind editKind = script.Byte() % 2 == 0 ? EditKind::EditItem : EditKind::Resize;
                return MakeRecordEdit(level, kind, number, ValuesOf(script, kind), editKind);
            }
            case 6: {
                std::vector<RecordUpdate> updates(1 + script.Byte() % 2);
                for (RecordUpdate& update : updates) {
                    update.Kind = AllRecordKinds[script.Byte() % 5];
                    update.Number = script.Number(AreaRecordCount(level.HeaderBytes, update.Kind));
                    update.Values = ValuesOf(script, update.Kind);
                }
                return MakeRecordsEdit(level, updates);
            }
            case 7: {
                // A block replaced with its own records and one more or one fewer, as an import does.
                const RecordKind kind = AllRecordKinds[script.Byte() % AllRecordKinds.size()];
                if (kind == RecordKind::Path || kind == RecordKind::ProgressPath ||
                    kind == RecordKind::PathNode || kind == RecordKind::ProgressPathNode)
                    return std::nullopt;
                std::vector<RecordValues> records;
                for (std::size_t n = 0; n < AreaRecordCount(level.HeaderBytes, kind); ++n)
                    records.push_back(RecordValuesFromJson(
                        RecordJson(AreaRecord(level.HeaderBytes, kind, n), kind), kind, "records"));
                AreaBlocks blocks;
                if (kind == RecordKind::Settings) {
                    blocks.Settings = ValuesOf(script, kind);
                    return MakeAreaBlocksEdit(level, blocks);
                }
                if (script.Byte() % 2 == 0)
                    records.push_back(ValuesOf(script, kind));
                else if (!records.empty())
                    records.pop_back();
                blocks.Records[static_cast<std::size_t>(kind)] = records;
                return MakeAreaBlocksEdit(level, blocks);
            }
            default: {
                // The paths of one kind replaced with their own JSON, one node changed.
                const RecordKind pathKind = PathKindOf(nodeRecords);
                std::vector<PathValues> paths;
                for (std::size_t n = 0; n < AreaRecordCount(level.HeaderBytes, pathKind); ++n)
                    paths.push_back(
                        PathValuesFromJson(PathJson(level.HeaderBytes, pathKind, n), pathKind, "paths"));
                if (!paths.empty() && !paths.front().Nodes.empty())
                    paths.front().Nodes.front() = ValuesOf(script, nodeRecords);
                AreaBlocks blocks;
                (pathKind == RecordKind::Path ? blocks.Paths : blocks.ProgressPaths) = paths;
                return MakeAreaBlocksEdit(level, blocks);
            }
        }
    } catch (const EditError&) {
        return std::nullopt;
    }
}

// An area exported as the JSON gives it and imported whole: nothing changes.
void ImportOwnBlocks(const Level& level) {
    if (!HoldsAreaRecords(level.HeaderBytes)) return;
    AreaBlocks blocks;
    if (AreaRecordCount(level.HeaderBytes, RecordKind::Settings) > 0)
        blocks.Settings = RecordValuesFromJson(
            RecordJson(AreaRecord(level.HeaderBytes, RecordKind::Settings, 0), RecordKind::Settings),
            RecordKind::Settings, "settings");
    for (RecordKind kind :
         {RecordKind::Camera, RecordKind::Background, RecordKind::TilesetScreen, RecordKind::Foreground,
          RecordKind::Entrance, RecordKind::View, RecordKind::Zone, RecordKind::SpriteSet}) {
        std::vector<RecordValues> records;
        for (std::size_t n = 0; n < AreaRecordCount(level.HeaderBytes, kind); ++n)
            records.push_back(RecordValuesFromJson(RecordJson(AreaRecord(level.HeaderBytes, kind, n), kind),
                                                   kind, "records"));
        blocks.Records[static_cast<std::size_t>(kind)] = records;
    }
    try {
        const LevelEdit edit = MakeAreaBlocksEdit(level, blocks);
        Level imported = level;
        ApplyEdit(imported, edit);
        Check(imported.HeaderBytes == level.HeaderBytes);
    } catch (const EditError&) {
        // Refused for a settings block too short for its record, say: nothing to compare.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::size_t rest = size - 4;
    const std::size_t objectSize = std::min<std::size_t>(data[0] | (data[1] << 8), rest);
    rest -= objectSize;
    const std::size_t headerSize = std::min<std::size_t>(data[2] | (data[3] << 8), rest);
    rest -= headerSize;
    const std::uint8_t* objects = data + 4;
    const std::uint8_t* header = objects + objectSize;
    Script script(header + headerSize, rest);

    const std::vector<std::uint8_t> objectFile(objects, objects + objectSize);
    Level level;
    try {
        level = ParseLevel(objectFile, "A01_1_bgdat.bin", {header, headerSize}, "A01_1.bin");
    } catch (const LevelLoadError&) {
        return 0;
    }
    level.ObjectFileIndex = 1;
    level.HeaderFileIndex = 2;
    level.HeaderName = "A01_1.bin";

    ReadEveryRecord(level);
    CheckAndCaption(level);
    DrawAndHit(level, script);
    ImportOwnBlocks(level);

    const Level original = level;
    std::vector<LevelEdit> applied;
    for (int step = 0; step < 6 && !script.Done(); ++step) {
        const std::optional<LevelEdit> edit = ChooseEdit(level, script);
        if (!edit) continue;
        const Level before = level;
        ApplyEdit(level, *edit);
        const Level after = level;
        RevertEdit(level, *edit);
        Check(level == before);
        ApplyEdit(level, *edit);
        Check(level == after);
        applied.push_back(*edit);

        // The edited header still loads as the level it is, and its records read as before.
        const Level reloaded =
            ParseLevel(objectFile, "A01_1_bgdat.bin", level.HeaderBytes.Bytes(), "A01_1.bin");
        Check(reloaded.LevelSprites.size() == level.LevelSprites.size());
        for (std::size_t s = 0; s < level.LevelSprites.size(); ++s) {
            const LevelSprite& a = reloaded.LevelSprites[s];
            const LevelSprite& b = level.LevelSprites[s];
            Check(a.ObjType == b.ObjType && a.X == b.X && a.Y == b.Y && a.OtherBytes == b.OtherBytes);
        }
        if (edit->RecordCountAfter != 0 && edit->Items != ItemKind::Object && edit->Items != ItemKind::Sprite)
            Check(CountOf(level, edit->Items) == edit->RecordCountAfter);
        ReadEveryRecord(level);
        if (script.Byte() % 4 == 0) {
            CheckAndCaption(level);
            DrawAndHit(level, script);
        }
    }
    for (auto edit = applied.rbegin(); edit != applied.rend(); ++edit) RevertEdit(level, *edit);
    Check(level == original);
    Check(level.HeaderBytes.Bytes() == std::vector<std::uint8_t>(header, header + headerSize));
    return 0;
}
