// Tests of the level editor window's layout and placement: the view filling what the side panel
// leaves, the panel's width under the user's hand, the first showing at three quarters of the
// screen, the geometry and the panel's width kept between runs, and the view and the toolbar's
// pictures at twice the device pixel ratio.
#include <QAction>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <string>

#include "gui/widgets/WindowPlacement.h"
#include "support/EditorFixture.h"
#include "support/LayoutChecks.h"
#include "support/MouseInput.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

class EditorLayoutTest : public EditorFixture {
protected:
    QSplitter* Splitter() const { return Child<QSplitter>(*Editor, "splPanels"); }
    QWidget* SidePanel() const { return Splitter()->widget(1); }
    int PanelWidth() const { return SidePanel()->width(); }

    // Drags the splitter's handle by `dx` pixels, as the user does.
    void DragPanelEdge(int dx) {
        QWidget* handle = Splitter()->handle(1);
        const QPoint middle = handle->rect().center();
        Press(handle, middle.x(), middle.y());
        Move(handle, middle.x() + dx, middle.y());
        Release(handle, middle.x() + dx, middle.y());
        QApplication::processEvents();
    }

    // The editor as a later run makes it: destroyed, then made and shown again.
    void RestartEditor() {
        TheSession.LevelEditWindow = nullptr;
        Editor.reset();
        CreateEditor();
    }

    QRect Available() const { return Editor->screen()->availableGeometry(); }
};

// Every control where the layout puts it: the view (viewport, vertical scroll bar at its right,
// horizontal one under it) fills the central area left of the side panel, the list fills the
// panel's width above the move buttons, and the canvas stands at the scroll position.
void ExpectLaidOut(const editor::frmLevelEdit& editor, int hValue, int vValue, int zoom) {
    const QWidget* area = editor.centralWidget();
    // The central area is what lies between the toolbar and the status bar.
    EXPECT_EQ(area->geometry().top(), Child<QToolBar>(editor, "tlbToolbar")->geometry().bottom() + 1);
    EXPECT_EQ(area->geometry().bottom() + 1, Child<QStatusBar>(editor, "stbStatus")->geometry().top());
    const QSplitter* splitter = Child<QSplitter>(editor, "splPanels");
    EXPECT_EQ(PlaceIn(*area, *splitter), area->rect());
    const QWidget* view = splitter->widget(0);
    const QWidget* panel = splitter->widget(1);
    EXPECT_EQ(view->geometry().left(), 0);
    EXPECT_EQ(panel->geometry().right(), splitter->width() - 1);
    EXPECT_EQ(view->height(), splitter->height());
    EXPECT_EQ(panel->height(), splitter->height());
    EXPECT_LT(view->geometry().right(), panel->geometry().left());

    const QRect viewport = Child<QWidget>(editor, "pbxScroller")->geometry();
    const QRect vertical = Child<QScrollBar>(editor, "vscScroller")->geometry();
    const QRect horizontal = Child<QScrollBar>(editor, "hscScroller")->geometry();
    EXPECT_EQ(viewport.topLeft(), QPoint(0, 0));
    EXPECT_EQ(vertical.left(), viewport.right() + 1);
    EXPECT_EQ(vertical.top(), 0);
    EXPECT_EQ(vertical.height(), viewport.height());
    EXPECT_EQ(vertical.right(), view->width() - 1);
    EXPECT_EQ(horizontal.top(), viewport.bottom() + 1);
    EXPECT_EQ(horizontal.left(), 0);
    EXPECT_EQ(horizontal.width(), viewport.width());
    EXPECT_EQ(horizontal.bottom(), view->height() - 1);
    EXPECT_GT(viewport.width(), 0);
    EXPECT_GT(viewport.height(), 0);

    const QListWidget* list =
        Child<QListWidget>(editor, editor.CurrentEditor() == ItemKind::Sprite ? "lstSprites" : "lstObjects");
    const QPushButton* up = Child<QPushButton>(editor, "cmdMoveUp");
    const QPushButton* down = Child<QPushButton>(editor, "cmdMoveDown");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(list->width(), panel->width());
    EXPECT_EQ(up->geometry().left(), 0);
    EXPECT_GT(up->geometry().top(), list->geometry().bottom());
    EXPECT_EQ(down->geometry().left(), up->geometry().right() + 1);
    EXPECT_EQ(down->geometry().top(), up->geometry().top());
    EXPECT_LE(up->geometry().bottom(), panel->height() - 1);

    EXPECT_EQ(Child<widgets::CanvasWidget>(editor, "pbxDisplay")->geometry(),
              QRect(-hValue * zoom, -vValue * zoom, 512 * zoom, 512 * zoom));
}

TEST_F(EditorLayoutTest, TheViewTakesWhatTheSidePanelLeavesAfterEachResize) {
    OpenArea();
    // The palette dock takes its own share of the smallest sizes; this is about the view and the panel.
    Editor->ShowPalette(false);
    Child<QScrollBar>(*Editor, "hscScroller")->setValue(30);
    Child<QScrollBar>(*Editor, "vscScroller")->setValue(7);
    const int panelWidth = PanelWidth();
    const QSize sizes[] = {{488, 286}, {1024, 700}, {640, 480}, {1280, 800}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        ResizeEditor(size.width(), size.height());
        EXPECT_EQ(Editor->size(), size);
        ExpectLaidOut(*Editor, 30, 7, 4);
        // A resize goes to the view: the panel keeps its width.
        EXPECT_EQ(PanelWidth(), panelWidth);
        Editor->ChangeEditor(Editor->CurrentEditor() == ItemKind::Sprite ? ItemKind::Object
                                                                         : ItemKind::Sprite);
        QApplication::processEvents();
        ExpectLaidOut(*Editor, 30, 7, 4);
    }
}

TEST_F(EditorLayoutTest, TheWindowShrinksNoFurtherThanItsControlsNeed) {
    OpenArea();
    ResizeEditor(100, 50);
    // What the menu bar, toolbar, status bar, view and panel need at the least.
    EXPECT_EQ(Editor->size(), Editor->minimumSize());
    EXPECT_GE(Editor->width(), Editor->minimumSizeHint().width());
    EXPECT_GE(Editor->height(), Editor->minimumSizeHint().height());
    ExpectLaidOut(*Editor, 0, 0, 4);
    EXPECT_GT(PanelWidth(), 0);

    ResizeEditor(640, 480);
    EXPECT_EQ(Editor->size(), QSize(640, 480));
    ExpectLaidOut(*Editor, 0, 0, 4);
}

TEST_F(EditorLayoutTest, TheSidePanelIsAsWideAsTheUserDragsIt) {
    OpenArea();
    ResizeEditor(900, 600);
    const int before = PanelWidth();
    EXPECT_GT(before, 0);
    DragPanelEdge(-100);
    EXPECT_EQ(PanelWidth(), before + 100);
    ExpectLaidOut(*Editor, 0, 0, 4);
    ResizeEditor(1000, 650);
    EXPECT_EQ(PanelWidth(), before + 100);
    ExpectLaidOut(*Editor, 0, 0, 4);
}

TEST_F(EditorLayoutTest, ANarrowPanelEndsLongLinesInAnEllipsisWithoutAHorizontalScrollBar) {
    OpenArea();
    ResizeEditor(900, 600);
    Splitter()->setSizes({800, 90});
    QApplication::processEvents();
    for (const char* name : {"lstObjects", "lstSprites"}) {
        SCOPED_TRACE(name);
        auto* list = Child<QListWidget>(*Editor, name);
        // A horizontal scroll bar would follow each caption an edit changes.
        EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(list->textElideMode(), Qt::ElideRight);
    }
    EXPECT_FALSE(Child<QListWidget>(*Editor, "lstObjects")->horizontalScrollBar()->isVisible());
    ExpectLaidOut(*Editor, 0, 0, 4);
}

TEST_F(EditorLayoutTest, TheFirstShowingTakesThreeQuartersOfTheScreenCentred) {
    CreateEditor();
    const QRect screen = Available();
    const QRect frame = Editor->frameGeometry();
    // Three quarters of the available width and height (the frame's few pixels aside), centred.
    EXPECT_NEAR(Editor->width(), 0.75 * screen.width(), 2);
    EXPECT_NEAR(Editor->height(), 0.75 * screen.height(), 2);
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 2);
    // The panel as wide as a list line of some 46 characters, at most a third of the window.
    const int lineWidth = 46 * Child<QListWidget>(*Editor, "lstObjects")->fontMetrics().averageCharWidth();
    EXPECT_GE(PanelWidth(), std::min(lineWidth, Editor->width() / 3 - 1));
    EXPECT_LE(PanelWidth(), Editor->width() / 3 + 1);
    ExpectLaidOut(*Editor, 0, 0, 4);
}

TEST_F(EditorLayoutTest, TheGeometryAndThePanelWidthAreKeptForTheNextRun) {
    CreateEditor();
    Editor->setGeometry(60, 50, 700, 500);
    QApplication::processEvents();
    DragPanelEdge(-60);
    const QRect geometry = Editor->geometry();
    const int panelWidth = PanelWidth();
    // Hidden, as opening another level from the ROM window hides it.
    Editor->hide();

    RestartEditor();
    EXPECT_EQ(Editor->geometry(), geometry);
    EXPECT_EQ(PanelWidth(), panelWidth);

    // Still shown when the program ends: the program saves it then.
    Editor->setGeometry(80, 40, 640, 480);
    QApplication::processEvents();
    widgets::SaveWindowPlacement(*Editor);
    RestartEditor();
    EXPECT_EQ(Editor->geometry(), QRect(80, 40, 640, 480));
    EXPECT_EQ(PanelWidth(), panelWidth);
}

TEST_F(EditorLayoutTest, AGeometrySavedOnAScreenThatIsGoneGivesTheFirstPlacement) {
    CreateEditor();
    DragPanelEdge(-50);
    const int panelWidth = PanelWidth();
    // Far beyond every screen of today, as on a second monitor that was unplugged since.
    Editor->move(Available().right() + 5000, Available().bottom() + 5000);
    QApplication::processEvents();
    ASSERT_FALSE(widgets::LiesOnAScreen(Editor->frameGeometry()));
    Editor->hide();

    RestartEditor();
    const QRect screen = Available();
    EXPECT_TRUE(screen.contains(Editor->frameGeometry()));
    EXPECT_NEAR(Editor->width(), 0.75 * screen.width(), 2);
    EXPECT_LE(std::abs(Editor->frameGeometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(Editor->frameGeometry().center().y() - screen.center().y()), 2);
    // The panel's width does not depend on a screen.
    EXPECT_EQ(PanelWidth(), panelWidth);
}

TEST_F(EditorLayoutTest, AWindowPartlyOnAScreenCountsAsOnIt) {
    CreateEditor();
    const QRect screen = Available();
    EXPECT_TRUE(widgets::LiesOnAScreen(QRect(screen.right() - 100, screen.top() + 10, 700, 500)));
    EXPECT_TRUE(widgets::LiesOnAScreen(QRect(screen.left() - 600, screen.bottom() - 40, 700, 500)));
    EXPECT_FALSE(widgets::LiesOnAScreen(QRect(screen.right() - 10, screen.top() + 10, 700, 500)));
    EXPECT_FALSE(widgets::LiesOnAScreen(QRect()));
}

TEST_F(EditorLayoutTest, TheHistoryWindowOpensCentredOverTheEditorAndEscapeClosesIt) {
    OpenArea();
    Editor->setGeometry(50, 60, 520, 440);
    QApplication::processEvents();
    Child<QAction>(*Editor, "mnuHistory")->trigger();
    QApplication::processEvents();
    QWidget* history = Editor->findChild<QWidget*>("frmHistory");
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(history->isVisible());
    EXPECT_LE(std::abs(history->frameGeometry().center().x() - Editor->frameGeometry().center().x()), 2);
    EXPECT_LE(std::abs(history->frameGeometry().center().y() - Editor->frameGeometry().center().y()), 2);
    EXPECT_TRUE(NothingClipped(*history));
    QTest::keyClick(Child<QListWidget>(*history, "lstHistory"), Qt::Key_Escape);
    EXPECT_FALSE(history->isVisible());
    EXPECT_FALSE(Editor->HasModified());
}

// ---------------------------------------------------------------------------------------------
// The view and the toolbar at twice the device pixel ratio

// The canvas rendered as a screen with a device pixel ratio of 2 shows it: into a picture of twice
// its size, with that ratio.
QImage RenderAtRatio2(QWidget* canvas, const QRect& rect) {
    QImage image(rect.size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::magenta);
    canvas->render(&image, QPoint(), QRegion(rect));
    return image;
}

TEST_F(EditorLayoutTest, AtRatio2EachCanvasPixelIsASquareOfFourDevicePixelsOfItsColour) {
    EditorArea area;
    area.Objects = {{5, 0, 2, 3, 5, 1}};
    area.Sprites = {{1, 20, 20, {}}};
    OpenArea(area);
    Child<QListWidget>(*Editor, "lstObjects")->setCurrentRow(0);
    for (const int zoom : {4, 16}) {
        SCOPED_TRACE(zoom);
        Editor->ChangeZoomLevel(static_cast<std::int16_t>(zoom));
        const QRect rect(0, 0, 48 * zoom / 4, 40 * zoom / 4);
        const QImage image = RenderAtRatio2(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"), rect);
        ASSERT_EQ(image.size(), rect.size() * 2);
        const Canvas core = CoreCanvas(rect);
        // Every device pixel has the colour of the canvas pixel it belongs to: no blended edge.
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differing += ColourOf(image, x, y) != core.Pixel(x / 2, y / 2);
        EXPECT_EQ(differing, 0);
    }
    // At 4×, the object's first level unit (2, 3), canvas pixels (12, 16) to (15, 19) without the
    // separators, is 8 × 8 device pixels of green.
    Editor->ChangeZoomLevel(4);
    Child<QListWidget>(*Editor, "lstObjects")->clearSelection();
    Child<QAction>(*Editor, "mnuSeperators")->trigger();
    const QImage unit =
        RenderAtRatio2(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"), QRect(12, 16, 4, 4));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(ColourOf(unit, x, y), Palette16[10]) << x << "," << y;
}

// The pixmap `icon` gives for `size` at `ratio`.
QImage IconAt(const QIcon& icon, QSize size, double ratio) {
    return icon.pixmap(size, ratio).toImage();
}

TEST_F(EditorLayoutTest, TheToolbarAndMoveButtonPicturesHaveAPixmapForEachRatio) {
    CreateEditor();
    const std::pair<QIcon, QSize> drawn[] = {
        {Child<QAction>(*Editor, "editlayout")->icon(), QSize(16, 16)},
        {Child<QAction>(*Editor, "editsprites")->icon(), QSize(16, 16)},
        {Child<QPushButton>(*Editor, "cmdMoveUp")->icon(),
         Child<QPushButton>(*Editor, "cmdMoveUp")->iconSize()},
        {Child<QPushButton>(*Editor, "cmdMoveDown")->icon(),
         Child<QPushButton>(*Editor, "cmdMoveDown")->iconSize()},
    };
    for (const auto& [icon, size] : drawn) {
        const QImage single = IconAt(icon, size, 1);
        ASSERT_EQ(single.size(), size);
        for (const int ratio : {2, 3}) {
            SCOPED_TRACE(ratio);
            const QImage scaled = IconAt(icon, size, ratio);
            ASSERT_EQ(scaled.size(), size * ratio);
            // Drawn at that ratio, not enlarged with smoothing: each design pixel a square of one colour.
            int differing = 0;
            for (int y = 0; y < scaled.height(); ++y)
                for (int x = 0; x < scaled.width(); ++x)
                    differing += scaled.pixel(x, y) != single.pixel(x / ratio, y / ratio);
            EXPECT_EQ(differing, 0);
        }
    }
    // The style's pictures of Open, Reload and Save come in a size for twice the ratio too.
    for (const char* key : {"open", "reload", "save"}) {
        SCOPED_TRACE(key);
        const QImage picture = IconAt(Child<QAction>(*Editor, key)->icon(), QSize(16, 16), 2);
        EXPECT_GE(picture.width(), 32);
        EXPECT_GE(picture.height(), 32);
    }
}

}  // namespace
}  // namespace tessary::testing
