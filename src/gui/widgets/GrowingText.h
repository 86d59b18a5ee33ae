// A read-only text box that grows with its text: as high as the text needs at the box's width, up
// to a number of lines, beyond which it scrolls.
#pragma once

class QPlainTextEdit;

namespace tessary::widgets {

// Keeps `box`'s minimum height at what its text needs as the box lays it out at its present width,
// never below the minimum height it has now and never above `maximumLines` lines; the window's
// layout then gives it that room, and a window that must grow for it grows. Followed whenever the
// text or the box's width changes, once the box has laid its text out anew.
void GrowWithText(QPlainTextEdit* box, int maximumLines);

}  // namespace tessary::widgets
