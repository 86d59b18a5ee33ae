// Mouse input on the program's list boxes as the windows expect it, where QListWidget's own
// signals differ: a double-click that counts only for the left button.
#pragma once

#include <functional>

class QListWidget;

namespace tessary::widgets {

// Calls `handler` when a line of `list` is double-clicked with the left button, and never for
// a double-click of another button or one beside the lines. QListWidget's itemDoubleClicked comes
// for every button.
void ConnectLeftDoubleClick(QListWidget* list, std::function<void()> handler);

}  // namespace tessary::widgets
