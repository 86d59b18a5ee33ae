// The Edit Tile dialog: its controls, the type lookups as the boxes are changed, the checked
// storing of OK as an edit of the level document, and the hand-over from the tile picker.
#include "gui/dialogs/frmEditTile.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/defs/Definitions.h"
#include "core/rom/Codecs.h"
#include "gui/dialogs/frmPickTile.h"
#include "gui/widgets/PreviewPicture.h"
#include "gui/widgets/UpDown.h"
#include "gui/widgets/WindowParts.h"

namespace tessary::dialogs {

using widgets::TwipsRect;

namespace {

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

frmEditTile::frmEditTile(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {
    setObjectName("frmEditTile");
    widgets::SetFixedDialogWindow(this, "Edit Tile", 3240, 3000);

    lblObjNum = widgets::PlainLabel("Object number 192", "lblObjNum", TwipsRect(120, 120, 3015, 255), this);
    QFont bold = lblObjNum->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    lblObjNum->setFont(bold);

    lblObjName = widgets::PlainLabel("Object description goes here", "lblObjName",
                                     TwipsRect(120, 360, 3015, 255), this);

    const struct {
        const char* Caption;
        QRect Geometry;
    } infos[] = {
        {"Tile type:", TwipsRect(120, 720, 735, 255)},
        {"Position:", TwipsRect(120, 1320, 735, 255)},
        {"Width:", TwipsRect(120, 1920, 615, 255)},
        {"Height:", TwipsRect(960, 1920, 615, 255)},
    };
    for (std::size_t i = 0; i < lblInfo.size(); ++i) {
        const std::string name = "lblInfo_" + std::to_string(i);
        lblInfo[i] = widgets::PlainLabel(infos[i].Caption, name.c_str(), infos[i].Geometry, this);
    }

    cmdPickTile = widgets::MakeButton("Pick Tile", "cmdPickTile", TwipsRect(990, 660, 735, 285), this);
    connect(cmdPickTile, &QPushButton::clicked, this, [this] { PickTileClick(); });

    // Each box with its arrows just right of it (255 twips wide), in the order of the tab stops.
    const auto numberBox = [this](QLineEdit*& box, widgets::UpDown*& arrows, const char* boxName,
                                  const char* arrowsName, int left, int top, double maximum) {
        box = new QLineEdit(this);
        box->setObjectName(boxName);
        box->setGeometry(TwipsRect(left, top, 375, 285));
        arrows = new widgets::UpDown(box, 0, maximum, 1, this);
        arrows->setObjectName(arrowsName);
        arrows->setGeometry(TwipsRect(left + 375, top, 255, 285));
    };
    numberBox(txtTile1, udTile1, "txtTile1", "udTile1", 240, 960, 255);
    numberBox(txtTile2, udTile2, "txtTile2", "udTile2", 1080, 960, 255);
    numberBox(txtXPos, udXPos, "txtXPos", "udXPos", 240, 1560, 511);
    numberBox(txtYPos, udYPos, "txtYPos", "udYPos", 1080, 1560, 511);
    numberBox(txtWidth, udWidth, "txtWidth", "udWidth", 240, 2160, 511);
    numberBox(txtHeight, udHeight, "txtHeight", "udHeight", 1080, 2160, 511);
    // A change by typing, by the arrows or from code (GetReady, the picker) alike.
    connect(txtTile1, &QLineEdit::textChanged, this, [this] { LoadTileData(); });
    connect(txtTile2, &QLineEdit::textChanged, this, [this] { LoadTileData(); });

    const widgets::PreviewFrame preview = widgets::MakePreviewFrame(1800, 720, this);
    fraPreview = preview.Frame;
    imgPreview = preview.Image;
    lblNoPreview = preview.NoPreview;

    txtDesc = widgets::MakeDescriptionBox(TwipsRect(1800, 2160, 1335, 750), this);

    cmdOK = widgets::MakeButton("OK", "cmdOK", TwipsRect(120, 2520, 735, 375), this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { OKClick(); });

    cmdCancel = widgets::MakeButton("Cancel", "cmdCancel", TwipsRect(960, 2520, 735, 375), this);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelClick(); });

    QWidget* tabStops[] = {cmdPickTile, txtTile1,  txtTile2, txtXPos, txtYPos,
                           txtWidth,    txtHeight, txtDesc,  cmdOK,   cmdCancel};
    for (std::size_t i = 1; i < std::size(tabStops); ++i) setTabOrder(tabStops[i - 1], tabStops[i]);

    Picker = new frmPickTile(session, editor, this);
    // The picker's OK: first the one box, then the other, each raising its change handling.
    connect(Picker, &frmPickTile::TilePicked, this, [this](std::int16_t tile1, std::int16_t tile2) {
        txtTile1->setText(Text(DecimalText(tile1)));
        txtTile2->setText(Text(DecimalText(tile2)));
    });
    DocumentListener =
        TheSession.Document.Subscribe([this](const DocumentChange& change) { DocumentChanged(change); });
}

frmEditTile::~frmEditTile() {
    TheSession.Document.Unsubscribe(DocumentListener);
}

void frmEditTile::DocumentChanged(const DocumentChange& change) {
    // A hidden dialog starts afresh at GetReady.
    if (isHidden() || change.What != DocumentChange::Kind::Edited) return;
    const LevelEdit& edit = *change.Edit;
    const std::int16_t number =
        NumberAfter(edit, ItemKind::Object, TheSession.EditingObject, change.IsReverted);
    if (number == 0) {
        // The item left the level (deleted, or its adding undone): nothing is left to edit, and OK
        // must not write into whatever item takes its number.
        CloseDialog();
        return;
    }
    if (number != TheSession.EditingObject) {
        TheSession.EditingObject = number;
        lblObjNum->setText(Text("Object number " + DecimalText(number)));
        return;
    }
    for (const ObjectChange& item : edit.Objects) {
        if (item.Number == number) ShowObject(true);
    }
}

void frmEditTile::ShowObject(bool isFollowing) {
    const LevelObject values =
        TheSession.Document.TheLevel().LevelObjects[static_cast<std::size_t>(TheSession.EditingObject)];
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
    return number >= 1 && number <= level.ObjectCount &&
           static_cast<std::size_t>(number) < level.LevelObjects.size();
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
    Definitions& defs = TheSession.Defs;
    Definitions::Batch oneVersion(defs);

    const std::string name = defs.GetIniValue(section, key);
    lblObjName->setText(Text(name == "ERROR" ? "Unknown tile" : name));

    const std::string picture = defs.GetIniValue(section, key + "pic");
    widgets::ShowPreview(imgPreview, lblNoPreview, PreviewPath(defs.Folder(), picture));

    const std::string description = defs.GetIniValue(section, key + "desc");
    txtDesc->setPlainText(Text(description == "ERROR" ? "No description available." : description));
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
        const std::pair<const char*, QLineEdit*> fields[] = {
            {"Tile type 1", txtTile1}, {"Tile type 2", txtTile2}, {"X position", txtXPos},
            {"Y position", txtYPos},   {"Width", txtWidth},       {"Height", txtHeight}};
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
}

void frmEditTile::CloseDialog() {
    Picker->hide();
    hide();
}

void frmEditTile::closeEvent(QCloseEvent* event) {
    Picker->hide();
    event->accept();
}

}  // namespace tessary::dialogs
