// Window tests of the item dialogs following their item through the level document: a drag, a
// nudge or an undo made while the dialog is open reaches the boxes the user has not typed into,
// OK applies what the boxes then hold, and a reorder takes the dialog along.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "gui/dialogs/EnemyDialogFixture.h"
#include "gui/dialogs/TileDialogFixture.h"

namespace tessary::testing {
namespace {

class FollowTileTest : public TileDialogFixture {
protected:
    const LevelObject& Object(std::size_t n) const {
        return TheSession.Document.TheLevel().LevelObjects.at(n - 1);
    }
};

TEST_F(FollowTileTest, ADragElsewhereReachesTheUntouchedBoxesAndOkKeepsIt) {
    Open(1);
    QTest::keyClicks(Child<QLineEdit>(*Dialog, "txtWidth"), "7");  // typed: "57"
    // Object 1 dragged three cells right and one down while the dialog is open.
    TheSession.Document.MoveItems(ItemKind::Object, {1}, 3, 1, TheSession.Document.NewMergeKey());
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtXPos")), "5");
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtYPos")), "4");
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtWidth")), "57");  // what the user typed stays

    QTest::mouseClick(Child<QPushButton>(*Dialog, "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(Object(1).X, 5);
    EXPECT_EQ(Object(1).Y, 4);
    EXPECT_EQ(Object(1).Width, 57);
    EXPECT_FALSE(Dialog->isVisible());
}

TEST_F(FollowTileTest, AnUndoReachesTheBoxesToo) {
    TheSession.Document.MoveItems(ItemKind::Object, {2}, 1, 0);
    Open(2);
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtXPos")), "11");
    TheSession.Document.Undo();
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtXPos")), "10");
}

TEST_F(FollowTileTest, AReorderTakesTheDialogToTheObjectsNewNumber) {
    Open(3);
    QTest::keyClicks(Child<QLineEdit>(*Dialog, "txtTile1"), "9");  // typed: "79"
    TheSession.Document.Reorder(ItemKind::Object, 3, 1);
    EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjNum")), "Object number 4");
    QTest::mouseClick(Child<QPushButton>(*Dialog, "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(Object(4).Tile1, 79);
    EXPECT_EQ(Object(3).Tile1, 3);  // the object that took number 3 is untouched
}

TEST_F(FollowTileTest, ADeleteCarriesTheDialogAlongOrClosesItWhenItsObjectGoes) {
    Open(4);
    QTest::keyClicks(Child<QLineEdit>(*Dialog, "txtTile1"), "9");  // typed: "39"
    TheSession.Document.DeleteItems(ItemKind::Object, {2});
    EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjNum")), "Object number 3");
    EXPECT_TRUE(Dialog->isVisible());

    // Undone, the object is number 4 again; deleted itself, the dialog closes, and nothing it
    // held reaches the object that takes its number.
    TheSession.Document.Undo();
    EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjNum")), "Object number 4");
    const Level before = TheSession.Document.TheLevel();
    TheSession.Document.DeleteItems(ItemKind::Object, {4});
    EXPECT_FALSE(Dialog->isVisible());
    TheSession.Document.Undo();
    EXPECT_EQ(TheSession.Document.TheLevel(), before);
}

TEST_F(FollowTileTest, UndoingTheAddOfItsObjectClosesTheDialog) {
    const AddedItems added = TheSession.Document.AddItems({{{3, 0, 1, 1, 1, 1}}, {}});
    Open(added.Objects.at(0));
    TheSession.Document.Undo();
    EXPECT_FALSE(Dialog->isVisible());
}

class FollowEnemyTest : public EnemyDialogFixture {};

TEST_F(FollowEnemyTest, ADeleteCarriesTheDialogAlongOrClosesItWhenItsSpriteGoes) {
    EditorArea area = DefaultArea();
    area.DefinitionsText = EnemyDefinitionsText;
    area.IsTabledHeader = true;  // sprites can come and go
    ReopenArea(area);
    OpenSprite(2);
    TheSession.Document.DeleteItems(ItemKind::Sprite, {1});
    EXPECT_EQ(Child<QLabel>(*Dialog, "lblObjNum")->text().toStdString(), "Sprite number 1");
    TheSession.Document.DeleteItems(ItemKind::Sprite, {1});
    EXPECT_FALSE(Dialog->isVisible());
}

TEST_F(FollowEnemyTest, ANudgeElsewhereReachesTheBoxesAndOkKeepsIt) {
    OpenSprite(2);
    TheSession.Document.MoveItems(ItemKind::Sprite, {2}, 0, 2);
    EXPECT_EQ(Child<QLineEdit>(*Dialog, "txtYPos")->text().toStdString(), "7");
    QTest::mouseClick(Child<QPushButton>(*Dialog, "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites.at(1).Y, 7);
    EXPECT_EQ(TheSession.Document.StepCount(), 1U);  // OK changed nothing more
}

}  // namespace
}  // namespace tessary::testing
