// The texts an item dialog last put into its boxes, so that a change made elsewhere to its item
// (a drag, a nudge, an undo) reaches the boxes the user has not changed since.
#pragma once

#include <QLineEdit>
#include <QString>
#include <map>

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

}  // namespace tessary::dialogs
