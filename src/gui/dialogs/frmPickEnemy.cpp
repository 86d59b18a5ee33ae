// The enemy picker: lists every sprite type of the definitions file by name, shows the selected
// type's preview, description and number, and hands the number to the Edit Enemy dialog.
#include "gui/dialogs/frmPickEnemy.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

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
    connect(cmdOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    widgets::CancelOnEscape(*this, [this] { CancelClick(); });
    widgets::RememberPlacement(
        *this, [this](QWidget& window) { widgets::CentreOver(window, CentreOverWindow.data()); });
}

bool frmPickEnemy::InitPicker(std::int16_t ObjType) {
    const auto entries = ScanDefinitionEntries(TheSession.Defs.File(), DefinitionMode::Sprites);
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
    // The user starts from the type the dialog holds (its first line where the file has it twice).
    for (std::size_t i = 0; i < ObjTypeEntries.size(); ++i) {
        if (ObjTypeEntries[i] == ObjType) {
            widgets::SelectLine(lstObjects, static_cast<int>(i));
            break;
        }
    }
    return true;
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

    Definitions& defs = TheSession.Defs;
    const Definitions::Batch batch(defs);
    imgPreview->hide();
    lblNoPreview->show();
    if (widgets::ShowPreview(imgPreview, lblNoPreview,
                             PreviewPath(defs.Folder(), defs.GetIniValue("sprites", number + "pic"))))
        imgPreview->show();

    std::string description = defs.GetIniValue("sprites", number + "desc");
    if (description == "ERROR") description = "No description for this object.";
    txtDesc->setPlainText(QString::fromStdString(description));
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
