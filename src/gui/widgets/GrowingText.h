// A read-only text box that grows with its text: as high as the text needs at the box's width, up
// to a number of lines, beyond which it scrolls.
#pragma once

class QPlainTextEdit;

namespace tessary::widgets {

// Keeps `box`'s minimum height at what its text needs at its present width (wrapped as the box
// wraps it), never below the minimum height it has now and never above `maximumLines` lines; the
// window's layout then gives it that room, and a window that must grow for it grows. Followed
// whenever the text or the box's width changes.
void GrowWithText(QPlainTextEdit* box, int maximumLines);

// How many lines `box` shows its whole text in at a viewport width of `width` pixels.
int WrappedLineCount(const QPlainTextEdit* box, int width);

}  // namespace tessary::widgets
