// Tests of the level editor window's controls, scrolling, zoom, modes, status text, reset, view
// and list filling, driven through the real widgets on Qt's offscreen platform.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "Version.h"
#include "core/level/ItemCaptions.h"
#include "support/EditorFixture.h"
#include "support/MouseInput.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

using editor::frmLevelEdit;
using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

// The exact prompt that choosing the 16x item must raise. A test queues it on Prompts with the
// answer to give before it triggers mnuZoom16x. Tests that call ChangeZoomLevel(16) directly queue
// nothing, because the question belongs to the menu item and not to the zoom change.
const Prompt Zoom16Warning{
    "Warning:\nThe graphics mode is incomplete and will not show correct graphics.\n"
    "Are you sure you want to continue?",
    widgets::AppTitle, PromptButtons::YesNo, PromptButton::Yes, PromptIcon::Warning};

// Short names for the colours in the expected pictures. Green is what the object placed by
// OpenSmallArea is filled with at 4x.
constexpr Colour Black = ViewBackgroundColour;
constexpr Colour Red = SelectionColour;
constexpr Colour Green = Palette16[10];

// Gives upper case digits without prefix or leading zeros, so 0xA000 becomes "A000". Callers put
// "0x" in front themselves, since toUpper would turn a prefix inside the string into "0X".
std::string Hex(std::int64_t value) {
    return QString::number(value, 16).toUpper().toStdString();
}

// Every pixel of `image` (a grab of canvas rectangle `origin`..) against `expected` at canvas
// coordinates, but those `isSkipped` names; reports the first few differences.
void ExpectPicture(const QImage& image, QPoint origin, const std::function<Colour(int, int)>& expected,
                   const std::function<bool(int, int)>& isSkipped = {}) {
    // Counts every differing pixel, also those past the five that are printed, so the last check
    // reports the true total without flooding the log.
    int failures = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The grab starts at its own (0,0), while expectations are written in canvas pixels.
            // With origin (16,32), image pixel (0,0) is checked as canvas pixel (16,32).
            const int cx = origin.x() + x, cy = origin.y() + y;
            // The function is optional, and calling an empty std::function throws, so it is tested
            // first.
            if (isSkipped && isSkipped(cx, cy)) continue;
            const Colour want = expected(cx, cy);
            const Colour got = ColourOf(image, x, y);
            // The count goes up only on a mismatch, because && stops before the increment when the
            // colours agree.
            if (got != want && ++failures <= 5)
                ADD_FAILURE() << "pixel (" << cx << "," << cy << ") is " << std::hex << got << ", wanted "
                              << want;
        }
    EXPECT_EQ(failures, 0);
}

// True on the one pixel thick border of a box whose four bounds are all inclusive. For the box
// 11,15 to 32,20 the pixel (11,17) is on it, while (12,16) is inside and (33,17) is outside. The
// inside test is needed because x == left alone would accept the whole column.
bool OnOutline(int x, int y, int left, int top, int right, int bottom) {
    const bool insideBox = x >= left && x <= right && y >= top && y <= bottom;
    return insideBox && (x == left || x == right || y == top || y == bottom);
}

class frmLevelEditTest : public EditorFixture {
protected:
    // A paint handler that notes each canvas the window asks for, then draws as before.
    std::vector<QSize> WatchPaints() {
        // The old handler is copied before it is replaced, and the new one calls that copy.
        // Reading PaintHandler from inside the new handler would make it call itself without end.
        // A second call in the same test would wrap the first wrapper, and each paint would then
        // be noted twice.
        auto draw = Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->PaintHandler;
        Painted.clear();
        Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->PaintHandler = [this, draw](Canvas& canvas) {
            Painted.push_back(QSize(canvas.Width(), canvas.Height()));
            draw(canvas);
        };
        return Painted;
    }
    // One size for each paint since the last clear, in paint order. The handler writes here
    // through the fixture, so tests clear it just before the action they watch and read it
    // afterwards.
    std::vector<QSize> Painted;

    // Builds the expected status line for the default area: level name, offset of its object file
    // in the built ROM, then the tail, such as "5 objects". The offset is looked up and not
    // written out, so it stays right when the files before it change size. It also serves as a
    // prefix where more text follows.
    std::string BaseStatus(const std::string& tail) const {
        return std::string(AreaLevelName) + " at offset 0x" +
               Hex(Built.Find(std::string("course/") + AreaObjectFileName).StartOffset) + " - " + tail;
    }

    // The order must match the factors array in CheckedZooms, which pairs the two by index.
    std::vector<QAction*> ZoomItems() const {
        return {Child<QAction>(*Editor, "mnuZoom1x"), Child<QAction>(*Editor, "mnuZoom2x"),
                Child<QAction>(*Editor, "mnuZoom4x"), Child<QAction>(*Editor, "mnuZoom8x"),
                Child<QAction>(*Editor, "mnuZoom16x")};
    }
    // The factors whose zoom item carries the check mark.
    std::vector<int> CheckedZooms() const {
        // Collects all checked items instead of the first one, so a comparison with {8} fails both
        // when 8x is unmarked and when a second item is marked too.
        std::vector<int> checked;
        const int factors[] = {1, 2, 4, 8, 16};
        for (int i = 0; i < 5; ++i)
            if (ZoomItems()[static_cast<std::size_t>(i)]->isChecked()) checked.push_back(factors[i]);
        return checked;
    }
    // Asks for both the action's check mark and the pressed look of the button the toolbar made
    // for it. A missing button counts as not pressed, so a true result proves the button exists,
    // while a false one only says that at least one of the two is off.
    bool ButtonPressed(const char* key) const {
        QAction* action = Child<QAction>(*Editor, key);
        const auto* button =
            qobject_cast<QToolButton*>(Child<QToolBar>(*Editor, "tlbToolbar")->widgetForAction(action));
        return action->isChecked() && button != nullptr && button->isChecked();
    }
};

// ---------------------------------------------------------------------------------------------
// Construction

TEST_F(frmLevelEditTest, BuildsTheNamedControlsInTheirPanels) {
    CreateEditor();
    // "[*]" is where the title shows the modified marker.
    EXPECT_EQ(Editor->windowTitle().toStdString(), std::string(ProgramNameAndVersion) + "[*]");
    EXPECT_FALSE(Editor->isWindowModified());
    EXPECT_EQ(Editor->objectName().toStdString(), "frmLevelEdit");

    const std::pair<const char*, QObject*> controls[] = {
        {"tlbToolbar", Child<QToolBar>(*Editor, "tlbToolbar")},
        {"stbStatus", Child<QStatusBar>(*Editor, "stbStatus")},
        {"splPanels", Child<QSplitter>(*Editor, "splPanels")},
        {"pbxScroller", Child<QWidget>(*Editor, "pbxScroller")},
        {"pbxDisplay", Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")},
        {"vscScroller", Child<QScrollBar>(*Editor, "vscScroller")},
        {"hscScroller", Child<QScrollBar>(*Editor, "hscScroller")},
        {"lstObjects", Child<QListWidget>(*Editor, "lstObjects")},
        {"lstSprites", Child<QListWidget>(*Editor, "lstSprites")},
        {"cmdMoveUp", Child<QPushButton>(*Editor, "cmdMoveUp")},
        {"cmdMoveDown", Child<QPushButton>(*Editor, "cmdMoveDown")},
    };
    // Each control must also be found by its object name from the window itself, and be the same
    // object that the typed lookup returned.
    for (const auto& [name, control] : controls) {
        SCOPED_TRACE(name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Editor->findChild<QObject*>(name), control);
    }
    EXPECT_EQ(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->parentWidget(),
              Child<QWidget>(*Editor, "pbxScroller"));
    // The splitter holds the view (the viewport and its scroll bars) first, then the side panel with
    // the lists and the move buttons.
    const QSplitter* splitter = Child<QSplitter>(*Editor, "splPanels");
    // Stops the test here if the count is wrong, since widget(0) and widget(1) are null when no
    // such panel exists.
    ASSERT_EQ(splitter->count(), 2);
    for (const char* name : {"pbxScroller", "vscScroller", "hscScroller"})
        EXPECT_EQ(Child<QWidget>(*Editor, name)->parentWidget(), splitter->widget(0)) << name;
    for (const char* name : {"lstObjects", "lstSprites", "cmdMoveUp", "cmdMoveDown"})
        EXPECT_EQ(Child<QWidget>(*Editor, name)->parentWidget(), splitter->widget(1)) << name;
    // With collapsing off, the user can't drag either panel down to nothing.
    EXPECT_FALSE(splitter->childrenCollapsible());

    for (QScrollBar* bar :
         {Child<QScrollBar>(*Editor, "vscScroller"), Child<QScrollBar>(*Editor, "hscScroller")}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        EXPECT_EQ(bar->minimum(), 0);
        // The bars count level units, not pixels. The canvas is 512 units on each side, so the
        // largest value moves it completely out of the viewport. One single step of 2 units is 8
        // pixels at 4x.
        EXPECT_EQ(bar->maximum(), 512);
        EXPECT_EQ(bar->singleStep(), 2);
        EXPECT_EQ(bar->pageStep(), 4);
    }
    for (QPushButton* button :
         {Child<QPushButton>(*Editor, "cmdMoveUp"), Child<QPushButton>(*Editor, "cmdMoveDown")}) {
        // The move buttons show a picture only, so a lost icon would leave them blank.
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_TRUE(button->text().isEmpty());
    }
}

TEST_F(frmLevelEditTest, MenusHoldTheItemsInOrderWithTheirCaptionsAndCheckMarks) {
    CreateEditor();
    struct Item {
        const char* Name;
        const char* Caption;  // nullptr: a separator
        bool Checkable;
    };
    struct Menu {
        const char* Name;
        const char* Caption;
        std::vector<Item> Items;
    };
    // The table is the full expected content in display order. A new, moved or renamed menu item
    // must be entered here at the same position, separators included, because the actions are
    // compared index by index.
    const std::vector<Menu> menus = {
        {"mnuFile",
         "&File",
         {{"mnuOpenRom", "Open &ROM...", false},
          {"mnuOpenRecent", "Open Rec&ent", false},
          {"mnuSepRom", nullptr, false},
          {"mnuOpenLevel", "&Open Level...", false},
          {"mnuReloadLevel", "&Reload Level", false},
          {"mnuSaveLevel", "&Save Level", false},
          {"mnuSaveRomAs", "Save ROM &As...", false},
          {"mnuOpenBackups", "Open &Backups Folder", false},
          {"mnuTestEmulator", "&Test in Emulator", false},
          {"mnuExportImage", "Export &Image...", false},
          {"mnuExportLevelImage", "Export &Whole Level Image...", false},
          {"mnuExportWithGrid", "Export Image With &Grid", true},
          {"mnuSepArea", nullptr, false},
          {"mnuExportArea", "Ex&port Area...", false},
          {"mnuImportArea", "I&mport Area...", false},
          {"mnuSepPatch", nullptr, false},
          {"mnuExportPatch", "Export Patc&h...", false},
          {"mnuApplyPatch", "Appl&y Patch...", false},
          {"mnuSep1", nullptr, false},
          {"mnuExit", "E&xit", false}}},
        {"mnuEditor",
         "&Edit",
         {{"mnuUndo", "&Undo", false},
          {"mnuRedo", "&Redo", false},
          {"mnuSepUndo", nullptr, false},
          {"mnuCut", "Cu&t", false},
          {"mnuCopy", "&Copy", false},
          {"mnuPaste", "&Paste", false},
          {"mnuDuplicate", "D&uplicate", false},
          {"mnuDelete", "&Delete", false},
          {"mnuSepItems", nullptr, false},
          {"mnuNewItem", "&New Object", false},
          {"mnuSelectAll", "Select &All", false},
          {"mnuSepFind", nullptr, false},
          {"mnuFind", "&Find...", false},
          {"mnuFindNext", "Find Ne&xt", false},
          {"mnuFindPrevious", "Find Pre&vious", false},
          {"mnuReplace", "R&eplace...", false},
          {"mnuSepSelect", nullptr, false},
          {"mnuEditHeader", "Edit &Header...", false},
          {"mnuAreaSettings", "Area Sett&ings...", false},
          {"mnuCheckArea", "Chec&k Area", false},
          {"mnuSep2", nullptr, false},
          {"mnuEditLayout", "Edit &Layout", true},
          {"mnuEditSprites", "Edit &Sprites/Enemies", true},
          {"mnuEditEntrances", "Edit &Entrances", true},
          {"mnuEditViews", "Edit &Views", true},
          {"mnuEditZones", "Edit &Zones", true},
          {"mnuEditPaths", "Edit &Movement Paths", true},
          {"mnuEditProgressPaths", "Edit Pr&ogress Paths", true},
          {"mnuSepPreferences", nullptr, false},
          {"mnuPreferences", "Pre&ferences...", false}}},
        {"mnuView",
         "&View",
         {{"mnuZoom1x", "Zoom: &1x", true},
          {"mnuZoom2x", "Zoom: &2x", true},
          {"mnuZoom4x", "Zoom: &4x", true},
          {"mnuZoom8x", "Zoom: &8x", true},
          {"mnuZoom16x", "Zoom: 16x (&GFX)", true},
          {"mnuZoomIn", "Zoom &In", false},
          {"mnuZoomOut", "Zoom &Out", false},
          {"mnuSep3", nullptr, false},
          {"mnuSeperators", "&Display Seperators", true},
          {"mnuGrid", "G&rid", true},
          {"mnuScreenGuides", "Screen G&uides", true},
          {"mnuSepLayers", nullptr, false},
          {"mnuShowEntrances", "&Entrances", true},
          {"mnuShowViews", "&Views", true},
          {"mnuShowZones", "&Zones", true},
          {"mnuShowPaths", "&Paths", true},
          {"mnuSep4", nullptr, false},
          {"mnuViewTilesets", "View &Tilesets", false},
          {"mnuViewTSAs", "View T&SAs", false},
          {"mnuViewObjConv", "View Object &Conversions", false},
          {"mnuSepHistory", nullptr, false},
          {"mnuPalette", "Pa&lette", true},
          {"mnuHistory", "&History", false}}},
        {"mnuHelp", "&Help", {{"mnuAbout", "&About Tessary Editor", false}}},
    };
    const QList<QAction*> bar = Editor->menuBar()->actions();
    // The sizes are asserted before the loops, since both loops index the real lists with
    // positions taken from the table.
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].Name);
        QMenu* menu = bar[static_cast<qsizetype>(m)]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName().toStdString(), menus[m].Name);
        EXPECT_EQ(menu->title().toStdString(), menus[m].Caption);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(menus[m].Items.size()));
        for (std::size_t i = 0; i < menus[m].Items.size(); ++i) {
            const Item& want = menus[m].Items[i];
            const QAction* action = actions[static_cast<qsizetype>(i)];
            // Adds the item's name to the menu's name in each failure message, which otherwise
            // would not tell which row differs.
            SCOPED_TRACE(want.Name);
            EXPECT_EQ(action->objectName().toStdString(), want.Name);
            EXPECT_EQ(action->isSeparator(), want.Caption == nullptr);
            // A separator has a null caption, and comparing a std::string with a null pointer is
            // undefined, so the text is compared for real items only.
            if (want.Caption != nullptr) {
                EXPECT_EQ(action->text().toStdString(), want.Caption);
            }
            EXPECT_EQ(action->isCheckable(), want.Checkable);
        }
    }
    // The typed lookup by key must give the very menus and items that carry those object names,
    // since the other tests reach them only that way.
    const std::pair<QMenu*, const char*> named[] = {{Child<QMenu>(*Editor, "mnuFile"), "mnuFile"},
                                                    {Child<QMenu>(*Editor, "mnuEditor"), "mnuEditor"},
                                                    {Child<QMenu>(*Editor, "mnuView"), "mnuView"}};
    for (const auto& [menu, name] : named) EXPECT_EQ(menu->objectName().toStdString(), name);
    EXPECT_EQ(Child<QAction>(*Editor, "mnuZoom16x"), Editor->findChild<QAction*>("mnuZoom16x"));
    EXPECT_EQ(Child<QAction>(*Editor, "mnuSeperators"), Editor->findChild<QAction*>("mnuSeperators"));
}

// Qt ignores a key that two actions share ("Ambiguous shortcut overload"), so both would be dead.
TEST_F(frmLevelEditTest, NoTwoActionsShareAShortcut) {
    CreateEditor();
    // Maps the text of each key to the object name of the first action seen with it.
    std::map<std::string, std::string> owners;
    for (const QAction* action : Editor->findChildren<QAction*>()) {
        // Goes through all the shortcuts of an action, not just the primary one, because a clash
        // on a second key makes that key dead as well.
        for (const QKeySequence& key : action->shortcuts()) {
            const std::string text = key.toString().toStdString();
            // emplace leaves an existing entry alone, so on a clash the iterator still points at
            // the first owner and the message can name both actions. This also means that a
            // toolbar action can't carry the same key as its menu item, although its tooltip may
            // name that key.
            const auto [it, isNew] = owners.emplace(text, action->objectName().toStdString());
            EXPECT_TRUE(isNew) << text << " is the shortcut of both " << it->second << " and "
                               << action->objectName().toStdString();
        }
    }
    EXPECT_FALSE(
        Child<QAction>(*Editor, "mnuDelete")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_D)));
}

TEST_F(frmLevelEditTest, ToolbarHasTheKeyedButtonsWithTooltipsAndPictures) {
    CreateEditor();
    struct Button {
        const char* Key;  // nullptr: the separator
        const char* Tooltip;
        bool Checkable;
    };
    // Expected toolbar content from left to right, compared by index like the menu table. The mode
    // buttons are checkable because they show which mode is in use, and the three level commands
    // are not.
    const Button buttons[] = {
        {"open", "Open Level", false},
        {"reload", "Reload Level", false},
        {"save", "Save Level (Ctrl+S)", false},
        {nullptr, nullptr, false},
        {"editlayout", "Edit Layout (Ctrl+1)", true},
        {"editsprites", "Edit Enemies/Sprites (Ctrl+2)", true},
        {"editentrances", "Edit Entrances (Ctrl+3)", true},
        {"editviews", "Edit Views (Ctrl+4)", true},
        {"editzones", "Edit Zones (Ctrl+5)", true},
        {"editpaths", "Edit Movement Paths (Ctrl+6)", true},
        {"editprogresspaths", "Edit Progress Paths (Ctrl+7)", true},
    };
    const QList<QAction*> actions = Child<QToolBar>(*Editor, "tlbToolbar")->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(buttons)));
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const Button& want = buttons[i];
        QAction* action = actions[static_cast<qsizetype>(i)];
        SCOPED_TRACE(want.Key ? want.Key : "separator");
        EXPECT_EQ(action->isSeparator(), want.Key == nullptr);
        // A separator has no key, tooltip or picture to compare, and its null key must not reach
        // the string comparisons below.
        if (want.Key == nullptr) continue;
        EXPECT_EQ(Child<QAction>(*Editor, want.Key), action);
        EXPECT_EQ(action->data().toString().toStdString(), want.Key);  // the key a click dispatches
        EXPECT_EQ(action->toolTip().toStdString(), want.Tooltip);
        EXPECT_EQ(action->isCheckable(), want.Checkable);
        EXPECT_FALSE(action->icon().isNull());
    }
    // Eleven entries less the one separator.
    EXPECT_EQ(
        std::count_if(actions.begin(), actions.end(), [](const QAction* a) { return !a->isSeparator(); }),
        10);
    EXPECT_EQ(Editor->toolBarArea(Child<QToolBar>(*Editor, "tlbToolbar")), Qt::TopToolBarArea);
    EXPECT_FALSE(Child<QToolBar>(*Editor, "tlbToolbar")->isMovable());
}

// ---------------------------------------------------------------------------------------------
// Scrolling (the layout, the first placement and what is remembered: EditorLayoutTest.cpp)

TEST_F(frmLevelEditTest, ScrollingFromCodeMovesTheCanvasButKeepsTheListHeights) {
    OpenArea();
    ResizeEditor(640, 480);
    // Read after the resize, which may itself change the height, so that any later difference
    // comes from scrolling alone.
    const int listHeight = Child<QListWidget>(*Editor, "lstObjects")->height();
    // The level opens at 4x, so a bar value of 10 shifts the canvas by 10 * 4 = 40 pixels up, and
    // 25 on the other bar by 100 to the left. Setting the value from code has to move the canvas
    // just as dragging the bar does.
    Child<QScrollBar>(*Editor, "vscScroller")->setValue(10);
    EXPECT_EQ(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->pos(), QPoint(0, -40));
    Child<QScrollBar>(*Editor, "hscScroller")->setValue(25);
    EXPECT_EQ(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->pos(), QPoint(-100, -40));
    EXPECT_EQ(Child<QListWidget>(*Editor, "lstObjects")->height(), listHeight);

    // At 512 the canvas lies wholly beyond the viewport's left edge: only the viewport's own
    // background shows.
    Child<QScrollBar>(*Editor, "hscScroller")->setValue(512);
    EXPECT_EQ(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->geometry().right(), -1);
    const QImage viewport = GrabViewport();
    const QRgb background = Child<QWidget>(*Editor, "pbxScroller")->palette().color(QPalette::Window).rgb();
    int canvasPixels = 0;
    // Each comparison adds 0 or 1, so the sum is the number of pixels that are not background.
    for (int y = 0; y < viewport.height(); ++y)
        for (int x = 0; x < viewport.width(); ++x) canvasPixels += viewport.pixel(x, y) != background;
    EXPECT_EQ(canvasPixels, 0);
}

// ---------------------------------------------------------------------------------------------
// Zoom and mode

TEST_F(frmLevelEditTest, ZoomKeepsTheScrollPositionAtTheTopLeftAndSizesTheCanvas) {
    OpenArea();
    ResizeEditor(640, 480);
    Child<QScrollBar>(*Editor, "hscScroller")->setValue(100);
    Child<QScrollBar>(*Editor, "vscScroller")->setValue(40);
    const int listHeight = Child<QListWidget>(*Editor, "lstObjects")->height();
    // The list starts with a factor other than the 4x in use and comes back to 4 last, so every
    // step is a real change, both up and down.
    for (int zoom : {1, 2, 8, 16, 4}) {
        SCOPED_TRACE(zoom);
        Editor->ChangeZoomLevel(static_cast<std::int16_t>(zoom));
        EXPECT_EQ(Editor->ZoomLevel(), zoom);
        // The bars keep their values in units and only the pixels change. With the bars at 100 and
        // 40, a zoom of 8 puts the canvas at (-800,-320) with a side of 4096, so the same unit
        // stays in the top left corner.
        EXPECT_EQ(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->geometry(),
                  QRect(-100 * zoom, -40 * zoom, 512 * zoom, 512 * zoom));
        EXPECT_EQ(Child<QScrollBar>(*Editor, "hscScroller")->value(), 100);
        EXPECT_EQ(Child<QScrollBar>(*Editor, "vscScroller")->value(), 40);
        EXPECT_EQ(Child<QListWidget>(*Editor, "lstObjects")->height(), listHeight);
        EXPECT_EQ(CheckedZooms(), std::vector<int>{zoom});
    }
    // A factor the menus never pass is taken, with no item checked.
    Editor->ChangeZoomLevel(3);
    EXPECT_EQ(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->size(), QSize(1536, 1536));
    EXPECT_TRUE(CheckedZooms().empty());
}

TEST_F(frmLevelEditTest, ZoomItemsSwitchAndThe16xWarningDecides) {
    OpenArea();
    Child<QAction>(*Editor, "mnuZoom8x")->trigger();
    EXPECT_EQ(Editor->ZoomLevel(), 8);
    EXPECT_EQ(CheckedZooms(), std::vector<int>{8});

    // The expected prompt has to be queued before the trigger, because the question is asked and
    // answered inside it.
    Prompts.Expect(Zoom16Warning, PromptButton::No);
    Child<QAction>(*Editor, "mnuZoom16x")->trigger();
    // Answering No must leave everything as it was at 8x, the check mark included. Qt changes the
    // mark of a checkable action as part of the trigger, before the answer has any effect, so the
    // window has to put the mark back on 8x.
    EXPECT_EQ(Editor->ZoomLevel(), 8);
    EXPECT_EQ(CheckedZooms(), std::vector<int>{8});
    EXPECT_EQ(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->size(), QSize(4096, 4096));

    Prompts.Expect(Zoom16Warning, PromptButton::Yes);
    Child<QAction>(*Editor, "mnuZoom16x")->trigger();
    EXPECT_EQ(Editor->ZoomLevel(), 16);
    EXPECT_EQ(CheckedZooms(), std::vector<int>{16});
    EXPECT_EQ(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->size(), QSize(8192, 8192));

    // Choosing the zoom in use again keeps its check mark.
    Child<QAction>(*Editor, "mnuZoom1x")->trigger();
    Child<QAction>(*Editor, "mnuZoom1x")->trigger();
    EXPECT_EQ(CheckedZooms(), std::vector<int>{1});
}

TEST_F(frmLevelEditTest, ModeSwitchShowsOneListAndMarksItsItemAndButton) {
    OpenArea();
    // Selected before the mode changes, so the end of the test can show that the hidden list kept
    // this row.
    Child<QListWidget>(*Editor, "lstObjects")->setCurrentRow(2);

    Child<QAction>(*Editor, "mnuEditSprites")->trigger();
    EXPECT_EQ(Editor->CurrentEditor(), ItemKind::Sprite);
    EXPECT_TRUE(Child<QListWidget>(*Editor, "lstSprites")->isVisible());
    EXPECT_FALSE(Child<QListWidget>(*Editor, "lstObjects")->isVisible());
    EXPECT_TRUE(Child<QAction>(*Editor, "mnuEditSprites")->isChecked());
    EXPECT_FALSE(Child<QAction>(*Editor, "mnuEditLayout")->isChecked());
    EXPECT_TRUE(ButtonPressed("editsprites"));
    EXPECT_FALSE(ButtonPressed("editlayout"));
    EXPECT_EQ(StatusText(), BaseStatus("3 enemies/sprites"));
    EXPECT_TRUE(Child<QPushButton>(*Editor, "cmdMoveUp")->isVisible());
    EXPECT_EQ(Editor->SelectedLine(), -1);
    Child<QListWidget>(*Editor, "lstSprites")->setCurrentRow(1);
    EXPECT_EQ(Editor->SelectedLine(), 1);

    // The toolbar switches back; clicking the button of the current mode keeps it pressed.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        Child<QAction>(*Editor, "editlayout")->trigger();
        EXPECT_EQ(Editor->CurrentEditor(), ItemKind::Object);
        EXPECT_TRUE(Child<QListWidget>(*Editor, "lstObjects")->isVisible());
        EXPECT_FALSE(Child<QListWidget>(*Editor, "lstSprites")->isVisible());
        EXPECT_TRUE(Child<QAction>(*Editor, "mnuEditLayout")->isChecked());
        EXPECT_FALSE(Child<QAction>(*Editor, "mnuEditSprites")->isChecked());
        EXPECT_TRUE(ButtonPressed("editlayout"));
        EXPECT_FALSE(ButtonPressed("editsprites"));
        EXPECT_EQ(StatusText(), BaseStatus("5 objects"));
    }
    // Each list kept its selection.
    EXPECT_EQ(Editor->SelectedLine(), 2);
    EXPECT_EQ(Editor->CurrentViewState().SelectedSpriteLine, 1);

    Child<QAction>(*Editor, "editsprites")->trigger();
    EXPECT_EQ(Editor->CurrentEditor(), ItemKind::Sprite);
    EXPECT_TRUE(ButtonPressed("editsprites"));
    EXPECT_EQ(Editor->SelectedLine(), 1);
}

TEST_F(frmLevelEditTest, StatusTextShowsTheOffsetInUpperCaseHexWithoutLeadingZeros) {
    // A filler file before the area puts the object file at an offset with letters in hexadecimal.
    EditorArea area = DefaultArea();
    area.WithGraphics = false;
    // Pushes the area's object file up to or beyond 0xA000, so its offset begins with a letter.
    // With digits only, upper and lower case would look the same and the test would prove nothing.
    area.FillerBytes = 0xA000;
    OpenArea(area);
    const auto offset = Built.Find("course/A01_1_bgdat.bin").StartOffset;
    // These checks guard the setup. Only an offset from 0xA000 to 0xAFFF has A as its first digit,
    // and if other files grew enough to move it further, the test should stop here instead of
    // passing without meaning.
    ASSERT_GE(offset, 0xA000U);
    ASSERT_LT(offset, 0xB000U);
    const std::string hex = QString::number(offset, 16).toUpper().toStdString();
    ASSERT_EQ(hex.front(), 'A');
    EXPECT_EQ(StatusText(), std::string(AreaLevelName) + " at offset 0x" + hex + " - 5 objects");
}

TEST_F(frmLevelEditTest, At16xTheStatusTextNamesTheMissingGraphicsFiles) {
    EditorArea area = DefaultArea();
    // Without graphics files the status line is plain at the opening zoom, and only 16x, which
    // needs the files, adds the message.
    area.WithGraphics = false;
    OpenArea(area);
    EXPECT_EQ(StatusText(), BaseStatus("5 objects"));

    Editor->ChangeZoomLevel(16);
    const std::string text = StatusText();
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with this prefix. The rest of the message is checked only for the names of the two
    // palette files.
    EXPECT_EQ(text.rfind(BaseStatus("5 objects - The graphics file "), 0), 0U) << text;
    EXPECT_NE(text.find(JyotyuFileNames.Palette), std::string::npos) << text;
    EXPECT_NE(text.find(LevelFileNames.Palette), std::string::npos) << text;
    // Changing the mode writes the status line anew, and the message about the files must survive
    // that with the other count in front.
    Editor->ChangeEditor(ItemKind::Sprite);
    EXPECT_EQ(StatusText().rfind(BaseStatus("3 enemies/sprites - The graphics file "), 0), 0U);

    // Leaving 16x drops the message, since the smaller zooms do not need the files.
    Editor->ChangeZoomLevel(8);
    EXPECT_EQ(StatusText(), BaseStatus("3 enemies/sprites"));
}

TEST_F(frmLevelEditTest, At16xWithWholeGraphicsTheStatusTextIsThePlainOne) {
    OpenArea();
    Editor->ChangeZoomLevel(16);
    EXPECT_EQ(StatusText(), BaseStatus("5 objects"));
}

// ---------------------------------------------------------------------------------------------
// InitLevel

TEST_F(frmLevelEditTest, InitLevelResetsEveryPartOfTheStateFromAChangedOne) {
    // First moves zoom, mode, separators, scrolling, drag and both selections away from their
    // opening values. A part left at its default here would pass the checks below even if
    // InitLevel never touched it.
    OpenArea();
    ResizeEditor(640, 480);
    Editor->ChangeZoomLevel(16);
    Editor->ChangeEditor(ItemKind::Sprite);
    // Separators are on after opening, so one trigger turns them off, which the next line makes
    // sure of.
    Child<QAction>(*Editor, "mnuSeperators")->trigger();
    ASSERT_FALSE(Editor->DisplayLines());
    Child<QScrollBar>(*Editor, "hscScroller")->setValue(100);
    Child<QScrollBar>(*Editor, "vscScroller")->setValue(50);
    // An edit, then the level loaded again as the ROM window and Reload Level load it before
    // InitLevel: the modified state is the document's, which the load starts afresh.
    TheSession.Document.MoveItems(ItemKind::Object, {1}, 1, 0);
    ASSERT_TRUE(Editor->HasModified());
    ASSERT_TRUE(Editor->LoadLevel(ObjectFileIndex, AreaLevelName));
    // A press on sprite 1 at (8,8) starts a drag that no release ends.
    Press(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"), 8 * 16 + 4 + 8, 8 * 16 + 4 + 8);
    ASSERT_TRUE(Editor->DragObject());
    // Rows are set in both lists, as InitLevel has to clear the selection of the hidden list too.
    Child<QListWidget>(*Editor, "lstObjects")->setCurrentRow(3);
    Child<QListWidget>(*Editor, "lstSprites")->setCurrentRow(2);
    const int listHeight = Child<QListWidget>(*Editor, "lstObjects")->height();

    Editor->InitLevel();
    EXPECT_FALSE(Editor->HasModified());
    EXPECT_FALSE(Editor->DragObject());
    EXPECT_TRUE(Editor->DisplayLines());
    EXPECT_TRUE(Child<QAction>(*Editor, "mnuSeperators")->isChecked());
    EXPECT_EQ(Child<QScrollBar>(*Editor, "hscScroller")->value(), 0);
    EXPECT_EQ(Child<QScrollBar>(*Editor, "vscScroller")->value(), 0);
    // The opening zoom of 4 gives 512 * 4 = 2048 pixels, and both bars at 0 put the corner at
    // (0,0).
    EXPECT_EQ(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->geometry(), QRect(0, 0, 2048, 2048));
    EXPECT_EQ(Editor->ZoomLevel(), 4);
    EXPECT_EQ(CheckedZooms(), std::vector<int>{4});
    EXPECT_EQ(Editor->CurrentEditor(), ItemKind::Object);
    EXPECT_TRUE(Child<QListWidget>(*Editor, "lstObjects")->isVisible());
    EXPECT_FALSE(Child<QListWidget>(*Editor, "lstSprites")->isVisible());
    EXPECT_TRUE(ButtonPressed("editlayout"));
    EXPECT_FALSE(ButtonPressed("editsprites"));
    const ViewState view = Editor->CurrentViewState();
    // The view state and the list widgets are checked separately, because a cleared line number
    // with a row still highlighted would mislead the user.
    EXPECT_EQ(view.SelectedObjectLine, -1);
    EXPECT_EQ(view.SelectedSpriteLine, -1);
    EXPECT_TRUE(Child<QListWidget>(*Editor, "lstObjects")->selectedItems().isEmpty());
    EXPECT_TRUE(Child<QListWidget>(*Editor, "lstSprites")->selectedItems().isEmpty());
    EXPECT_EQ(StatusText(), BaseStatus("5 objects"));
    EXPECT_EQ(Child<QListWidget>(*Editor, "lstObjects")->height(), listHeight);
}

// ---------------------------------------------------------------------------------------------
// The view on screen

class frmLevelEditViewTest : public frmLevelEditTest {
protected:
    // One green object (2,3) 5x1 and one sprite (20,20), apart from each other.
    void OpenSmallArea() {
        EditorArea area;
        // The fields are the two numbers that captions show in the last brackets, then x, y, width
        // and height. This object would read "(2,3 5x1)" with "(5 0)" at the end.
        area.Objects = {{5, 0, 2, 3, 5, 1}};
        area.Sprites = {{1, 20, 20, {}}};
        OpenArea(area);
    }
};

TEST_F(frmLevelEditViewTest, At4xWithoutSeparatorsAnObjectCoversItsUnitsExactly) {
    OpenSmallArea();
    Child<QAction>(*Editor, "mnuSeperators")->trigger();
    EXPECT_FALSE(Editor->DisplayLines());
    EXPECT_FALSE(Child<QAction>(*Editor, "mnuSeperators")->isChecked());
    // Large enough to show black on all sides of the object, and small enough to leave out the
    // sprite, which starts at pixel 84.
    const QRect rect(0, 0, 40, 30);
    // At 4x a unit is 4 pixels and the drawing is shifted by 4. The left edge is 2 * 4 + 4 = 12
    // and five units reach to 31, while the top is 3 * 4 + 4 = 16 and one unit reaches to 19.
    ExpectPicture(GrabCanvas(rect), rect.topLeft(),
                  [](int x, int y) { return x >= 12 && x <= 31 && y >= 16 && y <= 19 ? Green : Black; });

    // Its selection frame runs one pixel outside it, from (11, 15) to (32, 20); the one selected
    // object also shows its resize handles, drawn over the frame.
    Child<QListWidget>(*Editor, "lstObjects")->setCurrentRow(0);
    // Tells whether a pixel lies under one of the resize handles, which are left out of the
    // comparison because they cover parts of the frame and the object. The loop relies on the
    // handle values running without gaps from Left to BottomRight.
    const auto isHandle = [this](int x, int y) {
        for (int handle = static_cast<int>(Handle::Left); handle <= static_cast<int>(Handle::BottomRight);
             ++handle) {
            // Items are numbered from 1 here while list rows start at 0, so row 0 is item 1.
            const PixelRect square = HandlePixels(TheSession.Document.TheLevel(), Editor->CurrentViewState(),
                                                  ItemKind::Object, 1, static_cast<Handle>(handle));
            // Right and Bottom are exclusive in this rectangle, unlike the inclusive bounds that
            // OnOutline takes.
            if (x >= square.Left && x < square.Right && y >= square.Top && y < square.Bottom) return true;
        }
        return false;
    };
    ExpectPicture(
        GrabCanvas(rect), rect.topLeft(),
        [](int x, int y) {
            if (OnOutline(x, y, 11, 15, 32, 20)) return Red;
            return x >= 12 && x <= 31 && y >= 16 && y <= 19 ? Green : Black;
        },
        isHandle);

    // Separators on again: the last column and row stay black.
    Child<QAction>(*Editor, "mnuSeperators")->trigger();
    EXPECT_TRUE(Editor->DisplayLines());
    EXPECT_TRUE(Child<QAction>(*Editor, "mnuSeperators")->isChecked());
    // Only the right column 31 and the bottom row 19 of the whole object turn black, not a line
    // after each unit, so the green area is 19 by 3 pixels. The frame does not move: it still
    // encloses the full 20 by 4.
    ExpectPicture(
        GrabCanvas(rect), rect.topLeft(),
        [](int x, int y) {
            if (OnOutline(x, y, 11, 15, 32, 20)) return Red;
            return x >= 12 && x <= 30 && y >= 16 && y <= 18 ? Green : Black;
        },
        isHandle);
}

TEST_F(frmLevelEditViewTest, InSpriteModeOnlyTheSelectedSpriteIsFramed) {
    OpenSmallArea();
    Child<QListWidget>(*Editor, "lstObjects")->setCurrentRow(0);
    Editor->ChangeEditor(ItemKind::Sprite);
    Child<QListWidget>(*Editor, "lstSprites")->setCurrentRow(0);
    // At 4× with separators: the sprite fills 84..86, its frame is the box (83,83)-(88,88); the
    // object's line is still selected but gets no frame in this mode.
    const QRect rect(0, 0, 100, 100);
    // The sprite starts at 20 * 4 + 4 = 84, and its fourth column and row, 87, are the black
    // separator, which is why the frame lies at 88 and not at 87. No pixels are skipped here, so
    // resize handles drawn around the sprite or the object would fail the test.
    ExpectPicture(GrabCanvas(rect), rect.topLeft(), [](int x, int y) {
        if (OnOutline(x, y, 83, 83, 88, 88)) return Red;
        if (x >= 84 && x <= 86 && y >= 84 && y <= 86) return SpriteColour;
        return x >= 12 && x <= 30 && y >= 16 && y <= 18 ? Green : Black;
    });
}

TEST_F(frmLevelEditViewTest, TheViewportAt16xScrolledShowsWhatTheCoreDrawsForThatRectangle) {
    OpenArea();
    ResizeEditor(800, 600);
    Prompts.Expect(Zoom16Warning, PromptButton::Yes);
    Child<QAction>(*Editor, "mnuZoom16x")->trigger();
    // At 16x the bar values 1 and 2 mean 16 and 32 pixels, which is the corner of the rectangle
    // compared below. The two values differ so that swapped axes would be noticed.
    Child<QScrollBar>(*Editor, "hscScroller")->setValue(1);
    Child<QScrollBar>(*Editor, "vscScroller")->setValue(2);
    Child<QListWidget>(*Editor, "lstObjects")->setCurrentRow(1);
    // Lets pending layout and paint events run before the viewport is grabbed.
    QApplication::processEvents();

    const QImage viewport = GrabViewport();
    // Size and pixel ratio have to match first, because the comparison takes one image pixel for
    // one canvas pixel. On a scaled display the grab would hold more pixels than the widget is
    // wide.
    ASSERT_EQ(viewport.size(), Child<QWidget>(*Editor, "pbxScroller")->size());
    ASSERT_EQ(viewport.devicePixelRatio(), 1.0);
    const QRect shown(16, 32, viewport.width(), viewport.height());
    const Canvas core = CoreCanvas(shown);
    // Any difference comes from the way the window places or clips the picture, as the expected
    // colours are drawn by the core for the same rectangle. The canvas is read at level
    // coordinates, not from its own corner.
    ExpectPicture(viewport, shown.topLeft(), [&core](int x, int y) { return core.Pixel(x, y); });
    // The blocks' own pictures, not plain rectangles: many colours.
    std::set<Colour> colours;
    for (int y = 0; y < viewport.height(); ++y)
        for (int x = 0; x < viewport.width(); ++x) colours.insert(ColourOf(viewport, x, y));
    // The comparison above would also pass if window and core both fell back to plain rectangles,
    // so the number of colours shows that real graphics were drawn.
    EXPECT_GT(colours.size(), 8U);
}

TEST_F(frmLevelEditViewTest, PaintingAsksTheCoreForNoMoreThanTheVisibleRectangle) {
    OpenArea();
    ResizeEditor(800, 600);
    // At this zoom the whole canvas is 8192 pixels square, so drawing all of it on each paint
    // would be far more work than the part in view.
    Editor->ChangeZoomLevel(16);
    Child<QScrollBar>(*Editor, "hscScroller")->setValue(200);
    Child<QScrollBar>(*Editor, "vscScroller")->setValue(200);
    WatchPaints();
    // repaint() paints at once, so the sizes are there when it returns and no event processing is
    // needed.
    Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->repaint();
    // Without this check the loop below would pass on an empty list, that is, when nothing was
    // painted at all.
    ASSERT_FALSE(Painted.empty());
    for (const QSize& size : Painted) {
        EXPECT_LE(size.width(), Child<QWidget>(*Editor, "pbxScroller")->width());
        EXPECT_LE(size.height(), Child<QWidget>(*Editor, "pbxScroller")->height());
    }
}

TEST_F(frmLevelEditViewTest, ASelectionMadeFromCodeRepaintsTheView) {
    OpenArea();
    WatchPaints();
    // Runs the paints still waiting from the opening of the area and then forgets them, so that
    // whatever is noted next comes from the selection.
    QApplication::processEvents();
    Painted.clear();
    Child<QListWidget>(*Editor, "lstObjects")->setCurrentRow(1);
    // A widget's update request is only queued, and the paint arrives when events are processed.
    QApplication::processEvents();
    EXPECT_FALSE(Painted.empty());

    Painted.clear();
    Child<QAction>(*Editor, "mnuSeperators")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(Painted.empty());
}

TEST_F(frmLevelEditTest, WithNoSelectedLineTheFirstDownSelectsLineZero) {
    OpenArea();
    // The ways a list can gain the keyboard other than by a click, which would choose a row
    // itself.
    const struct {
        const char* What;
        Qt::FocusReason Reason;
    } cases[] = {
        {"focus by Tab", Qt::TabFocusReason},
        {"focus by Shift+Tab", Qt::BacktabFocusReason},
        {"focus with the window", Qt::ActiveWindowFocusReason},
        {"focus from a shortcut", Qt::ShortcutFocusReason},
    };
    for (const bool spriteMode : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(spriteMode ? "lstSprites, " : "lstObjects, ") + c.What);
            // Clears the line the previous case left selected. It has to come before ChangeEditor,
            // because InitLevel also goes back to object mode.
            Editor->InitLevel();
            Editor->ChangeEditor(spriteMode ? ItemKind::Sprite : ItemKind::Object);
            QListWidget* list = spriteMode ? Child<QListWidget>(*Editor, "lstSprites")
                                           : Child<QListWidget>(*Editor, "lstObjects");
            // Takes the focus off the list first. A list that still had it from the previous case
            // would get no new focus event, and the reason under test would never reach it.
            Child<QPushButton>(*Editor, "cmdMoveUp")->setFocus(Qt::OtherFocusReason);
            list->setFocus(c.Reason);
            ASSERT_TRUE(list->hasFocus());

            QTest::keyClick(list, Qt::Key_Down);
            EXPECT_EQ(Editor->SelectedLine(), 0);
            EXPECT_EQ(list->currentRow(), 0);
            QTest::keyClick(list, Qt::Key_Down);
            EXPECT_EQ(Editor->SelectedLine(), 1);
        }
    }
    // Moving through the lists by keyboard is not an edit.
    EXPECT_FALSE(Editor->HasModified());
}

// ---------------------------------------------------------------------------------------------
// LoadLevel

TEST_F(frmLevelEditTest, LoadLevelFillsBothListsWithTheItemsCaptionsInTableOrder) {
    EditorArea area = DefaultArea();
    // A second area with its own object file and header file, to load later in the test. The x of
    // 0xFFFF is read as a signed 16 bit number, so its caption shows -1.
    area.ExtraFiles = {{"A02_1_bgdat.bin", ObjectFile({{2, 0, 1, 1, 1, 1}, {3, 0, 0xFFFF, 0, 1, 1}})},
                       {"A02_1.bin", HeaderFile({})}};
    OpenArea(area);
    // A caption gives position, size, name and the two type numbers. Types without a known name
    // still get a line, so the rows stay in step with the level's table.
    const std::vector<std::string> objects = {"(2,3 5x1) Ground Block (5 0)", "(10,4 3x2) Pipe (1 1)",
                                              "(0,0 1x1) Unknown Tile (7 0)", "(20,20 4x4) Hard Block (3 0)",
                                              "(12,12 2x2) Coin (2 0)"};
    const std::vector<std::string> sprites = {"(8,8) Unknown Enemy (94)", "(30,5) Walker (1)",
                                              "(6,3) Flyer (2)"};
    const auto lines = [](const QListWidget* list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
        return texts;
    };
    EXPECT_EQ(lines(Child<QListWidget>(*Editor, "lstObjects")), objects);
    EXPECT_EQ(lines(Child<QListWidget>(*Editor, "lstSprites")), sprites);
    EXPECT_EQ(TheSession.Document.TheLevel().ObjectCount(), 5);

    // Another area replaces the lines.
    Child<QListWidget>(*Editor, "lstObjects")->setCurrentRow(4);
    ASSERT_TRUE(
        Editor->LoadLevel(FindRomFile(TheSession.TheRom, "A02_1_bgdat.bin").value(), "World 1-2 area 1"));
    // Loading comes first and InitLevel after it, the same order as in the reset test. The checks
    // below see the state after both.
    Editor->InitLevel();
    EXPECT_EQ(lines(Child<QListWidget>(*Editor, "lstObjects")),
              (std::vector<std::string>{"(1,1 1x1) Coin (2 0)", "(-1,0 1x1) Hard Block (3 0)"}));
    EXPECT_TRUE(lines(Child<QListWidget>(*Editor, "lstSprites")).empty());
    EXPECT_EQ(Editor->SelectedLine(), -1);
    // BaseStatus knows only the default area's offset, so the start and the end of the text are
    // checked here and the offset between them is left open.
    EXPECT_EQ(StatusText().rfind("World 1-2 area 1 at offset 0x", 0), 0U);
    // The wanted ending " - 2 objects" is 12 characters long.
    EXPECT_EQ(StatusText().substr(StatusText().size() - 12), " - 2 objects");
}

TEST_F(frmLevelEditTest, AMissingHeaderFileIsReportedAndEndsTheProgram) {
    EditorArea area = DefaultArea();
    // Only the object file is added. The matching header file, A02_1.bin, is left out on purpose.
    area.ExtraFiles = {{"A02_1_bgdat.bin", ObjectFile({{2, 0, 1, 1, 1, 1}})}};
    OpenArea(area);
    Prompts.Expect(
        Prompt{HeaderFileMissingMessage, widgets::AppTitle, PromptButtons::Ok, {}, PromptIcon::Error},
        PromptButton::Ok);
    EXPECT_FALSE(
        Editor->LoadLevel(FindRomFile(TheSession.TheRom, "A02_1_bgdat.bin").value(), "World 1-2 area 1"));
    // The fixture counts the requests to end the program, so the test can go on and see that there
    // was exactly one.
    EXPECT_EQ(EndProgramCalls, 1);
}

TEST_F(frmLevelEditTest, ADamagedAreaIsReportedAndTheRomWindowShownAgain) {
    EditorArea area = DefaultArea();
    // A header file too short to hold the sprite block's offset.
    area.ExtraFiles = {{"A03_1_bgdat.bin", ObjectFile({{2, 0, 1, 1, 1, 1}})},
                       {"A03_1.bin", std::vector<std::uint8_t>(20, 0)}};
    OpenArea(area);
    const std::int32_t damaged = FindRomFile(TheSession.TheRom, "A03_1_bgdat.bin").value();
    std::string message;
    // Loads the damaged area straight through the core, into a level of its own, to learn the
    // message the window has to show. The expected prompt therefore follows the core's wording,
    // and the session's document is not touched.
    try {
        Level scratch;
        Graphics gfx;
        LoadLevel(scratch, TheSession.TheRom, Defs, damaged, "World 1-3 area 1");
    } catch (const LevelLoadError& error) {
        EXPECT_EQ(error.ErrorKind, LevelLoadError::Kind::Damaged);
        message = error.what();
    }
    // An empty message means that nothing was thrown, and the expected prompt would be
    // meaningless.
    ASSERT_FALSE(message.empty());
    Prompts.Expect(Prompt{message, widgets::AppTitle, PromptButtons::Ok, {}, PromptIcon::Error},
                   PromptButton::Ok);
    // A copy taken before the failed load, to prove afterwards that the document still holds the
    // old level and not a half read one.
    const Level before = TheSession.Document.TheLevel();

    EXPECT_FALSE(Editor->LoadLevel(damaged, "World 1-3 area 1"));
    EXPECT_FALSE(Editor->isVisible());
    EXPECT_TRUE(LoadRomWindow->isVisible());
    // Unlike a missing header file, a damaged area does not end the program: the editor is hidden
    // and the user can choose another level in the ROM window.
    EXPECT_EQ(EndProgramCalls, 0);
    EXPECT_EQ(TheSession.Document.TheLevel(), before);
}

}  // namespace
}  // namespace tessary::testing
