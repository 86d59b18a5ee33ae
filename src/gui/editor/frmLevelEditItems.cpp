// Adding and removing items in the level editor window: New, Delete, Duplicate, the clipboard's
// Cut, Copy and Paste, and the backups folder of the File menu. Each change is one step of the
// level document.
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QUrl>
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <system_error>
#include <utility>

#include "core/edit/AreaEdit.h"
#include "core/edit/ItemJson.h"
#include "core/edit/RecordJson.h"
#include "core/level/AreaRecords.h"
#include "gui/editor/AreaItemPlaces.h"
#include "gui/editor/Backups.h"
#include "gui/editor/LevelViewWidget.h"
#include "gui/editor/SelectionModel.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/CanvasWidget.h"

namespace tessary::editor {

namespace {

constexpr const char* NoBackupsMessage = "No backups have been made yet for this ROM.";
constexpr const char* EmptyClipboardMessage = "The clipboard holds no objects or sprites to paste.";

// A new view or zone: the size of the game's screen, 16 × 12 units.
constexpr double NewRectangleWidth = 16.0 * PixelsPerUnit, NewRectangleHeight = 12.0 * PixelsPerUnit;
// A new path's second node lies this far right of its first.
constexpr double NewPathStep = 4.0 * PixelsPerUnit;

// The clipboard's keys of the area kinds' lists; a path kind's list holds its paths with their
// nodes.
struct ClipboardKind {
    ItemKind Kind;
    const char* Key;
};
constexpr ClipboardKind ClipboardKinds[] = {
    {ItemKind::Entrance, "entrances"},
    {ItemKind::View, "views"},
    {ItemKind::Zone, "zones"},
    {ItemKind::PathNode, "paths"},
    {ItemKind::ProgressPathNode, "progressPaths"},
};

bool IsPathNodeKind(ItemKind kind) {
    return kind == ItemKind::PathNode || kind == ItemKind::ProgressPathNode;
}

// The lowest id (0-255) no record of `records` has, or nothing when all are taken.
std::optional<std::uint8_t> LowestFreeId(const Level& level, RecordKind records) {
    std::array<bool, 256> isTaken{};
    for (std::size_t index = 0; index < AreaRecordCount(level.HeaderBytes, records); ++index)
        isTaken[static_cast<std::size_t>(
            ReadField(AreaRecord(level.HeaderBytes, records, index), records, "id") & 0xFF)] = true;
    for (std::size_t id = 0; id < isTaken.size(); ++id)
        if (!isTaken[id]) return static_cast<std::uint8_t>(id);
    return std::nullopt;
}

// Sets (or adds) a field's value.
void SetValue(RecordValues& values, const std::string& key, double value) {
    for (RecordFieldValue& field : values.Fields) {
        if (field.Key == key && field.Element == 0) {
            field.Value = value;
            return;
        }
    }
    values.Fields.push_back({key, 0, value});
}

std::optional<double> ValueOf(const RecordValues& values, const std::string& key) {
    for (const RecordFieldValue& field : values.Fields)
        if (field.Key == key && field.Element == 0) return field.Value;
    return std::nullopt;
}

// The area items of the clipboard's JSON, by kind: records, or paths with their nodes.
struct AreaClipboard {
    std::vector<std::pair<ItemKind, std::vector<RecordValues>>> Records;
    std::vector<std::pair<ItemKind, std::vector<PathValues>>> Paths;
    bool IsEmpty() const { return Records.empty() && Paths.empty(); }
    // Every position the items hold.
    template <typename Visit>
    void ForEachPosition(Visit visit) {
        for (auto& [kind, records] : Records)
            for (RecordValues& record : records) visit(record);
        for (auto& [kind, paths] : Paths)
            for (PathValues& path : paths)
                for (RecordValues& node : path.Nodes) visit(node);
    }
};

// Reads the area kinds' lists of a clipboard text; nothing when it holds none of them.
AreaClipboard ParseAreaClipboard(const std::string& text) {
    AreaClipboard clipboard;
    nlohmann::ordered_json json;
    try {
        json = ParseCheckedJson(text);
    } catch (const JsonTextError&) {
        // Not the area's items: the objects' reader says what is wrong with it.
        return clipboard;
    }
    if (!json.is_object()) return clipboard;
    for (const ClipboardKind& entry : ClipboardKinds) {
        const auto found = json.find(entry.Key);
        if (found == json.end() || !found->is_array()) continue;
        const RecordKind records = *RecordKindOf(entry.Kind);
        if (IsPathNodeKind(entry.Kind)) {
            std::vector<PathValues> paths;
            for (std::size_t i = 0; i < found->size(); ++i)
                paths.push_back(PathValuesFromJson((*found)[i], PathKindOf(records),
                                                   std::string(entry.Key) + "[" + std::to_string(i) + "]"));
            if (!paths.empty()) clipboard.Paths.emplace_back(entry.Kind, std::move(paths));
        } else {
            std::vector<RecordValues> values;
            for (std::size_t i = 0; i < found->size(); ++i)
                values.push_back(RecordValuesFromJson(
                    (*found)[i], records, std::string(entry.Key) + "[" + std::to_string(i) + "]"));
            if (!values.empty()) clipboard.Records.emplace_back(entry.Kind, std::move(values));
        }
    }
    return clipboard;
}

// Moves every position of the clipboard's items by (dx, dy) pixels; whether they fit is the add's
// check.
void Offset(AreaClipboard& clipboard, double dx, double dy) {
    clipboard.ForEachPosition([dx, dy](RecordValues& values) {
        SetValue(values, "x", ValueOf(values, "x").value_or(0) + dx);
        SetValue(values, "y", ValueOf(values, "y").value_or(0) + dy);
    });
}

// Moves every item of `items` by (dx, dy); whether the positions fit is the add's check.
void Offset(NewItems& items, double dx, double dy) {
    for (ObjectValues& object : items.Objects) {
        object.X += dx;
        object.Y += dy;
    }
    for (SpriteValues& sprite : items.Sprites) {
        sprite.X += dx;
        sprite.Y += dy;
    }
}

}  // namespace

std::string frmLevelEdit::AreaClipboardText(ItemKind kind, const std::vector<std::int16_t>& numbers) const {
    const AreaHeader& header = TheSession.Document.TheLevel().HeaderBytes;
    const RecordKind records = *RecordKindOf(kind);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    if (IsPathNodeKind(kind)) {
        // Each path that holds a selected node, with those of its nodes that are selected.
        const RecordKind pathKind = PathKindOf(records);
        std::vector<std::pair<std::size_t, std::vector<std::size_t>>> paths;
        for (const std::int16_t number : numbers) {
            const std::optional<std::size_t> path =
                PathOfNode(TheSession.Document.TheLevel().HeaderBytes, kind, number);
            if (!path) continue;
            if (paths.empty() || paths.back().first != *path)
                paths.emplace_back(*path, std::vector<std::size_t>{});
            paths.back().second.push_back(static_cast<std::size_t>(number - 1));
        }
        for (const auto& [path, nodes] : paths) {
            nlohmann::ordered_json json = PathJson(header, pathKind, path);
            nlohmann::ordered_json kept = nlohmann::ordered_json::array();
            for (const std::size_t node : nodes)
                kept.push_back(RecordJson(AreaRecord(header, records, node), records));
            json["nodes"] = std::move(kept);
            list.push_back(std::move(json));
        }
    } else {
        for (const std::int16_t number : numbers)
            list.push_back(
                RecordJson(AreaRecord(header, records, static_cast<std::size_t>(number - 1)), records));
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const ClipboardKind& entry : ClipboardKinds)
        if (entry.Kind == kind) json[entry.Key] = std::move(list);
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool frmLevelEdit::AddAreaItems(const std::string& clipboardText,
                                std::optional<std::pair<double, double>> offset,
                                std::optional<std::pair<double, double>> topLeftAt, EditKind kind) {
    AreaClipboard clipboard;
    try {
        clipboard = ParseAreaClipboard(clipboardText);
    } catch (const EditError& error) {
        ShowEditError(error);
        return true;
    }
    if (clipboard.IsEmpty()) return false;
    if (topLeftAt) {
        // The top-left item (smallest x, then smallest y) goes to the place; the rest keep their
        // offsets from it.
        std::pair<double, double> topLeft{std::numeric_limits<double>::infinity(), 0};
        clipboard.ForEachPosition([&topLeft](RecordValues& values) {
            const std::pair<double, double> place{ValueOf(values, "x").value_or(0),
                                                  ValueOf(values, "y").value_or(0)};
            if (place < topLeft) topLeft = place;
        });
        Offset(clipboard, topLeftAt->first - topLeft.first, topLeftAt->second - topLeft.second);
    } else if (offset) {
        Offset(clipboard, offset->first, offset->second);
    }
    // Every kind one step, all or none; the new items of the last kind become the selection, in
    // its mode.
    LevelDocument& document = TheSession.Document;
    std::vector<std::function<LevelEdit(const Level&)>> edits;
    std::vector<std::pair<ItemKind, std::size_t>> added;  // each kind's count of new items
    // (Each pair is taken whole: lambdas capture no structured bindings on every compiler.)
    for (const auto& entry : clipboard.Records) {
        edits.emplace_back([entry, kind](const Level& level) {
            return MakeAddRecordsEdit(level, entry.first, entry.second, kind);
        });
        added.emplace_back(entry.first, entry.second.size());
    }
    for (const auto& entry : clipboard.Paths) {
        edits.emplace_back([entry, kind](const Level& level) {
            return MakeAddPathsEdit(level, entry.first, entry.second, kind);
        });
        std::size_t nodes = 0;
        for (const PathValues& path : entry.second) nodes += path.Nodes.size();
        added.emplace_back(entry.first, nodes);
    }
    const Level& level = document.TheLevel();
    const auto [lastKind, lastCount] = added.back();
    const std::size_t before = ItemCount(level, lastKind);
    try {
        document.ApplyAll(edits);
    } catch (const EditError& error) {
        ShowEditError(error);
        return true;
    }
    // New records and new paths' nodes go at the ends of their tables.
    std::vector<std::int16_t> numbers;
    for (std::size_t i = 1; i <= lastCount; ++i) numbers.push_back(static_cast<std::int16_t>(before + i));
    if (lastKind != CurrentMode) ChangeEditor(lastKind);
    Selection->Select(lastKind, numbers);
    View->Canvas()->setFocus();
    return true;
}

std::optional<std::int16_t> frmLevelEdit::NewAreaItem(std::pair<std::int32_t, std::int32_t> cell) {
    LevelDocument& document = TheSession.Document;
    const Level& level = document.TheLevel();
    const ItemKind kind = CurrentMode;
    const RecordKind records = *RecordKindOf(kind);
    RecordValues values;
    SetValue(values, "x", static_cast<double>(cell.first) * PixelsPerUnit);
    SetValue(values, "y", static_cast<double>(cell.second) * PixelsPerUnit);
    try {
        if (IsPathNodeKind(kind)) {
            const std::vector<std::int16_t> selected = SelectedItems();
            if (!selected.empty() && PathOfNode(level.HeaderBytes, kind, selected.front())) {
                // After the selected node, in its path.
                return document.AddNode(kind, selected.front(), values);
            }
            // A new path of two nodes, the second a little to the right.
            PathValues path;
            if (const std::optional<std::uint8_t> id = LowestFreeId(level, PathKindOf(records)))
                SetValue(path.Path, "id", *id);
            RecordValues second = values;
            SetValue(second, "x", *ValueOf(values, "x") + NewPathStep);
            path.Nodes = {values, second};
            return document.AddPaths(kind, {path}).front();
        }
        if (kind == ItemKind::View || kind == ItemKind::Zone) {
            SetValue(values, "width", NewRectangleWidth);
            SetValue(values, "height", NewRectangleHeight);
        }
        if (const std::optional<std::uint8_t> id = LowestFreeId(level, records)) SetValue(values, "id", *id);
        return document.AddRecords(kind, {values}).front();
    } catch (const EditError& error) {
        ShowEditError(error);
        return std::nullopt;
    }
}

std::optional<std::pair<std::int32_t, std::int32_t>> frmLevelEdit::PointerViewCell() const {
    if (View->Zoom() <= 0) return std::nullopt;
    if (ContextPoint) return View->CellAt(*ContextPoint);
    return View->CursorCell();
}

void frmLevelEdit::ShowEditError(const EditError& error) {
    TheSession.Prompts.Ask({error.what(), widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt,
                            widgets::PromptIcon::Warning});
}

std::optional<AddedItems> frmLevelEdit::AddAndSelect(const NewItems& items, EditKind kind) {
    AddedItems added;
    try {
        added = TheSession.Document.AddItems(items, kind);
    } catch (const EditError& error) {
        ShowEditError(error);
        return std::nullopt;
    }
    // Items of the other mode switch to it; a mix stays in the mode it is in.
    ItemKind mode = CurrentMode;
    if (items.Sprites.empty() != items.Objects.empty())
        mode = items.Sprites.empty() ? ItemKind::Object : ItemKind::Sprite;
    if (mode != CurrentMode) ChangeEditor(mode);
    Selection->Select(mode, mode == ItemKind::Sprite ? added.Sprites : added.Objects);
    View->Canvas()->setFocus();
    return added;
}

void frmLevelEdit::NewItem() {
    const std::pair<std::int32_t, std::int32_t> cell = PointerViewCell().value_or(View->MiddleCell());
    if (IsAreaRecordKind(CurrentMode)) {
        const ItemKind kind = CurrentMode;
        const std::optional<std::int16_t> number = NewAreaItem(cell);
        if (!number) return;
        Selection->Select(kind, {*number});
        View->Canvas()->setFocus();
        EditAreaItem(kind, *number, DialogFocus::Dialog);
        PendingInsertion = Insertion{kind, TheSession.Document.Position()};
        return;
    }
    NewItems items;
    if (CurrentMode == ItemKind::Sprite) {
        SpriteValues sprite = LastSpriteType;
        sprite.X = cell.first;
        sprite.Y = cell.second;
        items.Sprites.push_back(sprite);
    } else {
        ObjectValues object = LastObjectType;
        object.X = cell.first;
        object.Y = cell.second;
        items.Objects.push_back(object);
    }
    const std::optional<AddedItems> added = AddAndSelect(items, EditKind::Add);
    if (!added) return;
    const ItemKind kind = CurrentMode;
    const std::vector<std::int16_t>& numbers = kind == ItemKind::Sprite ? added->Sprites : added->Objects;
    if (numbers.empty()) return;
    if (kind == ItemKind::Sprite) {
        EditSprite(numbers.front(), DialogFocus::Dialog);
    } else {
        EditObject(numbers.front(), DialogFocus::Dialog);
    }
    // Until the document changes again, the dialog's Cancel takes the new item back.
    PendingInsertion = Insertion{kind, TheSession.Document.Position()};
}

void frmLevelEdit::PlaceStamp(std::pair<std::int32_t, std::int32_t> cell) {
    const std::optional<PaletteType> type = StampType();
    if (!type || type->Kind != CurrentMode) return;
    NewItems items;
    if (type->Kind == ItemKind::Sprite) {
        items.Sprites.push_back({static_cast<double>(type->Number),
                                 static_cast<double>(cell.first),
                                 static_cast<double>(cell.second),
                                 {}});
    } else {
        items.Objects.push_back({static_cast<double>(type->Number), static_cast<double>(type->Tile2),
                                 static_cast<double>(cell.first), static_cast<double>(cell.second), 1, 1});
    }
    if (!AddAndSelect(items, EditKind::Add)) return;
    // Insert goes on with the type last placed.
    if (type->Kind == ItemKind::Sprite) {
        LastSpriteType.ObjType = type->Number;
    } else {
        LastObjectType.Tile1 = type->Number;
        LastObjectType.Tile2 = type->Tile2;
    }
}

void frmLevelEdit::ItemDialogCancelled(ItemKind kind) {
    const std::optional<Insertion> pending = std::exchange(PendingInsertion, std::nullopt);
    if (!pending || pending->Kind != kind) return;
    LevelDocument& document = TheSession.Document;
    // Only while the insertion is still the last step and nothing was undone.
    if (document.Position() != pending->Position || document.StepCount() != pending->Position) return;
    document.DiscardLastStep();
}

void frmLevelEdit::DeleteSelection() {
    const std::vector<std::int16_t> items = SelectedItems();
    if (items.empty()) return;
    DeleteItems(items, EditKind::Delete);
}

void frmLevelEdit::DeleteItems(const std::vector<std::int16_t>& numbers, EditKind kind) {
    try {
        TheSession.Document.DeleteItems(CurrentMode, numbers, kind);
    } catch (const EditError& error) {
        ShowEditError(error);
    }
}

void frmLevelEdit::DuplicateSelection() {
    const std::vector<std::int16_t> numbers = SelectedItems();
    if (numbers.empty()) return;
    if (IsAreaRecordKind(CurrentMode)) {
        // The clipboard's values, so that a duplicate equals a copy pasted.
        AddAreaItems(AreaClipboardText(CurrentMode, numbers),
                     std::pair{double{PixelsPerUnit}, double{PixelsPerUnit}}, std::nullopt,
                     EditKind::Duplicate);
        return;
    }
    NewItems items;
    try {
        // The same values the clipboard would carry, so that a duplicate equals a copy pasted.
        items = ParseItemsJson(
            ItemsJsonText(TheSession.Document.TheLevel(), TheSession.Defs, CurrentMode, numbers));
    } catch (const EditError& error) {
        ShowEditError(error);
        return;
    }
    Offset(items, 1, 1);
    AddAndSelect(items, EditKind::Duplicate);
}

void frmLevelEdit::CopySelection() {
    const std::vector<std::int16_t> numbers = SelectedItems();
    if (numbers.empty()) return;
    const std::string text =
        IsAreaRecordKind(CurrentMode)
            ? AreaClipboardText(CurrentMode, numbers)
            : ItemsJsonText(TheSession.Document.TheLevel(), TheSession.Defs, CurrentMode, numbers);
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void frmLevelEdit::CutSelection() {
    const std::vector<std::int16_t> items = SelectedItems();
    if (items.empty()) return;
    CopySelection();
    DeleteItems(items, EditKind::Cut);
}

void frmLevelEdit::Paste() {
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    std::optional<std::pair<double, double>> place;
    if (const auto cell = PointerViewCell())
        place = std::pair{static_cast<double>(cell->first) * PixelsPerUnit,
                          static_cast<double>(cell->second) * PixelsPerUnit};
    // The area's items, when the clipboard holds any; objects and sprites otherwise.
    if (AddAreaItems(text, std::nullopt, place, EditKind::Paste)) return;
    NewItems items;
    try {
        items = ParseItemsJson(text);
    } catch (const EditError& error) {
        ShowEditError(error);
        return;
    }
    if (items.Objects.empty() && items.Sprites.empty()) {
        TheSession.Prompts.Ask({EmptyClipboardMessage, widgets::AppTitle, widgets::PromptButtons::Ok,
                                std::nullopt, widgets::PromptIcon::Warning});
        return;
    }
    if (const auto cell = PointerViewCell()) {
        // The top-left item (smallest X, then smallest Y) goes to the cell; the rest keep their
        // offsets from it.
        std::pair<double, double> topLeft{std::numeric_limits<double>::infinity(), 0};
        const auto consider = [&topLeft](double x, double y) {
            if (std::pair{x, y} < topLeft) topLeft = {x, y};
        };
        for (const ObjectValues& object : items.Objects) consider(object.X, object.Y);
        for (const SpriteValues& sprite : items.Sprites) consider(sprite.X, sprite.Y);
        Offset(items, cell->first - topLeft.first, cell->second - topLeft.second);
    }
    AddAndSelect(items, EditKind::Paste);
}

void frmLevelEdit::OpenBackupsFolder() {
    const std::filesystem::path folder = RomBackupFolder(TheSession.TheRom.RomPath);
    std::error_code error;
    if (TheSession.TheRom.RomPath.empty() || !std::filesystem::is_directory(folder, error)) {
        TheSession.Prompts.Ask({NoBackupsMessage, widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt,
                                widgets::PromptIcon::Information});
        return;
    }
    const QString name = QFile::decodeName(folder.string().c_str());
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(name))) return;
    TheSession.Prompts.Ask({"The backups folder " + name.toStdString() +
                                " could not be shown: the desktop has no program that opens folders.",
                            widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt,
                            widgets::PromptIcon::Information});
}

}  // namespace tessary::editor
