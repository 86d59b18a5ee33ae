// Escape in a window that is no QDialog: the window's Cancel, as a dialog's Escape is.
#pragma once

#include <functional>

class QWidget;

namespace tessary::widgets {

// Calls `cancel` when Escape (without Ctrl, Alt or Shift) reaches `window`: pressed in the window
// itself or in a control of it that does not use the key (a text box, a list, a button).
void CancelOnEscape(QWidget& window, std::function<void()> cancel);

}  // namespace tessary::widgets
