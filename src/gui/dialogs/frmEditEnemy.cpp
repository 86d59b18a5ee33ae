// The Edit Enemy dialog: edits one sprite's type, position and six further bytes, the bytes as
// checked hexadecimal text, and stores the edited sprite as an edit of the level document on OK.
#include "gui/dialogs/frmEditEnemy.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/defs/Definitions.h"
#include "core/rom/Codecs.h"
#include "gui/dialogs/frmPickEnemy.h"
#include "gui/widgets/EscapeKey.h"
#include "gui/widgets/PreviewPicture.h"
#include "gui/widgets/UpDown.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::dialogs {

using widgets::MakeLabel;

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

frmEditEnemy::frmEditEnemy(editor::Session& session, QWidget* centreOver, QWidget* parent)
    : QWidget(parent), TheSession(session), CentreOverWindow(centreOver) {
    setObjectName("frmEditEnemy");
    // A dialog window owned by its parent (the editor): it stays above the editor while the user
    // works in the view beside it, and off the task bar. Not a Qt::Tool window: Qt hands a tool
    // window's keys to its parent's shortcuts, and Ctrl+D in a box would duplicate the item.
    widgets::SetDialogBorder(this, Qt::Dialog);
    setWindowTitle("Edit Enemy");

    const auto makeBox = [this](const char* name, int digits) {
        auto* box = new widgets::NumberBox(digits, this);
        box->setObjectName(QString::fromUtf8(name));
        return box;
    };
    const auto makeArrows = [this](QLineEdit* buddy, const char* name, double maximum) {
        auto* arrows = new widgets::UpDown(buddy, 0, maximum, 1, this);
        arrows->setObjectName(QString::fromUtf8(name));
        return arrows;
    };

    lblObjNum = MakeLabel("Object number 192", "lblObjNum", this);
    // Bold, a twelfth larger than the window's font (9.75 points beside the usual 9).
    QFont bold = widgets::ScaledFont(lblObjNum->font(), 13.0 / 12.0);
    bold.setBold(true);
    lblObjNum->setFont(bold);
    // A long name wraps rather than widening the dialog.
    lblObjName = widgets::PlainWrappedLabel("Object description goes here", "lblObjName", 24, this);

    lblInfo[0] = MakeLabel("Object type:", "lblInfo_0", this);
    txtObjType = makeBox("txtObjType", 5);
    udObjType[0] = makeArrows(txtObjType, "udObjType_0", 255);
    cmdPickTile = widgets::MakeButton("Pick", "cmdPickTile", this);

    lblInfo[1] = MakeLabel("Position:", "lblInfo_1", this);
    txtXPos = makeBox("txtXPos", 5);
    udXPos = makeArrows(txtXPos, "udXPos", 511);
    txtYPos = makeBox("txtYPos", 5);
    udYPos = makeArrows(txtYPos, "udYPos", 511);

    lblInfo[2] = MakeLabel("Edit other bytes.. (hex)", "lblInfo_2", this);
    txtOther = makeBox("txtOther", 19);
    txtOther->setAlignment(Qt::AlignCenter);
    txtOther->setText("FF FF FF FF FF FF");

    const widgets::PreviewFrame preview =
        widgets::MakePreviewFrame(this, {.ImageRoom = QSize(73, 41), .NoPreviewAlignment = Qt::AlignCenter});
    fraPreview = preview.Frame;
    imgPreview = preview.Image;
    lblNoPreview = preview.NoPreview;

    txtDesc = widgets::MakeDescriptionBox(this, "Small Fonts");

    cmdOK = widgets::MakeButton("OK", "cmdOK", this);
    cmdCancel = widgets::MakeButton("Cancel", "cmdCancel", this);

    // The number and name across the top; under them the fields at the left (each label over its
    // boxes, Pick beside the type's box) and the preview over the description at the right; OK and
    // Cancel at the bottom.
    const int indent = fontMetrics().averageCharWidth();
    auto* fields = new QGridLayout;
    fields->addWidget(lblInfo[0], 0, 0, 1, 2);
    fields->addLayout(widgets::BoxWithArrows(txtObjType, udObjType[0], indent), 1, 0);
    fields->addWidget(cmdPickTile, 1, 1, Qt::AlignLeft);
    fields->addWidget(lblInfo[1], 2, 0, 1, 2);
    fields->addLayout(widgets::BoxWithArrows(txtXPos, udXPos, indent), 3, 0);
    fields->addLayout(widgets::BoxWithArrows(txtYPos, udYPos), 3, 1);
    fields->addWidget(lblInfo[2], 4, 0, 1, 2);
    auto* otherRow = new QHBoxLayout;
    otherRow->setContentsMargins(indent, 0, 0, 0);
    otherRow->addWidget(txtOther);
    fields->addLayout(otherRow, 5, 0, 1, 2);
    fields->setRowStretch(6, 1);
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(fraPreview, 1);
    pictures->addWidget(txtDesc, 2);
    auto* columns = new QHBoxLayout;
    columns->addLayout(fields);
    columns->addLayout(pictures, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblObjNum);
    layout->addWidget(lblObjName);
    layout->addLayout(columns, 1);
    layout->addWidget(widgets::OkCancelRow(cmdOK, cmdCancel, this));

    // Top to bottom, then left to right.
    QWidget* order[] = {txtObjType, cmdPickTile, txtXPos, txtYPos, txtDesc, txtOther, cmdOK, cmdCancel};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    Picker = new frmPickEnemy(session, centreOver, this);
    // The picker's choice goes into the type box, whose change handling shows its name and preview.
    connect(Picker, &frmPickEnemy::EnemyPicked, this,
            [this](std::int16_t objType) { txtObjType->setText(Text(DecimalText(objType))); });

    // textChanged, unlike textEdited, is raised by setText from code too, as the type box's change
    // handling must be (GetReady, the arrows and the picker all write into it).
    connect(txtObjType, &QLineEdit::textChanged, this, [this] { LoadEnemyData(); });
    connect(&TheSession.DefsFile, &editor::DefinitionsFile::Changed, this, [this] { LoadEnemyData(); });
    connect(cmdPickTile, &QPushButton::clicked, this, [this] { PickClick(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    DocumentListener =
        TheSession.Document.Subscribe([this](const DocumentChange& change) { DocumentChanged(change); });
    widgets::CancelOnEscape(*this, [this] { CancelClick(); });
    widgets::RememberPlacement(
        *this, [this](QWidget& window) { widgets::CentreOver(window, CentreOverWindow.data()); });
}

frmEditEnemy::~frmEditEnemy() {
    TheSession.Document.Unsubscribe(DocumentListener);
}

void frmEditEnemy::DocumentChanged(const DocumentChange& change) {
    // A hidden dialog starts afresh at GetReady.
    if (isHidden()) return;
    const FollowedItem item = FollowItem(change, ItemKind::Sprite, TheSession.EditingSprite);
    switch (item.What) {
        case FollowedItem::Kind::Untouched:
            break;
        case FollowedItem::Kind::Gone:
            // Nothing is left to edit, and OK must not write into whatever item takes its number.
            HideWithPicker();
            break;
        case FollowedItem::Kind::Renumbered:
            TheSession.EditingSprite = item.Number;
            lblObjNum->setText(Text("Sprite number " + DecimalText(item.Number)));
            break;
        case FollowedItem::Kind::Changed:
            ShowSprite(true);
            break;
    }
}

void frmEditEnemy::ShowSprite(bool isFollowing) {
    const LevelSprite& sprite =
        TheSession.Document.TheLevel().LevelSprites[static_cast<std::size_t>(TheSession.EditingSprite - 1)];
    const std::pair<QLineEdit*, std::string> boxes[] = {{txtObjType, DecimalText(sprite.ObjType)},
                                                        {txtXPos, DecimalText(sprite.X)},
                                                        {txtYPos, DecimalText(sprite.Y)},
                                                        {txtOther, OtherBytesText(sprite.OtherBytes)}};
    for (const auto& [box, text] : boxes) {
        if (isFollowing) {
            Boxes.Follow(box, Text(text));
        } else {
            Boxes.Show(box, Text(text));
        }
    }
}

bool frmEditEnemy::NamesASprite(std::int16_t number) const {
    const Level& level = TheSession.Document.TheLevel();
    return number >= 1 && static_cast<std::size_t>(number) <= level.LevelSprites.size();
}

void frmEditEnemy::GetReady() {
    const std::int16_t number = TheSession.EditingSprite;
    if (!NamesASprite(number)) return;
    ShowSprite(false);
    lblObjNum->setText(Text("Sprite number " + DecimalText(number)));
    LoadEnemyData();
}

void frmEditEnemy::LoadEnemyData() {
    const Definitions& defs = TheSession.Defs;
    // The lookups take the box's text as typed: "05" or " 5" find nothing under 5.
    const std::string type = txtObjType->text().toStdString();
    lblObjName->setText(Text(std::string(defs.SpriteName(type).value_or("Unknown tile"))));
    widgets::ShowPreview(imgPreview, lblNoPreview, defs.SpritePicture(type));
    txtDesc->setPlainText(
        Text(std::string(defs.SpriteDescription(type).value_or("No description available."))));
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
    const std::int16_t number = TheSession.EditingSprite;
    if (!NamesASprite(number)) {
        // The sprite the dialog was opened for is gone: nothing to write into.
        HideWithPicker();
        return;
    }
    const auto boxNumber = [](const QLineEdit* box) {
        return RoundHalfEven(NumberFromText(box->text().toStdString()));
    };
    try {
        TheSession.Document.SetSprite(
            number, {boxNumber(txtObjType), boxNumber(txtXPos), boxNumber(txtYPos), *otherBytes});
    } catch (const EditError& error) {
        // Numbers the fields cannot hold are refused rather than cut to 16 bits, and so is the type
        // -1, whose pattern FF FF would end the sprite block; what was typed stays.
        TheSession.Prompts.Ask({error.what(), widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt,
                                widgets::PromptIcon::Warning});
        return;
    }
    HideWithPicker();
}

void frmEditEnemy::CancelClick() {
    HideWithPicker();
    emit Cancelled();
}

void frmEditEnemy::HideWithPicker() {
    hide();
    Picker->hide();
}

void frmEditEnemy::PickClick() {
    const double type = RoundHalfEven(NumberFromText(txtObjType->text().toStdString()));
    // The picker does not select by the type, so a value beyond 16 bits is only brought into range.
    const auto objType =
        static_cast<std::int16_t>(std::isfinite(type) ? std::clamp(type, -32768.0, 32767.0) : 0.0);
    if (Picker->InitPicker(objType)) {
        Picker->show();
        Picker->raise();
        Picker->activateWindow();
    } else {
        Refuse(EnemyDefinitionsMissingMessage, widgets::PromptIcon::Warning);
    }
}

void frmEditEnemy::closeEvent(QCloseEvent* event) {
    // The close box discards the edits as Cancel does.
    event->accept();
    Picker->hide();
    emit Cancelled();
}

}  // namespace tessary::dialogs
