// Window tests of the block viewer: the blocks of either set in rows of 32 as the core's DrawBlock
// draws them, gridlines, the alternate palette, and a close that destroys the window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <string>
#include <vector>

#include "core/gfx/BlockDrawing.h"
#include "gui/viewers/ViewerPictures.h"
#include "gui/viewers/frmTSAViewer.h"
#include "gui/widgets/CanvasWidget.h"
#include "support/EditorFixture.h"
#include "support/ImageCompare.h"

namespace tessary::testing {
namespace {

constexpr Colour Black = Rgb(0, 0, 0);

// The block view built block by block: block j's 16 x 16 pixels as DrawBlock puts them on a canvas
// of their own, placed at (16 (j mod 32), 16 (j div 32)), and the two lines of each block.
Canvas ExpectedView(const Graphics& gfx, bool isJyotyu, bool useAlt, bool gridLines) {
    Canvas view(513, 385, 0, 0, viewers::PictureBackground);
    const std::size_t count = (isJyotyu ? gfx.JyotyuBlocks : gfx.LevelBlocks).size();
    for (std::size_t j = 0; j < count && j < 768; ++j) {
        const int x = 16 * static_cast<int>(j % 32), y = 16 * static_cast<int>(j / 32);
        Canvas block(16, 16, 0, 0, viewers::PictureBackground);
        DrawBlock(gfx, static_cast<std::int16_t>(j), 0, 0, isJyotyu, block, useAlt);
        for (int by = 0; by < 16; ++by)
            for (int bx = 0; bx < 16; ++bx) view.SetPixel(x + bx, y + by, block.Pixel(bx, by));
    }
    if (gridLines) {
        for (std::size_t j = 0; j < count; ++j) {
            const int x = 16 * static_cast<int>(j % 32), y = 16 * static_cast<int>(j / 32);
            for (int i = 0; i <= 16; ++i) {
                view.SetPixel(x + i, y, Black);
                view.SetPixel(x, y + i, Black);
            }
        }
    }
    return view;
}

class TSAViewerTest : public EditorFixture {
protected:
    void SetUp() override {
        OpenArea();
        ASSERT_FALSE(TheSession.Document.Gfx().JyotyuBlocks.empty());
        ASSERT_FALSE(TheSession.Document.Gfx().LevelBlocks.empty());
        Viewer = new viewers::frmTSAViewer(TheSession, Editor.get());
        Viewer->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        delete Viewer.data();
        EditorFixture::TearDown();
    }

    QPointer<viewers::frmTSAViewer> Viewer;
};

TEST_F(TSAViewerTest, StartsWithTheSharedSetInItsMainPaletteWithoutGridlines) {
    EXPECT_TRUE(Child<QRadioButton>(*Viewer, "optWhatToShow0")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(*Viewer, "optWhatToShow1")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(*Viewer, "chkGridLines")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(*Viewer, "chkPal2")->isChecked());
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Viewer, "pbxTSAView"),
                           ExpectedView(TheSession.Document.Gfx(), true, false, false)));
}

TEST_F(TSAViewerTest, EveryChoiceRedrawsTheViewAsTheCoreDrawsIt) {
    struct Case {
        bool IsJyotyu, UseAlt, GridLines;
    };
    for (const Case& c : {Case{true, true, false}, Case{true, false, true}, Case{false, false, false},
                          Case{false, true, true}}) {
        SCOPED_TRACE(std::string(c.IsJyotyu ? "shared" : "level") + (c.UseAlt ? " alternate" : " main") +
                     (c.GridLines ? " gridlines" : ""));
        // Clicks, as the user makes them, only where the choice changes.
        QRadioButton* option = Child<QRadioButton>(*Viewer, c.IsJyotyu ? "optWhatToShow0" : "optWhatToShow1");
        if (!option->isChecked()) option->click();
        if (Child<QCheckBox>(*Viewer, "chkPal2")->isChecked() != c.UseAlt)
            Child<QCheckBox>(*Viewer, "chkPal2")->click();
        if (Child<QCheckBox>(*Viewer, "chkGridLines")->isChecked() != c.GridLines)
            Child<QCheckBox>(*Viewer, "chkGridLines")->click();
        QApplication::processEvents();
        EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Viewer, "pbxTSAView"),
                               ExpectedView(TheSession.Document.Gfx(), c.IsJyotyu, c.UseAlt, c.GridLines)));
    }
    // The alternate palette is visibly another picture.
    EXPECT_NE(ExpectedView(TheSession.Document.Gfx(), false, true, false),
              ExpectedView(TheSession.Document.Gfx(), false, false, false));
}

TEST_F(TSAViewerTest, BlocksBeyond767AreBlankAndAnEmptyTableDrawsNothing) {
    // The shared set's block map made of `count` copies of its last record, a drawn block.
    const auto reopenWithBlocks = [this](std::size_t count) {
        EditorArea area = DefaultArea();
        area.ChangeGraphics = [count](tools::SampleGraphicsFiles& files) {
            std::vector<std::uint8_t>& map = files.Jyotyu.BlockMap;
            const std::vector<std::uint8_t> last(map.end() - 8, map.end());
            map.clear();
            for (std::size_t i = 0; i < count; ++i) map.insert(map.end(), last.begin(), last.end());
        };
        ReopenArea(area);
        ASSERT_EQ(TheSession.Document.Gfx().JyotyuBlocks.size(), count);
        Child<widgets::CanvasWidget>(*Viewer, "pbxTSAView")->update();
    };
    const Graphics& gfx = TheSession.Document.Gfx();
    // 800 blocks, all the same drawn block: 768 are shown, the rest would lie below the picture.
    reopenWithBlocks(800);
    Child<QCheckBox>(*Viewer, "chkGridLines")->click();
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Viewer, "pbxTSAView"),
                           ExpectedView(gfx, true, false, true)));
    // A block table of one row: the rows below show the background only, lines included.
    reopenWithBlocks(32);
    const Canvas oneRow = ExpectedView(gfx, true, false, true);
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Viewer, "pbxTSAView"), oneRow));
    EXPECT_EQ(oneRow.Pixel(0, 40), viewers::PictureBackground);

    reopenWithBlocks(0);
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Viewer, "pbxTSAView"),
                           Canvas(513, 385, 0, 0, viewers::PictureBackground)));
}

TEST_F(TSAViewerTest, ClosingDestroysTheWindow) {
    Child<QCheckBox>(*Viewer, "chkGridLines")->click();
    Viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Viewer.isNull());
}

}  // namespace
}  // namespace tessary::testing
