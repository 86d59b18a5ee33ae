// Window tests of the tileset window: the four sheets as the loaded graphics hold them, the palette
// switch between the two pairs, and a close that only hides.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <memory>

#include "gui/viewers/ViewerPictures.h"
#include "gui/viewers/frmTilesetHolder.h"
#include "gui/widgets/CanvasWidget.h"
#include "support/EditorFixture.h"
#include "support/ImageCompare.h"
#include "support/LayoutChecks.h"

namespace tessary::testing {
namespace {

// The picture of a sheet: the sheet's pixels from (0, 0), each a zoom × zoom square, the
// background beyond them.
Canvas SheetPicture(const Canvas& sheet, int width, int height, int zoom = 1) {
    Canvas picture(width * zoom, height * zoom, 0, 0, viewers::PictureBackground);
    for (int y = 0; y < sheet.Height() * zoom; ++y)
        for (int x = 0; x < sheet.Width() * zoom; ++x)
            picture.SetPixel(x, y, sheet.Pixel(x / zoom, y / zoom));
    return picture;
}

class TilesetHolderTest : public EditorFixture {
protected:
    void SetUp() override {
        OpenArea();
        // The switch is only seen if the two palette halves differ.
        ASSERT_NE(TheSession.Document.Gfx().LevelTiles, TheSession.Document.Gfx().LevelTiles2);
        ASSERT_NE(TheSession.Document.Gfx().JyotyuTiles, TheSession.Document.Gfx().JyotyuTiles2);
        Window = std::make_unique<viewers::frmTilesetHolder>(TheSession, Editor.get());
        Window->show();
        QApplication::processEvents();
    }

    // Which pictures are shown: level main, level alternate, Jyotyu main, Jyotyu alternate.
    std::array<bool, 4> Shown() const {
        return {Child<widgets::CanvasWidget>(*Window, "pbxLevelTiles")->isVisible(),
                Child<widgets::CanvasWidget>(*Window, "pbxLevelTiles2")->isVisible(),
                Child<widgets::CanvasWidget>(*Window, "pbxJyotyuTiles")->isVisible(),
                Child<widgets::CanvasWidget>(*Window, "pbxJyotyuTiles2")->isVisible()};
    }

    std::unique_ptr<viewers::frmTilesetHolder> Window;
};

TEST_F(TilesetHolderTest, EachPictureShowsItsSheetAndThePaletteBoxSwitchesThePairs) {
    const Graphics& gfx = TheSession.Document.Gfx();
    EXPECT_FALSE(Child<QCheckBox>(*Window, "chkPalette")->isChecked());
    EXPECT_EQ(Shown(), (std::array{true, false, true, false}));
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxLevelTiles"),
                           SheetPicture(gfx.LevelTiles, 257, 113)));
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxJyotyuTiles"),
                           SheetPicture(gfx.JyotyuTiles, 257, 49)));
    // Each pair lies in one place.
    EXPECT_EQ(Child<widgets::CanvasWidget>(*Window, "pbxLevelTiles")->geometry(),
              Child<widgets::CanvasWidget>(*Window, "pbxLevelTiles2")->geometry());
    EXPECT_EQ(Child<widgets::CanvasWidget>(*Window, "pbxJyotyuTiles")->geometry(),
              Child<widgets::CanvasWidget>(*Window, "pbxJyotyuTiles2")->geometry());

    Child<QCheckBox>(*Window, "chkPalette")->click();
    EXPECT_EQ(Shown(), (std::array{false, true, false, true}));
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxLevelTiles2"),
                           SheetPicture(gfx.LevelTiles2, 257, 113)));
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxJyotyuTiles2"),
                           SheetPicture(gfx.JyotyuTiles2, 257, 49)));

    Child<QCheckBox>(*Window, "chkPalette")->click();
    EXPECT_EQ(Shown(), (std::array{true, false, true, false}));
}

TEST_F(TilesetHolderTest, TheZoomBoxShowsBothSheetsWholeAtEachZoom) {
    const Graphics& gfx = TheSession.Document.Gfx();
    auto* zoom = Child<QComboBox>(*Window, "cboZoom");
    ASSERT_EQ(zoom->count(), 3);
    EXPECT_EQ(zoom->currentText(), "1x");
    // Where each growth would take the window past the screen's edges.
    MoveToScreensCorner(*Window);
    ASSERT_TRUE(KeptOnItsScreen(*Window));
    for (const int factor : {2, 4, 1}) {
        SCOPED_TRACE(factor);
        zoom->setCurrentIndex(zoom->findData(factor));
        QApplication::processEvents();
        EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxLevelTiles"),
                               SheetPicture(gfx.LevelTiles, 257, 113, factor)));
        EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxJyotyuTiles"),
                               SheetPicture(gfx.JyotyuTiles, 257, 49, factor)));
        // The window grows with its pictures, so that both are seen whole.
        EXPECT_GE(Window->width(), 257 * factor);
        EXPECT_GE(Window->height(), (113 + 49) * factor);
        EXPECT_TRUE(KeptOnItsScreen(*Window));
    }
}

TEST_F(TilesetHolderTest, PicturesFollowTheSheetsOfTheLastLoad) {
    const Canvas before = TheSession.Document.Gfx().LevelTiles;
    // A ROM whose level set is coloured with the shared set's palette.
    EditorArea area = DefaultArea();
    area.ChangeGraphics = [](tools::SampleGraphicsFiles& files) {
        files.Level.Palette = files.Jyotyu.Palette;
    };
    ReopenArea(area);
    ASSERT_NE(TheSession.Document.Gfx().LevelTiles, before);
    Child<widgets::CanvasWidget>(*Window, "pbxLevelTiles")->update();
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxLevelTiles"),
                           SheetPicture(TheSession.Document.Gfx().LevelTiles, 257, 113)));
}

TEST_F(TilesetHolderTest, ClosingOnlyHidesAndKeepsTheChoice) {
    Child<QCheckBox>(*Window, "chkPalette")->click();
    QPointer<QWidget> watched(Window.get());
    EXPECT_FALSE(Window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(watched);
    EXPECT_FALSE(Window->isVisible());
    Window->show();
    EXPECT_TRUE(Child<QCheckBox>(*Window, "chkPalette")->isChecked());
    EXPECT_EQ(Shown(), (std::array{false, true, false, true}));
}

}  // namespace
}  // namespace tessary::testing
