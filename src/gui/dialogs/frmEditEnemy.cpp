// The Edit Enemy dialog: edits one sprite's type, position and six further bytes, the bytes as
// checked hexadecimal text, and hands the edited sprite to the editor's ReplaceSprite on OK.
#include "gui/dialogs/frmEditEnemy.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "core/defs/Definitions.h"
#include "gui/dialogs/frmPickEnemy.h"
#include "gui/widgets/PreviewPicture.h"
#include "gui/widgets/UpDown.h"
#include "gui/widgets/WindowParts.h"
#include "core/rom/Codecs.h"

namespace tessary::dialogs {

using widgets::MakeLabel;
using widgets::Px;
using widgets::TwipsRect;

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

bool IsHexDigit(char c) {
    // Upper case only: the check is case-sensitive.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

std::uint8_t HexValue(char c) {
    return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10);
}

}  // namespace

std::optional<std::array<std::uint8_t, 6>> ParseOtherBytes(const std::string& text) {
    if (text.size() != 17) return std::nullopt;
    std::array<std::uint8_t, 6> bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const char high = text[3 * k];
        const char low = text[3 * k + 1];
        if (!IsHexDigit(high) || !IsHexDigit(low)) return std::nullopt;
        if (k + 1 < bytes.size() && text[3 * k + 2] != ' ') return std::nullopt;
        bytes[k] = static_cast<std::uint8_t>(HexValue(high) * 16 + HexValue(low));
    }
    return bytes;
}

std::string OtherBytesText(const std::array<std::uint8_t, 6>& bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        text += ZeroPadHex(byte, 2);
    }
    return text;
}

frmEditEnemy::frmEditEnemy(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {
    setObjectName("frmEditEnemy");
    widgets::SetFixedDialogWindow(this, "Edit Enemy", 3240, 3105, Qt::Window);

    const auto makeBox = [this](const char* name, QRect rect) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromUtf8(name));
        box->setGeometry(rect);
        return box;
    };
    const auto makeArrows = [this](QLineEdit* buddy, const char* name, double maximum, int left, int top) {
        auto* arrows = new widgets::UpDown(buddy, 0, maximum, 1, this);
        arrows->setObjectName(QString::fromUtf8(name));
        arrows->move(Px(left), Px(top));
        return arrows;
    };

    lblObjNum = MakeLabel("Object number 192", "lblObjNum", TwipsRect(120, 120, 3015, 255), this);
    QFont bold = lblObjNum->font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    lblObjNum->setFont(bold);
    lblObjName = widgets::PlainLabel("Object description goes here", "lblObjName",
                                      TwipsRect(120, 360, 3015, 255), this);

    lblInfo[0] = MakeLabel("Object type:", "lblInfo_0", TwipsRect(120, 720, 975, 255), this);
    txtObjType = makeBox("txtObjType", TwipsRect(240, 960, 375, 285));
    udObjType[0] = makeArrows(txtObjType, "udObjType_0", 255, 615, 960);
    cmdPickTile = widgets::MakeButton("Pick", "cmdPickTile", TwipsRect(990, 960, 735, 285), this);

    lblInfo[1] = MakeLabel("Position:", "lblInfo_1", TwipsRect(120, 1320, 735, 255), this);
    txtXPos = makeBox("txtXPos", TwipsRect(240, 1560, 375, 285));
    udXPos = makeArrows(txtXPos, "udXPos", 511, 615, 1560);
    txtYPos = makeBox("txtYPos", TwipsRect(1080, 1560, 375, 285));
    udYPos = makeArrows(txtYPos, "udYPos", 511, 1455, 1560);

    lblInfo[2] = MakeLabel("Edit other bytes.. (hex)", "lblInfo_2", TwipsRect(120, 1920, 1575, 255), this);
    txtOther = makeBox("txtOther", TwipsRect(240, 2160, 1455, 285));
    txtOther->setAlignment(Qt::AlignCenter);
    txtOther->setText("FF FF FF FF FF FF");

    const widgets::PreviewFrame preview =
        widgets::MakePreviewFrame(1800, 720, this,
                                   {.FrameHeight = 975,
                                    .ImageHeight = 615,
                                    .NoPreviewWidth = 1110,
                                    .NoPreviewAlignment = Qt::AlignCenter});
    fraPreview = preview.Frame;
    imgPreview = preview.Image;
    lblNoPreview = preview.NoPreview;

    txtDesc = widgets::MakeDescriptionBox(TwipsRect(1800, 1800, 1335, 1215), this, "Small Fonts");

    cmdOK = widgets::MakeButton("OK", "cmdOK", TwipsRect(120, 2640, 735, 375), this);
    cmdCancel = widgets::MakeButton("Cancel", "cmdCancel", TwipsRect(960, 2640, 735, 375), this);

    // Top to bottom, then left to right.
    QWidget* order[] = {txtObjType, cmdPickTile, txtXPos, txtYPos, txtDesc, txtOther, cmdOK, cmdCancel};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    EnemyPicker = new frmPickEnemy(session, editor, this);
    // The picker's choice goes into the type box, whose change handling shows its name and preview.
    connect(EnemyPicker, &frmPickEnemy::EnemyPicked, this,
            [this](std::int16_t objType) { txtObjType->setText(Text(DecimalText(objType))); });

    // textChanged, unlike textEdited, is raised by setText from code too, as the type box's change
    // handling must be (GetReady, the arrows and the picker all write into it).
    connect(txtObjType, &QLineEdit::textChanged, this, [this] { LoadEnemyData(); });
    connect(cmdPickTile, &QPushButton::clicked, this, [this] { PickClick(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

bool frmEditEnemy::NamesASprite(std::int16_t number) const {
    const Level& level = TheSession.TheLevel;
    return number >= 1 && number <= level.SpriteCount &&
           static_cast<std::size_t>(number) < level.LevelSprites.size();
}

void frmEditEnemy::GetReady() {
    const Level& level = TheSession.TheLevel;
    const std::int16_t number = TheSession.EditingSprite;
    if (!NamesASprite(number)) return;
    const LevelSprite& sprite = level.LevelSprites[static_cast<std::size_t>(number)];
    txtObjType->setText(Text(DecimalText(sprite.ObjType)));
    txtXPos->setText(Text(DecimalText(sprite.X)));
    txtYPos->setText(Text(DecimalText(sprite.Y)));
    txtOther->setText(Text(OtherBytesText(sprite.OtherBytes)));
    lblObjNum->setText(Text("Sprite number " + DecimalText(number)));
    LoadEnemyData();
}

void frmEditEnemy::LoadEnemyData() {
    Definitions& defs = TheSession.Defs;
    // The lookups take the box's text as typed: "05" or " 5" find nothing under 5.
    const std::string type = txtObjType->text().toStdString();
    // One version of the file for the three lookups.
    const Definitions::Batch batch(defs);

    std::string name = defs.GetIniValue("sprites", type);
    if (name == "ERROR") name = "Unknown tile";
    lblObjName->setText(Text(name));

    widgets::ShowPreview(imgPreview, lblNoPreview,
                          PreviewPath(defs.Folder(), defs.GetIniValue("sprites", type + "pic")));

    std::string description = defs.GetIniValue("sprites", type + "desc");
    if (description == "ERROR") description = "No description available.";
    txtDesc->setPlainText(Text(description));
}

std::optional<std::int16_t> frmEditEnemy::ReadInt16(const QLineEdit* box) {
    const double value = RoundHalfEven(NumberFromText(box->text().toStdString()));
    if (!std::isfinite(value) || value < -32768 || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

void frmEditEnemy::Refuse(const char* message, widgets::PromptIcon icon) {
    TheSession.Prompts.Ask({message, widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt, icon});
}

void frmEditEnemy::OkClick() {
    const std::optional<std::array<std::uint8_t, 6>> otherBytes =
        ParseOtherBytes(txtOther->text().toStdString());
    if (!otherBytes) {
        Refuse(OtherBytesFormatMessage, widgets::PromptIcon::None);
        return;
    }
    // Numbers the signed 16-bit fields cannot hold are refused rather than cut to 16 bits, and so
    // is the type -1: its stored pattern FF FF is the record that ends the sprite block, so every
    // later sprite would be lost when the level is next loaded.
    const std::optional<std::int16_t> objType = ReadInt16(txtObjType);
    if (!objType || *objType == -1) {
        Refuse(SpriteTypeRangeMessage, widgets::PromptIcon::Warning);
        return;
    }
    const std::optional<std::int16_t> x = ReadInt16(txtXPos);
    if (!x) {
        Refuse(SpriteXRangeMessage, widgets::PromptIcon::Warning);
        return;
    }
    const std::optional<std::int16_t> y = ReadInt16(txtYPos);
    if (!y) {
        Refuse(SpriteYRangeMessage, widgets::PromptIcon::Warning);
        return;
    }

    const Level& level = TheSession.TheLevel;
    const std::int16_t number = TheSession.EditingSprite;
    if (!NamesASprite(number)) {
        // The sprite the dialog was opened for is gone: nothing to write into.
        HideWithPicker();
        return;
    }
    LevelSprite sprite = level.LevelSprites[static_cast<std::size_t>(number)];
    sprite.ObjType = *objType;
    sprite.X = *x;
    sprite.Y = *y;
    sprite.OtherBytes = *otherBytes;
    Editor.ReplaceSprite(number, sprite);
    // The editor refuses a sprite whose record the header bytes cannot hold; what was typed stays.
    if (level.LevelSprites[static_cast<std::size_t>(number)] != sprite) return;
    HideWithPicker();
}

void frmEditEnemy::CancelClick() {
    HideWithPicker();
}

void frmEditEnemy::HideWithPicker() {
    hide();
    EnemyPicker->hide();
}

void frmEditEnemy::PickClick() {
    const double type = RoundHalfEven(NumberFromText(txtObjType->text().toStdString()));
    // The picker does not select by the type, so a value beyond 16 bits is only brought into range.
    const auto objType =
        static_cast<std::int16_t>(std::isfinite(type) ? std::clamp(type, -32768.0, 32767.0) : 0.0);
    if (EnemyPicker->InitPicker(objType)) {
        EnemyPicker->show();
        EnemyPicker->raise();
        EnemyPicker->activateWindow();
    } else {
        Refuse(EnemyDefinitionsMissingMessage, widgets::PromptIcon::Warning);
    }
}

void frmEditEnemy::closeEvent(QCloseEvent* event) {
    // The close box discards the edits as Cancel does.
    event->accept();
    EnemyPicker->hide();
}

}  // namespace tessary::dialogs
