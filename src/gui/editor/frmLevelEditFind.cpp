// Finding items in the open area, stepping through the matches, selecting items of one type and
// replacing what was found, each asked of the core (FindItems, MakeReplaceEdit).
#include <QLabel>
#include <QString>
#include <string>

#include "core/level/AreaRecords.h"
#include "gui/editor/AreaItemPlaces.h"
#include "gui/editor/EditorTools.h"
#include "gui/editor/SelectionModel.h"
#include "gui/editor/frmLevelEdit.h"

namespace tessary::editor {

namespace {

// "No matches", "1 match", "3 matches".
QString MatchCountText(std::size_t count) {
    if (count == 0) return QStringLiteral("No matches");
    if (count == 1) return QStringLiteral("1 match");
    return QString::number(count) + QStringLiteral(" matches");
}

}  // namespace

// The result replaces the stored matches, which FindNext and FindPrevious then step through; the
// count returned is the number found, 0 for none.
std::size_t frmLevelEdit::FindAndSelect(const ItemQuery& query) {
    Matches = tessary::FindItems(TheSession.Document.TheLevel(), query, TheSession.Defs);
    SelectMatches();
    return Matches.size();
}

void frmLevelEdit::SelectMatches() {
    // -1 means no match has been stepped to yet, so the next FindNext shows match 1 even though
    // the view is scrolled there already.
    MatchAt = -1;
    if (!Matches.empty()) {
        // The first match's kind stands for the whole list, so the numbers below are right only
        // when the matches share one kind. With no matches, the mode and the selection stay as
        // they are.
        const ItemKind kind = Matches.front().Kind;
        if (kind != CurrentMode) ChangeEditor(kind);
        std::vector<std::int16_t> numbers;
        numbers.reserve(Matches.size());
        for (const ItemMatch& match : Matches) numbers.push_back(match.Number);
        Selection->Select(kind, numbers);
        ScrollToItem(kind, numbers.front());
    }
    UpdateEditActions();
    StatusLabel->setText(MatchCountText(Matches.size()));
}

void frmLevelEdit::FindNext() {
    StepToMatch(1);
}

void frmLevelEdit::FindPrevious() {
    StepToMatch(-1);
}

void frmLevelEdit::StepToMatch(std::ptrdiff_t step) {
    if (Matches.empty()) return;
    // Signed, because stepping back can go below zero: from the first of 3, -1 % 3 is -1 in C++,
    // and (-1 + 3) % 3 gives 2, the last.
    const auto count = static_cast<std::ptrdiff_t>(Matches.size());
    // From none yet, the first step forward is the first match and the first step back the last.
    if (MatchAt < 0)
        MatchAt = step > 0 ? 0 : count - 1;
    else
        MatchAt = ((MatchAt + step) % count + count) % count;
    const ItemMatch& match = Matches[static_cast<std::size_t>(MatchAt)];
    if (match.Kind != CurrentMode) ChangeEditor(match.Kind);
    Selection->Select(match.Kind, {match.Number});
    ScrollToItem(match.Kind, match.Number);
    StatusLabel->setText(QStringLiteral("Match %1 of %2").arg(MatchAt + 1).arg(count));
}

void frmLevelEdit::SelectSameType() {
    const std::vector<std::int16_t> selected = SelectedItems();
    if (selected.empty()) return;
    const Level& level = TheSession.Document.TheLevel();
    // Item numbers start at 1 and the tables at 0. A number of 0 would wrap to a huge index, which
    // the range checks below turn away.
    const auto index = static_cast<std::size_t>(selected.front() - 1);
    ItemQuery query;
    switch (CurrentMode) {
        case ItemKind::Object:
            if (index >= level.LevelObjects.size()) return;
            query.Kind = ItemKind::Object;
            query.Tile1 = level.LevelObjects[index].Tile1;
            query.Tile2 = level.LevelObjects[index].Tile2;
            break;
        case ItemKind::Sprite:
            if (index >= level.LevelSprites.size()) return;
            query.Kind = ItemKind::Sprite;
            query.SpriteType = static_cast<std::uint16_t>(level.LevelSprites[index].ObjType);
            break;
        case ItemKind::Entrance:
            if (index >= AreaRecordCount(level.HeaderBytes, RecordKind::Entrance)) return;
            query.Kind = ItemKind::Entrance;
            query.EntranceType =
                DecodeEntrance(AreaRecord(level.HeaderBytes, RecordKind::Entrance, index)).Type;
            break;
        default:
            // Views, zones and path nodes have no type: every item of the kind.
            query.Kind = CurrentMode;
            break;
    }
    FindAndSelect(query);
}

std::size_t frmLevelEdit::ReplaceItems(const ItemQuery& query, const ItemReplacement& replacement) {
    // The tool's action is ended before the search, so that the matches and the edit are made from
    // the same state of the level.
    Tools->Cancel();
    LevelDocument& document = TheSession.Document;
    // Kept apart from Matches until the edit is applied, so a failed replacement does not
    // overwrite the earlier matches with these.
    const std::vector<ItemMatch> found = tessary::FindItems(document.TheLevel(), query, TheSession.Defs);
    std::size_t changed = 0;
    try {
        const LevelEdit edit = MakeReplaceEdit(document.TheLevel(), TheSession.Defs, found, replacement);
        // Matches the replacement leaves as they are make no change.
        changed = edit.Objects.size() + edit.Sprites.size();
        document.Apply(edit);
    } catch (const EditError& error) {
        ShowEditError(error);
        // 0 is also the result when no match needed a change; only the message tells the two
        // apart.
        return 0;
    }
    Matches = found;
    SelectMatches();
    return changed;
}

void frmLevelEdit::FollowMatches(const DocumentChange& change) {
    // Match numbers belong to the level they were found in, so opening another drops them all.
    if (change.What == DocumentChange::Kind::Opened) {
        Matches.clear();
        MatchAt = -1;
        return;
    }
    if (change.What != DocumentChange::Kind::Edited || Matches.empty()) return;
    std::vector<ItemMatch> followed;
    for (const ItemMatch& match : Matches) {
        const std::int16_t number = RenumberedItem(change, match.Kind, match.Number);
        // 0 marks an item without a number after the edit, and its match is dropped. If matches 2,
        // 5 and 7 come back as 2, 0 and 6, the list becomes 2, 6.
        if (number != 0) followed.push_back({match.Kind, number});
    }
    // After a drop, the old position could point at a different match or past the end, so stepping
    // starts over. With none dropped, the order is unchanged and the position still fits.
    if (followed.size() != Matches.size()) MatchAt = -1;
    Matches = std::move(followed);
}

}  // namespace tessary::editor
