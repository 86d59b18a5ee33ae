// Window tests of the object conversions window: the list from the loaded definitions, the text and
// the preview of the selected object drawn by the core, and a close that only hides.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/gfx/BlockDrawing.h"
#include "gui/viewers/ViewerPictures.h"
#include "gui/viewers/frmObjConv.h"
#include "gui/widgets/CanvasWidget.h"
#include "samplegen/SampleGraphics.h"
#include "support/EditorFixture.h"
#include "support/ImageCompare.h"
#include "support/LayoutChecks.h"

namespace tessary::testing {
namespace {

// The preview of level-set object n: the background, and the object drawn 8 x 4 blocks from (0, 0).
Canvas ExpectedPreview(const Graphics& gfx, std::int16_t n) {
    // The canvas starts filled with the background colour, so pixels the object does not cover
    // match the window's empty preview.
    Canvas preview(297, 81, 0, 0, viewers::PictureBackground);
    DrawObjectGraphics(gfx, n, 0, 0, 8, 4, false, preview);
    return preview;
}

class ObjConvTest : public EditorFixture {
protected:
    void SetUp() override {
        // The area must be open before the window is made, because the list is filled from the
        // session's loaded graphics.
        OpenArea();
        // The tests use the sample's object numbers as list rows, which holds only while there is
        // one caption for each object. A fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(TheSession.Document.Gfx().ObjConvCaptions.size(), tools::LevelSetObjects::Count);
        Window = std::make_unique<viewers::frmObjConv>(TheSession, Editor.get());
        Window->show();
        QApplication::processEvents();
    }

    // Returns the texts in row order, so that comparing them with the captions checks the order as
    // well.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < Child<QListWidget>(*Window, "lstObjConv")->count(); ++i)
            lines.push_back(Child<QListWidget>(*Window, "lstObjConv")->item(i)->text().toStdString());
        return lines;
    }

    // The sample level set's object definitions, each object's bytes without the FF that ends it:
    // its cells are 00 b 00 with b below FE, so an FF byte only ever ends an object.
    static std::vector<std::vector<std::uint8_t>> SampleLevelObjects() {
        // Starts with one empty object for the first bytes to go into. Each FF closes the current
        // object and opens the next: 00 01 00 FF 00 02 00 FF gives {00 01 00}, {00 02 00} and an
        // empty one.
        std::vector<std::vector<std::uint8_t>> objects(1);
        for (const std::uint8_t byte : tools::BuildSampleGraphics().Level.ObjectDefinitions) {
            if (byte == 0xFF) {
                objects.emplace_back();
            } else {
                objects.back().push_back(byte);
            }
        }
        // Drops the empty object opened by the final FF. This relies on the data ending with FF;
        // otherwise the last real object would be lost.
        objects.pop_back();
        return objects;
    }

    // Opens the area again from a ROM whose level set defines `objects`, as another load does.
    void ReopenWithLevelObjects(const std::vector<std::vector<std::uint8_t>>& objects) {
        EditorArea area = DefaultArea();
        // `objects` is captured by reference, so this function may be called only while
        // ReopenWithLevelObjects is running.
        area.ChangeGraphics = [&objects](tools::SampleGraphicsFiles& files) {
            std::vector<std::uint8_t>& file = files.Level.ObjectDefinitions;
            file.clear();
            for (const std::vector<std::uint8_t>& object : objects) {
                // Puts back the FF that SampleLevelObjects took off, so what that returns can be
                // passed in here unchanged.
                file.insert(file.end(), object.begin(), object.end());
                file.push_back(0xFF);
            }
        };
        ReopenArea(area);
        // An ASSERT in a helper returns from the helper alone: the calling test is marked as
        // failed but goes on.
        ASSERT_TRUE(TheSession.Document.Gfx().Problems.empty());
        ASSERT_EQ(TheSession.Document.Gfx().ObjConvCaptions.size(), objects.size());
    }

    std::unique_ptr<viewers::frmObjConv> Window;
};

TEST_F(ObjConvTest, ListHoldsTheCaptionsAndASelectionShowsItsTextAndObject) {
    EXPECT_EQ(Lines(), TheSession.Document.Gfx().ObjConvCaptions);
    // Nothing is selected at first, so there is no text and the preview is bare background.
    EXPECT_TRUE(Child<QPlainTextEdit>(*Window, "txtDisp")->toPlainText().isEmpty());
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxPreviewObj"),
                           Canvas(297, 81, 0, 0, viewers::PictureBackground)));

    // The user's click.
    QListWidget* list = Child<QListWidget>(*Window, "lstObjConv");
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list itself, whose frame would shift it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(Child<QPlainTextEdit>(*Window, "txtDisp")->toPlainText().toStdString(),
              TheSession.Document.Gfx().ObjConvCaptions[2]);
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxPreviewObj"),
                           ExpectedPreview(TheSession.Document.Gfx(), 2)));

    // Selecting several rows in turn shows that each preview replaces the one before. The braces
    // turn the constant into an int, since the list in the loop needs a single type.
    for (int row : {3, int{tools::LevelSetObjects::Hill}, 0}) {
        SCOPED_TRACE("item " + std::to_string(row));
        Child<QListWidget>(*Window, "lstObjConv")->setCurrentRow(row);
        EXPECT_EQ(Child<QPlainTextEdit>(*Window, "txtDisp")->toPlainText().toStdString(),
                  TheSession.Document.Gfx().ObjConvCaptions[row]);
        const Canvas expected = ExpectedPreview(TheSession.Document.Gfx(), static_cast<std::int16_t>(row));
        // Something is drawn: the preview is not the bare background.
        EXPECT_NE(expected, Canvas(297, 81, 0, 0, viewers::PictureBackground));
        EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxPreviewObj"), expected));
    }
}

TEST_F(ObjConvTest, TheZoomBoxShowsThePreviewWholeAtEachZoom) {
    Child<QListWidget>(*Window, "lstObjConv")->setCurrentRow(int{tools::LevelSetObjects::Hill});
    const Canvas once = ExpectedPreview(TheSession.Document.Gfx(), tools::LevelSetObjects::Hill);
    auto* zoom = Child<QComboBox>(*Window, "cboZoom");
    // Where each growth would take the window past the screen's edges.
    MoveToScreensCorner(*Window);
    // The window has to start inside the screen, or the checks after each zoom would prove nothing
    // about its growth.
    ASSERT_TRUE(KeptOnItsScreen(*Window));
    // 1 comes last to show that the preview also shrinks back after having been enlarged.
    for (const int factor : {2, 4, 1}) {
        SCOPED_TRACE(factor);
        zoom->setCurrentIndex(zoom->findData(factor));
        QApplication::processEvents();
        // Each pixel of the plain preview becomes a square of factor by factor pixels. At 4 the
        // canvas is 1188 x 324, and pixel (7, 5) comes from (1, 1) by integer division.
        Canvas expected(once.Width() * factor, once.Height() * factor, 0, 0, viewers::PictureBackground);
        for (int y = 0; y < expected.Height(); ++y)
            for (int x = 0; x < expected.Width(); ++x)
                expected.SetPixel(x, y, once.Pixel(x / factor, y / factor));
        EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxPreviewObj"), expected));
        // The window must grow with the preview, at 4 to at least 1188 pixels, so that no part is
        // cut off or needs scrolling.
        EXPECT_GE(Window->width(), 297 * factor);
        EXPECT_TRUE(KeptOnItsScreen(*Window));
    }
}

TEST_F(ObjConvTest, ItemsAbove80ShowTheirTextAndAnEmptyPreview) {
    // Ninety copies of object 3.
    Window->hide();
    ReopenWithLevelObjects(std::vector<std::vector<std::uint8_t>>(90, SampleLevelObjects().at(3)));
    Window->show();  // a new list, as after a level load
    ASSERT_EQ(Child<QListWidget>(*Window, "lstObjConv")->count(), 90);
    const Graphics& gfx = TheSession.Document.Gfx();

    // Row 80 is the last with a picture. Since all ninety objects are copies, it must look like
    // object 3. Selecting it first leaves a picture standing, so the empty preview at 81 shows
    // that the old one was cleared.
    Child<QListWidget>(*Window, "lstObjConv")->setCurrentRow(80);
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxPreviewObj"), ExpectedPreview(gfx, 3)));
    Child<QListWidget>(*Window, "lstObjConv")->setCurrentRow(81);
    EXPECT_EQ(Child<QPlainTextEdit>(*Window, "txtDisp")->toPlainText().toStdString(),
              gfx.ObjConvCaptions[81]);
    EXPECT_EQ(Child<QPlainTextEdit>(*Window, "txtDisp")->toPlainText().toStdString().rfind("Object 81: ", 0),
              0U);
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxPreviewObj"),
                           Canvas(297, 81, 0, 0, viewers::PictureBackground)));
}

TEST_F(ObjConvTest, ClosingOnlyHidesAndKeepsListTextAndPreview) {
    Child<QListWidget>(*Window, "lstObjConv")->setCurrentRow(3);
    const QString text = Child<QPlainTextEdit>(*Window, "txtDisp")->toPlainText();
    // Becomes null if the window is destroyed, which the owning pointer itself would not notice.
    QPointer<QWidget> watched(Window.get());
    // close() returns false because the window refuses the close event, although it hides itself.
    EXPECT_FALSE(Window->close());
    // Carries out deletions that were put off until later. Without this, a window already marked
    // for deletion would still pass the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(watched);
    EXPECT_FALSE(Window->isVisible());
    Window->show();
    // Asserted, because front() on an empty selection below would be undefined.
    ASSERT_EQ(Child<QListWidget>(*Window, "lstObjConv")->selectedItems().size(), 1);
    EXPECT_EQ(Child<QListWidget>(*Window, "lstObjConv")
                  ->row(Child<QListWidget>(*Window, "lstObjConv")->selectedItems().front()),
              3);
    EXPECT_EQ(Child<QPlainTextEdit>(*Window, "txtDisp")->toPlainText(), text);
    EXPECT_TRUE(PaintsLike(Child<widgets::CanvasWidget>(*Window, "pbxPreviewObj"),
                           ExpectedPreview(TheSession.Document.Gfx(), 3)));
}

TEST_F(ObjConvTest, ShowingAfterAnotherLoadRefillsTheList) {
    Child<QListWidget>(*Window, "lstObjConv")->setCurrentRow(3);
    Window->hide();
    // Two objects are fewer than the row selected before, so row 3 no longer exists when the list
    // is filled again. The expected texts show how a caption writes the bytes: 0, 1, 0, FE becomes
    // "0 1 0 +".
    ReopenWithLevelObjects({{0, 1, 0, 0xFE}, {0, 2, 0, 0xFE}});
    Window->show();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Object 0: 0 1 0 +", "Object 1: 0 2 0 +"}));
    // The selection is not carried over to the new list, not even to another row.
    EXPECT_TRUE(Child<QListWidget>(*Window, "lstObjConv")->selectedItems().isEmpty());
}

}  // namespace
}  // namespace tessary::testing
