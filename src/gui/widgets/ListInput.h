// Input on the program's list boxes as the windows expect it, where QListWidget's own handling
// differs: a double-click that counts only for the left button, a first Down onto line 0, Return on
// a line, and a filter box whose Down leads into its list.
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

// Calls `handler` when Return or Enter (without Ctrl, Shift or Alt) is pressed in `list` while a
// line is selected; without a selected line the key goes on as usual.
void ConnectReturnOnLine(QListWidget* list, std::function<void()> handler);

// Makes `row` of `list` its selected and current line, scrolled into sight; -1 selects none.
void SelectLine(QListWidget* list, int row);

// The filter box of a picker list (objectName "txtFilter", placeholder "Filter"): as the user types,
// only the lines of `list` that hold the typed text (ignoring case, spaces around it left out)
// stay shown; a selected line that goes out of sight is deselected. Down (without Ctrl, Shift or
// Alt) moves into the list: the focus goes to it, and its first shown line is selected when no
// shown line is.
QLineEdit* MakeFilterBox(QListWidget* list, QWidget* parent);
// Shows the lines of `list` that hold `text` as the filter box does, and hides the others.
void FilterLines(QListWidget* list, const QString& text);

}  // namespace tessary::widgets
