// Window tests of the windows' placement: a window that grows while shown is brought back onto
// the screen it is on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "gui/widgets/WindowPlacement.h"
#include "support/LayoutChecks.h"

namespace tessary::widgets {
namespace {

// Each case shows a 300 x 200 window in the screen's bottom right corner and then enlarges it, so
// it passes only if the growth moves the window back.
TEST(KeepOnScreenTest, AWindowThatGrowsStaysOnItsScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    enum class Measured { Inside, Frame };
    const struct {
        const char* Name;
        QSize Minimum;  // none when empty
        QSize Grown;
        // Frame compares the size with decorations, since a window cut down to the screen has its
        // frame, not its inside, equal to the area.
        Measured What;
        QSize Expected;
    } cases[] = {
        {"past the right and bottom edges", {}, {500, 400}, Measured::Inside, {500, 400}},
        {"larger than the screen", {}, area.size() + QSize(300, 200), Measured::Frame, area.size()},
        {"not allowed to be as small as the screen", area.size() + QSize(40, 30), area.size() + QSize(40, 30),
         Measured::Inside, area.size() + QSize(40, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget window;
        window.resize(300, 200);
        KeepOnScreenAsItGrows(window);
        window.show();
        testing::MoveToScreensCorner(window);
        QApplication::processEvents();
        // Set only once the window is shown and placed: raising the minimum above 300 x 200
        // already forces the window to grow, before the resize below asks for the same size.
        if (!c.Minimum.isEmpty()) window.setMinimumSize(c.Minimum);
        window.resize(c.Grown);
        QApplication::processEvents();
        EXPECT_EQ(c.What == Measured::Frame ? window.frameGeometry().size() : window.size(), c.Expected);
        EXPECT_TRUE(testing::KeptOnItsScreen(window));
    }
}

TEST(KeepOnScreenTest, AWindowThatShrinksOrIsHiddenStaysWhereItIs) {
    QWidget window;
    window.resize(300, 200);
    KeepOnScreenAsItGrows(window);
    window.show();
    window.move(100, 120);
    QApplication::processEvents();
    // Read after the events have run, so that the comparison starts from the settled position.
    const QPoint place = window.pos();

    window.resize(200, 150);
    QApplication::processEvents();
    EXPECT_EQ(window.pos(), place);

    // Hidden, it is placed again when it is shown, not now.
    window.hide();
    window.move(700, 700);
    // From (700, 700) this size reaches to (1300, 1200), a growth that could call for a move if
    // the window were shown.
    window.resize(600, 500);
    EXPECT_EQ(window.pos(), QPoint(700, 700));
}

}  // namespace
}  // namespace tessary::widgets
