// Window tests of the Edit Enemy dialog's settings fields: the controls of a type's fields and the
// bytes text in step both ways, conditions hiding and showing a field, a list's value names, the
// controls made anew for a new type, and OK storing the bytes the controls wrote as one edit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <string>

#include "EnemyDialogFixture.h"
#include "support/LevelFiles.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

// Walker (1): a list in nybble 4, a value over nybbles 5-6 shown plus one, a check in nybble 12's
// low bit, and a value in nybble 7 shown only while nybble 1 is 2. Flyer (2): one value.
constexpr const char* FieldsText =
    "[SpriteFields 1]\n"
    "field1=list,4,values=0:right;1:left;10:up,name=direction,desc=Which way it walks.\n"
    "field2=value,5-6,offset=1,name=distance,desc=How far it walks.\n"
    "field3=check,12,mask=0x1,name=shy\n"
    "field4=value,7,when=1=2,name=pause\n"
    "[SpriteFields 2]\n"
    "field1=value,1,name=height\n";

class EnemyFieldsTest : public EnemyDialogFixture {
protected:
    void SetUp() override {
        EnemyDialogFixture::SetUp();
        WriteDefinitions(Dir.Path(), std::string(EnemyDefinitionsText) + FieldsText);
        TheSession.DefsFile.Reload();
        OpenSprite(2);  // Walker, bytes 00 0A FF 10 00 01
        ASSERT_TRUE(Dialog->isVisible());
    }

    template <typename T>
    T* Field(const char* name) const {
        return Dialog->findChild<T*>(name);
    }
    std::string Bytes() const { return Text(Child<QLineEdit>(*Dialog, "txtOther")); }
    void TypeBytes(const char* text) { Child<QLineEdit>(*Dialog, "txtOther")->setText(text); }
};

TEST_F(EnemyFieldsTest, ControlsShowTheBytesAndWriteThemAsTheUserTypes) {
    auto* direction = Field<QComboBox>("cboField_0");
    auto* distance = Field<QSpinBox>("spnField_1");
    auto* shy = Field<QCheckBox>("chkField_2");
    auto* pause = Field<QSpinBox>("spnField_3");
    ASSERT_TRUE(direction && distance && shy && pause);
    EXPECT_TRUE(Child<QGroupBox>(*Dialog, "fraFields")->isVisible());
    EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblField_1")), "distance");
    EXPECT_EQ(distance->toolTip().toStdString(), "How far it walks.");
    EXPECT_EQ(Child<QLabel>(*Dialog, "lblField_0")->toolTip().toStdString(), "Which way it walks.");
    EXPECT_EQ(distance->minimum(), 1);
    EXPECT_EQ(distance->maximum(), 256);
    EXPECT_EQ(direction->count(), 3);

    EXPECT_EQ(direction->currentText().toStdString(), "up");
    EXPECT_EQ(distance->value(), 256);
    EXPECT_TRUE(shy->isChecked());
    EXPECT_FALSE(pause->isVisible());

    // Each control rewrites only its own bits of the bytes.
    distance->setValue(5);
    EXPECT_EQ(Bytes(), "00 0A 04 10 00 01");
    shy->setChecked(false);
    EXPECT_EQ(Bytes(), "00 0A 04 10 00 00");
    direction->setCurrentIndex(direction->findText("left"));
    EXPECT_EQ(Bytes(), "00 01 04 10 00 00");

    // Typed bytes reach the controls: nybble 1 at 2 shows pause; a value the list does not name
    // gets an entry of its own, which goes when the value is named again.
    struct Case {
        const char* Bytes;
        const char* Direction;
        int Distance;
        bool IsShy;
        bool IsPauseShown;
        int Count;
    };
    const Case cases[] = {
        {"20 07 30 50 00 01", "7 (unnamed)", 49, true, true, 4},
        {"00 00 30 50 00 00", "right", 49, false, false, 3},
        {"00 00 3", "right", 49, false, false, 3},  // not six bytes: the controls stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bytes);
        TypeBytes(c.Bytes);
        EXPECT_EQ(Bytes(), c.Bytes);
        EXPECT_EQ(direction->currentText().toStdString(), c.Direction);
        EXPECT_EQ(direction->count(), c.Count);
        EXPECT_EQ(distance->value(), c.Distance);
        EXPECT_EQ(shy->isChecked(), c.IsShy);
        EXPECT_EQ(pause->isVisible(), c.IsPauseShown);
    }
    TypeBytes("20 07 30 50 00 01");
    EXPECT_EQ(pause->value(), 5);
    pause->setValue(9);
    EXPECT_EQ(Bytes(), "20 07 30 90 00 01");
}

TEST_F(EnemyFieldsTest, OkStoresTheBytesTheControlsWroteAsOneEdit) {
    const SpriteSettings before = TheSession.Document.TheLevel().LevelSprites[1].OtherBytes;
    Field<QSpinBox>("spnField_1")->setValue(0x43);
    Field<QCheckBox>("chkField_2")->setChecked(false);
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[1].OtherBytes,
              (SpriteSettings{0x00, 0x0A, 0x42, 0x10, 0x00, 0x00}));
    EXPECT_EQ(SpriteLine(1), "(30,5) Walker (1) - direction up, distance 67");
    TheSession.Document.Undo();
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[1].OtherBytes, before);
}

TEST_F(EnemyFieldsTest, ANewTypeBringsItsOwnFieldsAndATypeWithoutFieldsTheBytesAlone) {
    auto* type = Child<QLineEdit>(*Dialog, "txtObjType");
    type->setText("2");
    EXPECT_EQ(Field<QComboBox>("cboField_0"), nullptr);
    ASSERT_NE(Field<QSpinBox>("spnField_0"), nullptr);
    EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblField_0")), "height");
    EXPECT_EQ(Field<QSpinBox>("spnField_1"), nullptr);
    Field<QSpinBox>("spnField_0")->setValue(7);
    EXPECT_EQ(Bytes(), "70 0A FF 10 00 01");

    // Hopper has no fields; "02" is no type as typed, as for the name.
    for (const char* text : {"5", "02"}) {
        SCOPED_TRACE(text);
        type->setText(text);
        EXPECT_FALSE(Child<QGroupBox>(*Dialog, "fraFields")->isVisible());
        EXPECT_EQ(Field<QSpinBox>("spnField_0"), nullptr);
        EXPECT_EQ(Bytes(), "70 0A FF 10 00 01");
    }
    type->setText("1");
    EXPECT_EQ(Field<QComboBox>("cboField_0")->currentText().toStdString(), "up");
}

}  // namespace
}  // namespace tessary::testing
