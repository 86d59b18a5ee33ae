// Input on the program's list boxes as the windows expect it, where QListWidget's own handling
// differs: a double-click that counts only for the left button, and a first Down onto line 0.
#pragma once

#include <functional>

class QLineEdit;
class QListWidget;
class QString;
class QWidget;

namespace tessary::widgets {

// Calls `handler` when a line of `list` is double-clicked with the left button, and never for
// a double-click of another button or one beside the lines. QListWidget's itemDoubleClicked comes
// for every button.
void ConnectLeftDoubleClick(QListWidget* list, std::function<void()> handler);

// Makes Down select line 0 of `list` while no line is selected; once a line is selected, the keys
// move on from it as usual. QListWidget makes line 0 current without selecting it when the list
// gets the focus by keyboard or with its window, and its Down would then select line 1.
void SelectLineZeroOnFirstDown(QListWidget* list);

// The filter box of a picker list (objectName "txtFilter", placeholder "Filter"): as the user types,
// only the lines of `list` that hold the typed text (ignoring case, spaces around it left out)
// stay shown; a selected line that goes out of sight is deselected.
QLineEdit* MakeFilterBox(QListWidget* list, QWidget* parent);
// Shows the lines of `list` that hold `text` as the filter box does, and hides the others.
void FilterLines(QListWidget* list, const QString& text);

}  // namespace tessary::widgets
