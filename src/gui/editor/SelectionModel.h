// Which items of each kind are selected, and which is current, as the editor's item lists show it:
// each kind's list (lstObjects, lstSprites, lstEntrances, lstViews, lstZones, lstPathNodes,
// lstProgressPathNodes) is the view of its selection, line n - 1 standing for item n. The selection follows
// the level document's changes to the items' numbers.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <vector>

#include "core/edit/LevelDocument.h"
#include "core/edit/LevelEdit.h"

class QListWidget;

namespace tessary::editor {

// Where item `number` of `kind` is after `change`: a reorder exchanges two numbers, an insertion or
// a removal shifts those behind it, an item that left has 0; any other change keeps the number.
// The one place the editor reads the document's renumbering from.
std::int16_t RenumberedItem(const DocumentChange& change, ItemKind kind, std::int16_t number);

class SelectionModel : public QObject {
    Q_OBJECT
public:
    // One list per kind, by ItemKind.
    using Lists = std::array<QListWidget*, ItemKindCount>;
    explicit SelectionModel(const Lists& lists, QObject* parent = nullptr);

    QListWidget& List(ItemKind kind) const { return *ItemLists[static_cast<std::size_t>(kind)]; }

    // The selected items (1-based), ascending. Qt's current row may stand on a line without
    // selecting it (a list that gets the focus), so only the selection counts.
    std::vector<std::int16_t> Selected(ItemKind kind) const;
    // The selected lines (0-based), ascending, as the core's view state takes them.
    std::vector<std::int32_t> SelectedLines(ItemKind kind) const;
    // The first selected line, -1 for none.
    int FirstLine(ItemKind kind) const;
    bool IsSelected(ItemKind kind, std::int16_t number) const;

    // Makes exactly `numbers` (others than 1..lines are skipped) the selection, the first of them
    // the current line, scrolled into the list's view; one selection change for the whole set.
    void Select(ItemKind kind, const std::vector<std::int16_t>& numbers);
    void SelectAll(ItemKind kind);
    // No selection and no current line in any list (a new level).
    void Clear();
    // Whether Select is under way: a selection made by the program, not a choice of the user's.
    bool IsSelectingFromCode() const { return IsSelecting; }

    // The selection of `kind` after `change`: the items that came in (or came back) when there are
    // any, else each selected item at its new number, those that left dropped. Read before the
    // lists are refilled.
    std::vector<std::int16_t> SelectionAfter(const DocumentChange& change, ItemKind kind) const;

signals:
    // The user or the program changed a selection.
    void Changed();

private:
    Lists ItemLists;
    bool IsSelecting = false;
};

}  // namespace tessary::editor
