// The Edit Enemy dialog: edits one sprite's type, position and six further bytes, the bytes as
// checked hexadecimal text, and stores the edited sprite as an edit of the level document on OK.
#include "gui/dialogs/frmEditEnemy.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>
#include <climits>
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

// The largest value a field's bits hold.
std::uint64_t FieldMaximum(const SpriteField& field) {
    const int width = std::popcount(field.Mask);
    return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

// The data role of a drop-down entry that stands for a value its list does not name.
constexpr int UnnamedRole = Qt::UserRole + 1;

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
    fraFields = new QGroupBox("Settings", this);
    fraFields->setObjectName("fraFields");
    FieldsForm = new QFormLayout(fraFields);
    fraFields->hide();
    fields->addWidget(fraFields, 4, 0, 1, 2);
    fields->addWidget(lblInfo[2], 5, 0, 1, 2);
    auto* otherRow = new QHBoxLayout;
    otherRow->setContentsMargins(indent, 0, 0, 0);
    otherRow->addWidget(txtOther);
    fields->addLayout(otherRow, 6, 0, 1, 2);
    fields->setRowStretch(7, 1);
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
    // The bytes as typed reach the field controls (setText from code too: GetReady, following).
    connect(txtOther, &QLineEdit::textChanged, this, [this] {
        if (!IsSyncing) ShowFieldValues();
    });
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
    // The fields, by the same rule: a type as typed ("05" has none).
    const double number = NumberFromText(type);
    const bool isType = std::isfinite(number) && number >= INT32_MIN && number <= INT32_MAX &&
                        DecimalText(static_cast<std::int64_t>(number)) == type;
    static const std::vector<SpriteField> none;
    BuildFields(isType ? defs.SpriteFields(static_cast<std::int32_t>(number)) : none);
}

void frmEditEnemy::BuildFields(const std::vector<SpriteField>& fields) {
    const bool isSame =
        std::equal(FieldControls.begin(), FieldControls.end(), fields.begin(), fields.end(),
                   [](const FieldControl& shown, const SpriteField& field) { return shown.Field == field; });
    if (isSame) return;
    const QPoint centre = frameGeometry().center();
    const QSize sizeBefore = size();
    while (FieldsForm->rowCount() > 0) FieldsForm->removeRow(0);
    FieldControls.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const SpriteField& field = fields[i];
        const QString index = QString::number(i);
        QWidget* control = nullptr;
        switch (field.Kind) {
            case SpriteFieldKind::Value: {
                auto* spin = new QSpinBox(fraFields);
                spin->setObjectName("spnField_" + index);
                const auto clamped = [](std::int64_t v) {
                    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
                };
                const std::uint64_t maximum = std::min<std::uint64_t>(FieldMaximum(field), INT_MAX);
                spin->setRange(clamped(field.Offset),
                               clamped(field.Offset + static_cast<std::int64_t>(maximum)));
                connect(spin, &QSpinBox::valueChanged, this, [this, i, offset = field.Offset](int shown) {
                    FieldEdited(i, static_cast<std::uint64_t>(shown - offset));
                });
                control = spin;
                break;
            }
            case SpriteFieldKind::Check: {
                auto* check = new QCheckBox(fraFields);
                check->setObjectName("chkField_" + index);
                connect(check, &QCheckBox::toggled, this, [this, i](bool on) { FieldEdited(i, on ? 1 : 0); });
                control = check;
                break;
            }
            case SpriteFieldKind::List: {
                auto* list = new QComboBox(fraFields);
                list->setObjectName("cboField_" + index);
                for (const auto& [value, name] : field.Values)
                    list->addItem(Text(name), QVariant::fromValue<qulonglong>(value));
                connect(list, &QComboBox::currentIndexChanged, this, [this, i, list](int at) {
                    if (at >= 0) FieldEdited(i, list->itemData(at).toULongLong());
                });
                control = list;
                break;
            }
        }
        control->setToolTip(Text(field.Description));
        auto* label = new QLabel(Text(field.Name), fraFields);
        label->setObjectName("lblField_" + index);
        label->setToolTip(Text(field.Description));
        label->setBuddy(control);
        FieldsForm->addRow(label, control);
        FieldControls.push_back({field, control});
    }
    fraFields->setVisible(!FieldControls.empty());
    // Top to bottom: the fields after the position, before the description and the bytes.
    QWidget* previous = txtYPos;
    for (const FieldControl& shown : FieldControls) {
        setTabOrder(previous, shown.Control);
        previous = shown.Control;
    }
    if (!FieldControls.empty()) setTabOrder(previous, txtDesc);
    ShowFieldValues();
    // A shown window that grows for its fields grows about its centre, where it was placed.
    if (isVisible()) {
        layout()->activate();
        if (size() != sizeBefore) move(pos() + (centre - frameGeometry().center()));
    }
}

void frmEditEnemy::ShowFieldValues() {
    if (const auto bytes = ParseOtherBytes(txtOther->text().toStdString())) FieldBytes = *bytes;
    IsSyncing = true;
    for (const FieldControl& shown : FieldControls) {
        const SpriteField& field = shown.Field;
        const std::uint64_t value = ReadSpriteField(FieldBytes, field);
        if (auto* spin = qobject_cast<QSpinBox*>(shown.Control)) {
            spin->setValue(static_cast<int>(static_cast<std::int64_t>(value) + field.Offset));
        } else if (auto* check = qobject_cast<QCheckBox*>(shown.Control)) {
            check->setChecked(value != 0);
        } else if (auto* list = qobject_cast<QComboBox*>(shown.Control)) {
            // A value the list does not name gets an entry of its own, the only one of its kind.
            const int last = list->count() - 1;
            if (last >= 0 && list->itemData(last, UnnamedRole).toBool()) list->removeItem(last);
            int at = list->findData(QVariant::fromValue<qulonglong>(value));
            if (at < 0) {
                list->addItem(Text(DecimalText(static_cast<std::int64_t>(value)) + " (unnamed)"),
                              QVariant::fromValue<qulonglong>(value));
                at = list->count() - 1;
                list->setItemData(at, true, UnnamedRole);
            }
            list->setCurrentIndex(at);
        }
        FieldsForm->setRowVisible(shown.Control, IsSpriteFieldShown(FieldBytes, field));
    }
    IsSyncing = false;
}

void frmEditEnemy::FieldEdited(std::size_t index, std::uint64_t value) {
    if (IsSyncing) return;
    if (const auto bytes = ParseOtherBytes(txtOther->text().toStdString())) FieldBytes = *bytes;
    FieldBytes = WriteSpriteField(FieldBytes, FieldControls[index].Field, value);
    IsSyncing = true;
    txtOther->setText(Text(OtherBytesText(FieldBytes)));
    IsSyncing = false;
    // Another field's condition may hold now, or no longer.
    ShowFieldValues();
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
