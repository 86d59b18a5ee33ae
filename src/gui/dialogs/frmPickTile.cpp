// The tile picker: the scan of the definitions file's object types into the list, and the preview,
// description and numbers of the selected entry.
#include "gui/dialogs/frmPickTile.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <optional>
#include <string>
#include <utility>

#include "core/defs/Definitions.h"
#include "core/rom/Codecs.h"
#include "gui/dialogs/PickerLayout.h"
#include "gui/widgets/EscapeKey.h"
#include "gui/widgets/ListInput.h"
#include "gui/widgets/PreviewPicture.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::dialogs {

frmPickTile::frmPickTile(editor::Session& session, QWidget* centreOver, QWidget* parent)
    : QWidget(parent), TheSession(session), CentreOverWindow(centreOver) {
    setObjectName("frmPickTile");
    // A dialog window owned by its parent (the Edit Tile dialog) stays off the task bar.
    widgets::SetDialogBorder(this, Qt::Dialog);
    setWindowTitle("Pick a Tile...");

    lstObjects = widgets::MakeList("lstObjects", this);
    txtFilter = widgets::MakeFilterBox(lstObjects, this);
    widgets::ConnectLeftDoubleClick(lstObjects, [this] { OKClick(); });
    widgets::ConnectReturnOnLine(lstObjects, [this] { OKClick(); });
    // A selection change covers the mouse and the keyboard alike; a double-click is OK.
    connect(lstObjects, &QListWidget::itemSelectionChanged, this, [this] { ObjectsClick(); });
    connect(&TheSession.DefsFile, &editor::DefinitionsFile::Changed, this, [this] { DefinitionsChanged(); });

    const widgets::PreviewFrame preview = widgets::MakePreviewFrame(this);
    fraPreview = preview.Frame;
    imgPreview = preview.Image;
    lblNoPreview = preview.NoPreview;

    txtDesc = widgets::MakeDescriptionBox(this);

    lblTileType = widgets::PlainLabel("Tile type: 255 255", "lblTileType", this);

    cmdOK = widgets::MakeButton("OK", "cmdOK", this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { OKClick(); });

    cmdCancel = widgets::MakeButton("Cancel", "cmdCancel", this);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelClick(); });

    LayOutPicker(*this, {txtFilter, lstObjects, cmdOK, cmdCancel, fraPreview, txtDesc, lblTileType});
    widgets::CancelOnEscape(*this, [this] { CancelClick(); });
    widgets::RememberPlacement(
        *this, [this](QWidget& window) { widgets::CentreOver(window, CentreOverWindow.data()); });
}

bool frmPickTile::InitPicker(std::int16_t Tile1, std::int16_t Tile2) {
    if (!FillList()) return false;
    // The user starts from the type the dialog holds (its first line where the file has it twice).
    for (std::size_t i = 0; i < Tile1Entries.size(); ++i) {
        if (Tile1Entries[i] == Tile1 && Tile2Entries[i] == Tile2) {
            widgets::SelectLine(lstObjects, static_cast<int>(i));
            break;
        }
    }
    return true;
}

bool frmPickTile::FillList() {
    const auto& entries = TheSession.Defs.Entries(DefinitionMode::Objects);
    if (!entries) return false;

    lstObjects->clear();
    Tile1Entries.clear();
    Tile2Entries.clear();
    Tile1Entries.reserve(entries->size());
    Tile2Entries.reserve(entries->size());
    for (const DefinitionEntry& entry : *entries) {
        // The number beside the name, so that a type can be found (and filtered) by either.
        auto* item = new QListWidgetItem(QString::fromStdString(
            entry.Text + " (" + DecimalText(entry.Number) + " " + DecimalText(entry.Tile2) + ")"));
        item->setData(Qt::UserRole, static_cast<int>(Tile1Entries.size()));
        Tile1Entries.push_back(entry.Number);
        Tile2Entries.push_back(entry.Tile2);
        lstObjects->addItem(item);
    }
    lstObjects->setCurrentRow(-1);
    lstObjects->clearSelection();

    lblTileType->setText("Tile type: N/A");
    imgPreview->clear();
    txtDesc->clear();
    txtFilter->clear();
    return true;
}

void frmPickTile::DefinitionsChanged() {
    // A hidden picker builds its list from the new file when it is next opened.
    if (!isVisible()) return;
    const int selected = SelectedEntry();
    const std::optional<std::pair<std::int16_t, std::int16_t>> type =
        selected < 0 ? std::nullopt
                     : std::optional(std::pair(Tile1Entries[static_cast<std::size_t>(selected)],
                                               Tile2Entries[static_cast<std::size_t>(selected)]));
    const QString filter = txtFilter->text();
    // A file that can no longer be read leaves the list as it was.
    if (!FillList()) return;
    txtFilter->setText(filter);
    for (std::size_t i = 0; type && i < Tile1Entries.size(); ++i) {
        if (std::pair(Tile1Entries[i], Tile2Entries[i]) != *type) continue;
        for (int line = 0; line < lstObjects->count(); ++line) {
            QListWidgetItem* item = lstObjects->item(line);
            if (item->data(Qt::UserRole).toInt() == static_cast<int>(i) && !item->isHidden()) {
                lstObjects->setCurrentItem(item);
                return;
            }
        }
    }
}

int frmPickTile::SelectedEntry() const {
    const QList<QListWidgetItem*> selected = lstObjects->selectedItems();
    if (selected.isEmpty()) return -1;
    const int index = selected.front()->data(Qt::UserRole).toInt();
    if (index < 0 || static_cast<std::size_t>(index) >= Tile1Entries.size()) return -1;
    return index;
}

void frmPickTile::ObjectsClick() {
    const int i = SelectedEntry();
    if (i < 0) return;
    imgPreview->hide();
    lblNoPreview->show();

    const auto index = static_cast<std::size_t>(i);
    const std::string section = DecimalText(Tile2Entries[index]);
    const std::string key = DecimalText(Tile1Entries[index]);
    const Definitions& defs = TheSession.Defs;
    if (widgets::ShowPreview(imgPreview, lblNoPreview, defs.ObjectPicture(key, section))) imgPreview->show();
    txtDesc->setPlainText(QString::fromStdString(
        std::string(defs.ObjectDescription(key, section).value_or("No description for this object."))));

    lblTileType->setText(QString::fromStdString("Tile type: " + key + " " + section));
}

void frmPickTile::OKClick() {
    const int i = SelectedEntry();
    if (i >= 0) {
        const auto index = static_cast<std::size_t>(i);
        emit TilePicked(Tile1Entries[index], Tile2Entries[index]);
    }
    hide();
}

void frmPickTile::CancelClick() {
    hide();
}

}  // namespace tessary::dialogs
