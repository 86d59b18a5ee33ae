// The Edit Tile dialog: its controls, the type lookups as the boxes are changed, the checked
// storing of OK as an edit of the level document, and the hand-over from the tile picker.
#include "gui/dialogs/frmEditTile.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/defs/Definitions.h"
#include "core/rom/Codecs.h"
#include "gui/dialogs/frmPickTile.h"
#include "gui/widgets/EscapeKey.h"
#include "gui/widgets/GrowingText.h"
#include "gui/widgets/PreviewPicture.h"
#include "gui/widgets/UpDown.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::dialogs {

namespace {

// The most lines the description box grows to; a longer text scrolls.
constexpr int DescriptionLines = 12;

constexpr const char* DefinitionsMissingMessage =
    "The object definition file could not be found. (Are you sure one exists?)";

// A box's text read leniently and rounded half to even; whether it fits is the edit's check.
double BoxNumber(const QLineEdit* box) {
    return RoundHalfEven(NumberFromText(box->text().toStdString()));
}

// The picker takes the current type numbers as signed 16-bit values; it only passes them on, so a
// box that holds no such number is brought to the nearest one (no number at all reads as 0).
std::int16_t Int16FromBox(const QLineEdit* box) {
    const double value = RoundHalfEven(NumberFromText(box->text().toStdString()));
    if (std::isnan(value)) return 0;
    if (value <= INT16_MIN) return INT16_MIN;
    if (value >= INT16_MAX) return INT16_MAX;
    return static_cast<std::int16_t>(value);
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

frmEditTile::frmEditTile(editor::Session& session, QWidget* centreOver, QWidget* parent)
    : QWidget(parent), TheSession(session), CentreOverWindow(centreOver) {
    setObjectName("frmEditTile");
    // A dialog window owned by its parent (the editor): it stays above the editor while the user
    // works in the view beside it, and off the task bar. Not a Qt::Tool window: Qt hands a tool
    // window's keys to its parent's shortcuts, and Ctrl+D in a box would duplicate the item.
    widgets::SetDialogBorder(this, Qt::Dialog);
    setWindowTitle("Edit Tile");

    lblObjNum = widgets::PlainLabel("Object number 192", "lblObjNum", this);
    // Bold, a twelfth larger than the window's font (9.75 points beside the usual 9).
    QFont bold = widgets::ScaledFont(lblObjNum->font(), 13.0 / 12.0);
    bold.setBold(true);
    lblObjNum->setFont(bold);

    // A long name wraps rather than widening the dialog.
    lblObjName = widgets::PlainWrappedLabel("Object description goes here", "lblObjName", 24, this);

    const char* captions[] = {"Tile type:", "Position:", "Width:", "Height:"};
    for (std::size_t i = 0; i < lblInfo.size(); ++i) {
        const std::string name = "lblInfo_" + std::to_string(i);
        lblInfo[i] = widgets::PlainLabel(captions[i], name.c_str(), this);
    }

    cmdPickTile = widgets::MakeButton("Pick Tile", "cmdPickTile", this);
    connect(cmdPickTile, &QPushButton::clicked, this, [this] { PickTileClick(); });

    // Each box with its arrows just right of it, in the order of the tab stops.
    const auto numberBox = [this](QLineEdit*& box, widgets::UpDown*& arrows, const char* boxName,
                                  const char* arrowsName, double maximum) {
        box = new widgets::NumberBox(5, this);
        box->setObjectName(boxName);
        arrows = new widgets::UpDown(box, 0, maximum, 1, this);
        arrows->setObjectName(arrowsName);
    };
    numberBox(txtTile1, udTile1, "txtTile1", "udTile1", 255);
    numberBox(txtTile2, udTile2, "txtTile2", "udTile2", 255);
    numberBox(txtXPos, udXPos, "txtXPos", "udXPos", 511);
    numberBox(txtYPos, udYPos, "txtYPos", "udYPos", 511);
    numberBox(txtWidth, udWidth, "txtWidth", "udWidth", 511);
    numberBox(txtHeight, udHeight, "txtHeight", "udHeight", 511);
    // A change by typing, by the arrows or from code (GetReady, the picker) alike.
    connect(txtTile1, &QLineEdit::textChanged, this, [this] { LoadTileData(); });
    connect(txtTile2, &QLineEdit::textChanged, this, [this] { LoadTileData(); });
    connect(&TheSession.DefsFile, &editor::DefinitionsFile::Changed, this, [this] { LoadTileData(); });

    const widgets::PreviewFrame preview = widgets::MakePreviewFrame(this);
    fraPreview = preview.Frame;
    imgPreview = preview.Image;
    lblNoPreview = preview.NoPreview;

    txtDesc = widgets::MakeDescriptionBox(this);
    // A longer description shows whole, up to a dozen lines; the dialog grows for it.
    widgets::GrowWithText(txtDesc, DescriptionLines);

    cmdOK = widgets::MakeButton("OK", "cmdOK", this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { OKClick(); });

    cmdCancel = widgets::MakeButton("Cancel", "cmdCancel", this);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelClick(); });

    // The number and name across the top; under them the fields at the left (each label over its
    // boxes, Pick Tile beside the type's label) and the preview over the description at the right;
    // OK and Cancel at the bottom.
    const int indent = fontMetrics().averageCharWidth();
    auto* fields = new QGridLayout;
    fields->addWidget(lblInfo[0], 0, 0);
    fields->addWidget(cmdPickTile, 0, 1, Qt::AlignLeft);
    fields->addLayout(widgets::BoxWithArrows(txtTile1, udTile1, indent), 1, 0);
    fields->addLayout(widgets::BoxWithArrows(txtTile2, udTile2), 1, 1);
    fields->addWidget(lblInfo[1], 2, 0, 1, 2);
    fields->addLayout(widgets::BoxWithArrows(txtXPos, udXPos, indent), 3, 0);
    fields->addLayout(widgets::BoxWithArrows(txtYPos, udYPos), 3, 1);
    fields->addWidget(lblInfo[2], 4, 0);
    fields->addWidget(lblInfo[3], 4, 1);
    fields->addLayout(widgets::BoxWithArrows(txtWidth, udWidth, indent), 5, 0);
    fields->addLayout(widgets::BoxWithArrows(txtHeight, udHeight), 5, 1);
    fields->setRowStretch(6, 1);
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(fraPreview, 1);
    pictures->addWidget(txtDesc, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(fields);
    columns->addLayout(pictures, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblObjNum);
    layout->addWidget(lblObjName);
    layout->addLayout(columns, 1);
    layout->addWidget(widgets::OkCancelRow(cmdOK, cmdCancel, this));

    QWidget* tabStops[] = {cmdPickTile, txtTile1,  txtTile2, txtXPos, txtYPos,
                           txtWidth,    txtHeight, txtDesc,  cmdOK,   cmdCancel};
    for (std::size_t i = 1; i < std::size(tabStops); ++i) setTabOrder(tabStops[i - 1], tabStops[i]);

    Picker = new frmPickTile(session, centreOver, this);
    // The picker's OK: first the one box, then the other, each raising its change handling.
    connect(Picker, &frmPickTile::TilePicked, this, [this](std::int16_t tile1, std::int16_t tile2) {
        txtTile1->setText(Text(DecimalText(tile1)));
        txtTile2->setText(Text(DecimalText(tile2)));
    });
    DocumentListener =
        TheSession.Document.Subscribe([this](const DocumentChange& change) { DocumentChanged(change); });
    widgets::CancelOnEscape(*this, [this] { CancelClick(); });
    widgets::RememberPlacement(
        *this, [this](QWidget& window) { widgets::CentreOver(window, CentreOverWindow.data()); });
    // A longer description makes the dialog higher: it stays on its screen.
    widgets::KeepOnScreenAsItGrows(*this);
}

frmEditTile::~frmEditTile() {
    TheSession.Document.Unsubscribe(DocumentListener);
}

void frmEditTile::DocumentChanged(const DocumentChange& change) {
    // A hidden dialog starts afresh at GetReady.
    if (isHidden()) return;
    const FollowedItem item = FollowItem(change, ItemKind::Object, TheSession.EditingObject);
    switch (item.What) {
        case FollowedItem::Kind::Untouched:
            break;
        case FollowedItem::Kind::Gone:
            // Nothing is left to edit, and OK must not write into whatever item takes its number.
            CloseDialog();
            break;
        case FollowedItem::Kind::Renumbered:
            TheSession.EditingObject = item.Number;
            lblObjNum->setText(Text("Object number " + DecimalText(item.Number)));
            break;
        case FollowedItem::Kind::Changed:
            ShowObject(true);
            break;
    }
}

void frmEditTile::ShowObject(bool isFollowing) {
    const LevelObject values =
        TheSession.Document.TheLevel().LevelObjects[static_cast<std::size_t>(TheSession.EditingObject - 1)];
    const std::pair<QLineEdit*, std::int64_t> boxes[] = {
        {txtTile1, values.Tile1}, {txtTile2, values.Tile2}, {txtXPos, values.X},
        {txtYPos, values.Y},      {txtWidth, values.Width}, {txtHeight, values.Height}};
    for (const auto& [box, value] : boxes) {
        if (isFollowing) {
            Boxes.Follow(box, Text(DecimalText(value)));
        } else {
            Boxes.Show(box, Text(DecimalText(value)));
        }
    }
}

bool frmEditTile::NamesAnObject(std::int16_t number) const {
    const Level& level = TheSession.Document.TheLevel();
    return number >= 1 && static_cast<std::size_t>(number) <= level.LevelObjects.size();
}

void frmEditTile::GetReady() {
    const std::int16_t number = TheSession.EditingObject;
    if (!NamesAnObject(number)) {
        CloseDialog();
        return;
    }
    ShowObject(false);
    lblObjNum->setText(Text("Object number " + DecimalText(number)));
    LoadTileData();
}

void frmEditTile::LoadTileData() {
    const std::string section = txtTile2->text().toStdString();
    const std::string key = txtTile1->text().toStdString();
    // The boxes' text as typed: "05" finds nothing under 5.
    const Definitions& defs = TheSession.Defs;
    lblObjName->setText(Text(std::string(defs.ObjectName(key, section).value_or("Unknown tile"))));
    widgets::ShowPreview(imgPreview, lblNoPreview, defs.ObjectPicture(key, section));
    txtDesc->setPlainText(
        Text(std::string(defs.ObjectDescription(key, section).value_or("No description available."))));
}

void frmEditTile::OKClick() {
    const std::int16_t number = TheSession.EditingObject;
    if (!NamesAnObject(number)) {
        CloseDialog();
        return;
    }

    const ObjectValues values{BoxNumber(txtTile1), BoxNumber(txtTile2), BoxNumber(txtXPos),
                              BoxNumber(txtYPos),  BoxNumber(txtWidth), BoxNumber(txtHeight)};
    try {
        TheSession.Document.SetObject(number, values);
    } catch (const EditError& error) {
        // The field cannot hold it: the message says which and how far it goes; what was typed stays.
        TheSession.Prompts.Ask({error.what(), widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt,
                                widgets::PromptIcon::Warning});
        const std::pair<EditField, QLineEdit*> fields[] = {
            {EditField::Tile1, txtTile1}, {EditField::Tile2, txtTile2}, {EditField::X, txtXPos},
            {EditField::Y, txtYPos},      {EditField::Width, txtWidth}, {EditField::Height, txtHeight}};
        for (const auto& [field, box] : fields) {
            if (error.Field() == field) {
                box->setFocus();
                box->selectAll();
            }
        }
        return;
    }
    CloseDialog();
}

void frmEditTile::PickTileClick() {
    if (Picker->InitPicker(Int16FromBox(txtTile1), Int16FromBox(txtTile2))) {
        Picker->show();
        Picker->raise();
        Picker->activateWindow();
        return;
    }
    TheSession.Prompts.Ask({DefinitionsMissingMessage, widgets::AppTitle, widgets::PromptButtons::Ok,
                            std::nullopt, widgets::PromptIcon::Warning});
}

void frmEditTile::CancelClick() {
    CloseDialog();
    emit Cancelled();
}

void frmEditTile::CloseDialog() {
    Picker->hide();
    hide();
}

void frmEditTile::closeEvent(QCloseEvent* event) {
    Picker->hide();
    event->accept();
    emit Cancelled();
}

}  // namespace tessary::dialogs
