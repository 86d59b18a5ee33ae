// Where the windows stand: the first placement (a share of the screen, or centred over another
// window), and the size and position remembered between runs in the program's settings.
#pragma once

#include <QRect>
#include <QSize>
#include <functional>

class QSettings;
class QWidget;

namespace tessary::widgets {

// What a window keeps beside its geometry (the editor: its splitter), in the window's own group of
// the settings. Save may run while the window is destroyed (a shown window is hidden then): it
// must use no part of the window's own class, only controls it holds on to.
struct PlacementExtras {
    std::function<void(QSettings&)> Save;
    std::function<void(const QSettings&)> Restore;
};

// Remembers `window`'s size and position between runs under the settings group
// "Windows/<objectName>" (its saveGeometry, and its frame rectangle to check against the screens).
// Call at the end of the window's constructor, once its layout is built. A saved geometry that lies
// on a screen of today is restored at once; otherwise (the first run, or a screen that is gone)
// `placeFirst` places the window on its first showing, when the windows it is placed by stand where
// they stand. The extras are restored whenever they were saved. Saved whenever the window is
// hidden (its destruction while shown included), and by SaveWindowPlacement.
void RememberPlacement(QWidget& window, std::function<void(QWidget&)> placeFirst,
                       PlacementExtras extras = {});

// Saves the placement of a window that RememberPlacement watches, when it is shown: at the
// program's end the windows still on screen are never hidden first.
void SaveWindowPlacement(QWidget& window);

// Whether a window's frame at `frame` would be reachable: a good part of it (its title bar's width of
// 64 pixels, 32 high, or all of a smaller window) on the available area of one of today's screens.
bool LiesOnAScreen(const QRect& frame);

// The window at `share` of its screen's available width and height (never below what its layout
// needs, never beyond the screen), centred there.
void CentreOnScreen(QWidget& window, double share);
// The window at its present size, centred on its screen's available area.
void CentreOnScreen(QWidget& window);
// The window at its present size, centred over `other` (a shown window; otherwise on `other`'s
// screen), and kept on that screen.
void CentreOver(QWidget& window, const QWidget& other);
// As above; with no `other` (none was given, or it is gone) the window is centred on its screen.
void CentreOver(QWidget& window, const QWidget* other);

// Brings a window that is shown back onto the available area of the screen it is on: no larger
// than that area (as far as its minimum size allows), then moved as little as needed to lie within
// it. A window that is not shown is left alone.
void FitIntoScreen(QWidget& window);
// Calls FitIntoScreen whenever `window` grows while it is shown (a larger zoom, a longer text), so
// that a window that grows stays on the screen it is on.
void KeepOnScreenAsItGrows(QWidget& window);

}  // namespace tessary::widgets
