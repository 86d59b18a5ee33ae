// The enemy picker: lists every sprite type of the definitions file by name, shows the selected
// type's preview, description and number, and hands the number to the Edit Enemy dialog.
#include "gui/dialogs/frmPickEnemy.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <optional>

#include "core/defs/Definitions.h"
#include "core/rom/Codecs.h"
#include "gui/dialogs/PickerLayout.h"
#include "gui/widgets/EscapeKey.h"
#include "gui/widgets/ListInput.h"
#include "gui/widgets/PreviewPicture.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::dialogs {

frmPickEnemy::frmPickEnemy(editor::Session& session, QWidget* centreOver, QWidget* parent)
    : QWidget(parent), TheSession(session), CentreOverWindow(centreOver) {
    setObjectName("frmPickEnemy");
    // A dialog window owned by its parent (the Edit Enemy dialog) stays off the task bar.
    widgets::SetDialogBorder(this, Qt::Dialog);
    setWindowTitle("Pick an Enemy...");

    lstObjects = widgets::MakeList("lstObjects", this);
    txtFilter = widgets::MakeFilterBox(lstObjects, this);
    widgets::ConnectLeftDoubleClick(lstObjects, [this] { OkClick(); });
    widgets::ConnectReturnOnLine(lstObjects, [this] { OkClick(); });

    const widgets::PreviewFrame preview =
        widgets::MakePreviewFrame(this, {.NoPreviewAlignment = Qt::AlignCenter});
    fraPreview = preview.Frame;
    imgPreview = preview.Image;
    lblNoPreview = preview.NoPreview;

    txtDesc = widgets::MakeDescriptionBox(this, "Small Fonts");

    lblTileType = widgets::PlainLabel("Tile type: 255 255", "lblTileType", this);

    cmdOK = widgets::MakeButton("OK", "cmdOK", this);
    cmdCancel = widgets::MakeButton("Cancel", "cmdCancel", this);

    LayOutPicker(*this, {txtFilter, lstObjects, cmdOK, cmdCancel, fraPreview, txtDesc, lblTileType});

    // A click shows the entry even when it is already selected; a change by keyboard or code does too.
    connect(lstObjects, &QListWidget::itemClicked, this, [this] { ShowSelectedEntry(); });
    connect(lstObjects, &QListWidget::itemSelectionChanged, this, [this] { ShowSelectedEntry(); });
    connect(&TheSession.DefsFile, &editor::DefinitionsFile::Changed, this, [this] { DefinitionsChanged(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    widgets::CancelOnEscape(*this, [this] { CancelClick(); });
    widgets::RememberPlacement(
        *this, [this](QWidget& window) { widgets::CentreOver(window, CentreOverWindow.data()); });
}

bool frmPickEnemy::InitPicker(std::int16_t ObjType) {
    if (!FillList()) return false;
    // The user starts from the type the dialog holds (its first line where the file has it twice).
    for (std::size_t i = 0; i < ObjTypeEntries.size(); ++i) {
        if (ObjTypeEntries[i] == ObjType) {
            widgets::SelectLine(lstObjects, static_cast<int>(i));
            break;
        }
    }
    return true;
}

bool frmPickEnemy::FillList() {
    const auto& entries = TheSession.Defs.Entries(DefinitionMode::Sprites);
    if (!entries) return false;

    lstObjects->clear();
    ObjTypeEntries.clear();
    for (const DefinitionEntry& entry : *entries) {
        const auto index = static_cast<int>(ObjTypeEntries.size());
        ObjTypeEntries.push_back(entry.Number);
        // The number beside the name, so that a type can be found (and filtered) by either.
        auto* item =
            new QListWidgetItem(QString::fromStdString(entry.Text + " (" + DecimalText(entry.Number) + ")"));
        item->setData(Qt::UserRole, index);
        lstObjects->addItem(item);
    }
    lstObjects->setCurrentItem(nullptr);
    lstObjects->clearSelection();

    lblTileType->setText("Enemy type: N/A");
    imgPreview->clear();
    txtDesc->clear();
    txtFilter->clear();
    return true;
}

void frmPickEnemy::DefinitionsChanged() {
    // A hidden picker builds its list from the new file when it is next opened.
    if (!isVisible()) return;
    const int selected = SelectedEntry();
    const std::optional<std::int16_t> type =
        selected < 0 ? std::nullopt : std::optional(ObjTypeEntries[static_cast<std::size_t>(selected)]);
    const QString filter = txtFilter->text();
    // A file that can no longer be read leaves the list as it was.
    if (!FillList()) return;
    txtFilter->setText(filter);
    for (std::size_t i = 0; type && i < ObjTypeEntries.size(); ++i) {
        if (ObjTypeEntries[i] != *type) continue;
        for (int line = 0; line < lstObjects->count(); ++line) {
            QListWidgetItem* item = lstObjects->item(line);
            if (item->data(Qt::UserRole).toInt() == static_cast<int>(i) && !item->isHidden()) {
                lstObjects->setCurrentItem(item);
                return;
            }
        }
    }
}

int frmPickEnemy::SelectedEntry() const {
    const QList<QListWidgetItem*> selected = lstObjects->selectedItems();
    if (selected.isEmpty()) return -1;
    bool isIndex = false;
    const int index = selected.front()->data(Qt::UserRole).toInt(&isIndex);
    return isIndex && index >= 0 && static_cast<std::size_t>(index) < ObjTypeEntries.size() ? index : -1;
}

void frmPickEnemy::ShowSelectedEntry() {
    const int index = SelectedEntry();
    if (index < 0) return;
    const std::string number = DecimalText(ObjTypeEntries[static_cast<std::size_t>(index)]);

    const Definitions& defs = TheSession.Defs;
    imgPreview->hide();
    lblNoPreview->show();
    if (widgets::ShowPreview(imgPreview, lblNoPreview, defs.SpritePicture(number))) imgPreview->show();
    txtDesc->setPlainText(QString::fromStdString(
        std::string(defs.SpriteDescription(number).value_or("No description for this object."))));
    lblTileType->setText(QString::fromStdString("Enemy type: " + number));
}

void frmPickEnemy::OkClick() {
    const int index = SelectedEntry();
    if (index >= 0) emit EnemyPicked(ObjTypeEntries[static_cast<std::size_t>(index)]);
    hide();
}

void frmPickEnemy::CancelClick() {
    hide();
}

}  // namespace tessary::dialogs
