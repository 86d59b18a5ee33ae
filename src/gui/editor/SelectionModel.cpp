// The selection of the editor's items, kept in the item lists' selection models.
#include "gui/editor/SelectionModel.h"

#include <QItemSelection>
#include <QListWidget>
#include <algorithm>
#include <utility>

namespace tessary::editor {

// Turns item numbers, counted from 1, into list rows, counted from 0, and back, with the lists'
// selection models as the one store of what is selected. The queries read the rows afresh and
// sorted through SelectedLines, on which Selected, IsSelected and FirstLine build. For a document
// change, SelectionAfter works out the new numbers from the old rows, and Select can mark them
// once the lists hold the new ones.
std::int16_t RenumberedItem(const DocumentChange& change, ItemKind kind, std::int16_t number) {
    if (change.What != DocumentChange::Kind::Edited || change.Edit == nullptr) return number;
    // The area kinds' records are renumbered by the edit itself (its Renumbered).
    if (IsAreaRecordKind(kind)) return NumberAfter(*change.Edit, kind, number, change.IsReverted);
    return change.For(kind).NumberNow(number);
}

SelectionModel::SelectionModel(const Lists& lists, QObject* parent) : QObject(parent), ItemLists(lists) {
    // itemSelectionChanged comes for the user's click and for a selection made from code alike.
    for (QListWidget* list : ItemLists)
        connect(list, &QListWidget::itemSelectionChanged, this, &SelectionModel::Changed);
}

std::vector<std::int32_t> SelectionModel::SelectedLines(ItemKind kind) const {
    const QModelIndexList selected = List(kind).selectionModel()->selectedIndexes();
    std::vector<std::int32_t> rows;
    rows.reserve(static_cast<std::size_t>(selected.size()));
    for (const QModelIndex& index : selected) rows.push_back(index.row());
    // Qt gives the selected indexes in no promised order; FirstLine's front() and IsSelected's
    // binary search both need them ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::int16_t> SelectionModel::Selected(ItemKind kind) const {
    std::vector<std::int16_t> numbers;
    for (const std::int32_t row : SelectedLines(kind)) numbers.push_back(static_cast<std::int16_t>(row + 1));
    return numbers;
}

int SelectionModel::FirstLine(ItemKind kind) const {
    const std::vector<std::int32_t> rows = SelectedLines(kind);
    return rows.empty() ? -1 : rows.front();
}

bool SelectionModel::IsSelected(ItemKind kind, std::int16_t number) const {
    const std::vector<std::int16_t> selected = Selected(kind);
    return std::binary_search(selected.begin(), selected.end(), number);
}

void SelectionModel::Select(ItemKind kind, const std::vector<std::int16_t>& numbers) {
    QListWidget& list = List(kind);
    QItemSelection selection;
    int first = -1;
    for (const std::int16_t number : numbers) {
        const int row = number - 1;
        if (row < 0 || row >= list.count()) continue;
        const QModelIndex index = list.model()->index(row, 0);
        selection.select(index, index);
        // The current line follows the order of the argument, not the lowest row: {7, 3} makes row
        // 6 current.
        if (first < 0) first = row;
    }
    QItemSelectionModel* model = list.selectionModel();
    // The old value is put back at the end, so a Select nested in a slot of Changed does not
    // switch the flag off for the outer one.
    const bool wasSelecting = std::exchange(IsSelecting, true);
    // One selection change for the whole set: the view repaints once.
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    if (first >= 0) {
        // NoUpdate moves the current line alone; a selecting flag here would alter the set just
        // selected.
        model->setCurrentIndex(list.model()->index(first, 0), QItemSelectionModel::NoUpdate);
        list.scrollTo(list.model()->index(first, 0));
    }
    IsSelecting = wasSelecting;
}

void SelectionModel::SelectAll(ItemKind kind) {
    QListWidget& list = List(kind);
    if (list.count() == 0) return;
    const QModelIndex first = list.model()->index(0, 0);
    const QModelIndex last = list.model()->index(list.count() - 1, 0);
    list.selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void SelectionModel::Clear() {
    for (QListWidget* list : ItemLists) {
        // clearSelection leaves the current line where it is, so that is dropped separately.
        list->setCurrentRow(-1);
        list->clearSelection();
    }
}

std::vector<std::int16_t> SelectionModel::SelectionAfter(const DocumentChange& change, ItemKind kind) const {
    std::vector<std::int16_t> selection;
    if (change.What == DocumentChange::Kind::Edited && change.Edit != nullptr) {
        const LevelEdit& edit = *change.Edit;
        const auto take = [&](const auto& removed, const auto& inserted) {
            // Undoing a removal brings the removed slots back, so a reverted edit offers those
            // instead of the inserted ones.
            for (const auto& slot : change.IsReverted ? removed : inserted) selection.push_back(slot.Number);
        };
        if (kind == ItemKind::Sprite) {
            take(edit.RemovedSprites, edit.InsertedSprites);
        } else if (kind == ItemKind::Object) {
            take(edit.RemovedObjects, edit.InsertedObjects);
        } else if (edit.Items == kind && edit.RenumbersRecords()) {
            // The area kinds' records that came in: applied, the numbers after that no record of
            // the table before took; reverted, the records the edit had taken out.
            const std::vector<std::int16_t>& renumbered = edit.Renumbered;
            // Renumbered holds at index n - 1 the new number of record n, 0 if it was taken out.
            // With {1, 0, 2} and RecordCountAfter 3, applying selects 3, the number no old record
            // took, and reverting selects 2.
            if (change.IsReverted) {
                for (std::size_t old = 0; old < renumbered.size(); ++old)
                    if (renumbered[old] == 0) selection.push_back(static_cast<std::int16_t>(old + 1));
            } else {
                for (std::size_t now = 1; now <= edit.RecordCountAfter; ++now)
                    if (std::find(renumbered.begin(), renumbered.end(), now) == renumbered.end())
                        selection.push_back(static_cast<std::int16_t>(now));
            }
        }
    }
    // Nothing came in: with 2 and 5 selected and item 2 removed, 2 maps to 0 and is dropped, and 5
    // follows to 4.
    if (selection.empty()) {
        for (const std::int16_t number : Selected(kind)) {
            const std::int16_t after = RenumberedItem(change, kind, number);
            if (after > 0) selection.push_back(after);
        }
    }
    // An exchange of 3 and 4 turns a selection {3, 4} into {4, 3}; sorting restores the ascending
    // order.
    std::sort(selection.begin(), selection.end());
    return selection;
}

}  // namespace tessary::editor
