// Tests of the level editor window at a scale factor of 2 (QT_SCALE_FACTOR=2 on an offscreen screen
// of 3200 × 2000 device pixels, which tests/gui/editor/CMakeLists.txt sets): the view shows each
// canvas pixel as 2 × 2 device pixels of its colour, the mouse hits the item under it in
// device-independent pixels, the first showing takes three quarters of the screen, and the toolbar
// draws its pictures at the screen's resolution.
#include <QAction>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include "support/EditorFixture.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

constexpr Colour Green = Palette16[10];

class HiDpiTest : public EditorFixture {
protected:
    void SetUp() override {
        CreateEditor();
        ASSERT_EQ(Editor->devicePixelRatio(), 2.0) << "run through ctest, which sets QT_SCALE_FACTOR=2 and "
                                                      "the screen (tests/gui/editor/CMakeLists.txt)";
    }

    widgets::CanvasWidget* Display() const { return Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"); }

    // Where canvas pixel `p` lies in the editor's window.
    QPoint InWindow(QPoint p) const { return Display()->mapTo(Editor.get(), p); }
};

TEST_F(HiDpiTest, TheViewportShowsEachCanvasPixelAsTwoByTwoDevicePixels) {
    OpenArea();
    Child<QListWidget>(*Editor, "lstObjects")->setCurrentRow(1);
    const struct { int Zoom, H, V; } views[] = {{4, 0, 0}, {16, 1, 2}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.Zoom);
        Editor->ChangeZoomLevel(static_cast<std::int16_t>(view.Zoom));
        Child<QScrollBar>(*Editor, "hscScroller")->setValue(view.H);
        Child<QScrollBar>(*Editor, "vscScroller")->setValue(view.V);
        QApplication::processEvents();
        const QImage viewport = GrabViewport();
        const QSize size = Child<QWidget>(*Editor, "pbxScroller")->size();
        ASSERT_EQ(viewport.devicePixelRatio(), 2.0);
        ASSERT_EQ(viewport.size(), size * 2);
        const QRect shown(view.H * view.Zoom, view.V * view.Zoom, size.width(), size.height());
        const Canvas core = CoreCanvas(shown);
        int differing = 0;
        for (int y = 0; y < viewport.height(); ++y)
            for (int x = 0; x < viewport.width(); ++x)
                differing += ColourOf(viewport, x, y) != core.Pixel(shown.x() + x / 2, shown.y() + y / 2);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(HiDpiTest, AtFourTimesALevelUnitIsEightDevicePixelsOfOneColour) {
    EditorArea area;
    area.Objects = {{5, 0, 2, 3, 5, 1}};
    area.Sprites = {};
    OpenArea(area);
    Child<QAction>(*Editor, "mnuSeperators")->trigger();
    QApplication::processEvents();
    const QImage viewport = GrabViewport();
    // Unit (2, 3) covers canvas pixels (12, 16) to (15, 19): device pixels (24, 32) to (31, 39), and
    // the black beside it starts at once.
    for (int y = 32; y < 40; ++y)
        for (int x = 24; x < 32; ++x) EXPECT_EQ(ColourOf(viewport, x, y), Green) << x << "," << y;
    for (int y = 32; y < 40; ++y) EXPECT_EQ(ColourOf(viewport, 23, y), ViewBackgroundColour) << y;
    for (int x = 24; x < 32; ++x) EXPECT_EQ(ColourOf(viewport, x, 31), ViewBackgroundColour) << x;
}

TEST_F(HiDpiTest, TheMouseHitsTheItemUnderItInDeviceIndependentPixels) {
    OpenArea();
    // Object 4, (20, 20) 4 × 4 at 4×: canvas pixels 84 to 99; its middle, as the window system
    // delivers a click there (in device pixels, which Qt brings back to the window's own).
    QWindow* window = Editor->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint middle = InWindow(QPoint(92, 92));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(Editor->SelectedItems(), (std::vector<std::int16_t>{4}));

    // A drag by 8 pixels moves it two units at 4×.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(window, middle + QPoint(4, 0));
    QTest::mouseMove(window, middle + QPoint(8, 0));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, middle + QPoint(8, 0));
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[3].X, 22);
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[3].Y, 20);
}

TEST_F(HiDpiTest, TheFirstShowingTakesThreeQuartersOfTheScreenInDeviceIndependentPixels) {
    const QRect screen = Editor->screen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1600, 1000));
    EXPECT_NEAR(Editor->width(), 1200, 2);
    EXPECT_NEAR(Editor->height(), 750, 2);
    EXPECT_LE(std::abs(Editor->frameGeometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(Editor->frameGeometry().center().y() - screen.center().y()), 2);
}

TEST_F(HiDpiTest, TheModeButtonsShowTheirPicturesAtTheScreensResolution) {
    auto* toolbar = Child<QToolBar>(*Editor, "tlbToolbar");
    auto* button =
        qobject_cast<QToolButton*>(toolbar->widgetForAction(Child<QAction>(*Editor, "editlayout")));
    ASSERT_NE(button, nullptr);
    const QImage picture = button->grab().toImage();
    ASSERT_EQ(picture.devicePixelRatio(), 2.0);
    // The ground strip, 16 × 5 pixels of the design, is 32 × 10 device pixels of pure green, with no
    // half-green pixel of a picture enlarged with smoothing about it.
    int green = 0, blended = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (pixel == qRgb(0, 255, 0)) {
                ++green;
            } else if (qGreen(pixel) > 200 && qRed(pixel) < 100 && qBlue(pixel) < 100) {
                ++blended;
            }
        }
    EXPECT_EQ(green, 32 * 10);
    EXPECT_EQ(blended, 0);
}

}  // namespace
}  // namespace tessary::testing
