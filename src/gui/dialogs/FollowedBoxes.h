// The texts an item dialog last put into its boxes, so that a change made elsewhere to its item
// (a drag, a nudge, an undo) reaches the boxes the user has not changed since.
#pragma once

#include <QLineEdit>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <map>

#include "core/edit/LevelDocument.h"

namespace tessary::dialogs {

class FollowedBoxes {
public:
    // Puts `text` into the box and remembers it as shown.
    void Show(QLineEdit* box, const QString& text) {
        shown_[box] = text;
        box->setText(text);
    }
    // Shows `text` unless the user has changed the box since it was last shown.
    void Follow(QLineEdit* box, const QString& text) {
        const auto it = shown_.find(box);
        if (it == shown_.end() || box->text() == it->second) Show(box, text);
    }

private:
    std::map<const QLineEdit*, QString> shown_;
};

// What a change of the document means for a dialog that edits item `number` of `items`.
struct FollowedItem {
    enum class Kind {
        Untouched,   // the change is not the item's
        Gone,        // the item left the level (deleted, or its adding undone)
        Renumbered,  // the item now has Number (a reorder, or an item before it came or went)
        Changed,     // the item's values changed
    };
    Kind What = Kind::Untouched;
    std::int16_t Number = 0;
};

inline FollowedItem FollowItem(const DocumentChange& change, ItemKind items, std::int16_t number) {
    using Kind = FollowedItem::Kind;
    if (change.What != DocumentChange::Kind::Edited) return {};
    const ItemChanges& table = items == ItemKind::Object ? change.Objects : change.Sprites;
    const std::int16_t after = table.NumberNow(number);
    if (after == 0) return {Kind::Gone, 0};
    if (after != number) return {Kind::Renumbered, after};
    const bool isChanged = std::binary_search(table.Changed.begin(), table.Changed.end(), number);
    return {isChanged ? Kind::Changed : Kind::Untouched, number};
}

}  // namespace tessary::dialogs
