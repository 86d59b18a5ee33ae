// The enemy picker: lists every sprite type of the definitions file by name, shows the selected
// type's preview, description and number, and hands the number to the Edit Enemy dialog.
#include "dialogs/frmPickEnemy.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "defs/Definitions.h"
#include "platform/PreviewPicture.h"
#include "rom/Codecs.h"

namespace tessary::dialogs {

namespace {

// The window's design sizes are in twips, 15 to a pixel at 96 dpi.
constexpr int Px(int twips) {
    // The sizes used in this window are multiples of 15, so the integer division loses nothing:
    // 3840 x 2760 twips become 256 x 184 pixels.
    return twips / 15;
}

QRect TwipsRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

}  // namespace

// Builds the widgets at fixed places and connects them; the list stays empty until InitPicker
// fills it.
frmPickEnemy::frmPickEnemy(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {
    setObjectName("frmPickEnemy");
    // A fixed dialog border with only the close box; as a window owned by its dialog it stays out
    // of the task bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Pick an Enemy...");
    setFixedSize(Px(3840), Px(2760));

    lstObjects = new QListWidget(this);
    lstObjects->setObjectName("lstObjects");
    lstObjects->setGeometry(TwipsRect(120, 120, 2175, 2010));
    lstObjects->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows keep the order in which InitPicker adds them, which is the order of the definitions
    // file.
    lstObjects->setSortingEnabled(false);

    fraPreview = new QGroupBox("Preview", this);
    fraPreview->setObjectName("fraPreview");
    fraPreview->setGeometry(TwipsRect(2400, 120, 1335, 1335));
    imgPreview = new QLabel(fraPreview);
    imgPreview->setObjectName("imgPreview");
    imgPreview->setGeometry(TwipsRect(120, 240, 1095, 975));
    imgPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Lies over the picture in the same frame, so ShowSelectedEntry has to switch the visibility
    // of the two.
    lblNoPreview = new QLabel("No preview is available for this object.", fraPreview);
    lblNoPreview->setObjectName("lblNoPreview");
    lblNoPreview->setGeometry(TwipsRect(120, 240, 1095, 615));
    lblNoPreview->setAlignment(Qt::AlignCenter);
    lblNoPreview->setWordWrap(true);

    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName("txtDesc");
    txtDesc->setGeometry(TwipsRect(2400, 1560, 1335, 750));
    txtDesc->setReadOnly(true);
    txtDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The style hint steers Qt to a sans serif font where "Small Fonts" is not installed.
    QFont small("Small Fonts");
    small.setStyleHint(QFont::SansSerif);
    small.setPointSizeF(6.75);
    txtDesc->setFont(small);

    lblTileType = new QLabel("Tile type: 255 255", this);
    lblTileType->setObjectName("lblTileType");
    lblTileType->setTextFormat(Qt::PlainText);
    lblTileType->setGeometry(TwipsRect(2400, 2400, 1335, 255));

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(TwipsRect(120, 2280, 1095, 375));
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(TwipsRect(1200, 2280, 1095, 375));

    // Top to bottom, then left to right.
    setTabOrder(lstObjects, txtDesc);
    setTabOrder(txtDesc, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // A click shows the entry even when it is already selected; a change by keyboard or code does too.
    connect(lstObjects, &QListWidget::itemClicked, this, [this] { ShowSelectedEntry(); });
    // Clicking a different row fires both signals, so ShowSelectedEntry may run twice for one
    // click; the second run only shows the same entry again.
    connect(lstObjects, &QListWidget::itemSelectionChanged, this, [this] { ShowSelectedEntry(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

// Refills the list from the definitions file and leaves nothing selected. When the scan returns
// nothing it gives false before clearing, so the earlier rows stay. The argument is not used.
bool frmPickEnemy::InitPicker(std::int16_t) {
    const auto entries = ScanDefinitionEntries(TheSession.Defs.File(), DefinitionMode::Sprites);
    if (!entries) return false;

    lstObjects->clear();
    EntryObjType.clear();
    for (const DefinitionEntry& entry : *entries) {
        // Taken before the push, so it is the position the entry's number is about to get in
        // EntryObjType.
        const auto index = static_cast<int>(EntryObjType.size());
        EntryObjType.push_back(entry.Number);
        auto* item = new QListWidgetItem(QString::fromStdString(entry.Text));
        // The row carries its index into EntryObjType, not the sprite type itself; SelectedEntry
        // reads it back and checks it against the vector's size.
        item->setData(Qt::UserRole, index);
        lstObjects->addItem(item);
    }
    lstObjects->setCurrentItem(nullptr);
    lstObjects->clearSelection();

    // ShowSelectedEntry returns early without a selection, so the empty state of the panel has to
    // be set here.
    lblTileType->setText("Enemy type: N/A");
    imgPreview->clear();
    txtDesc->clear();
    return true;
}

// Returns the selected row's index into EntryObjType, or -1 when nothing is selected, the row
// holds no integer or the index is out of range. Callers may subscript the vector with any result
// that is not negative.
int frmPickEnemy::SelectedEntry() const {
    const QList<QListWidgetItem*> selected = lstObjects->selectedItems();
    if (selected.isEmpty()) return -1;
    bool isIndex = false;
    const int index = selected.front()->data(Qt::UserRole).toInt(&isIndex);
    return isIndex && index >= 0 && static_cast<std::size_t>(index) < EntryObjType.size() ? index : -1;
}

void frmPickEnemy::ShowSelectedEntry() {
    const int index = SelectedEntry();
    // Losing the selection leaves the last shown entry in the panel.
    if (index < 0) return;
    // The number is the prefix of the keys looked up below: type 12 reads "12pic" and "12desc" in
    // section "sprites".
    const std::string number = DecimalText(EntryObjType[static_cast<std::size_t>(index)]);

    Definitions& defs = TheSession.Defs;
    // Lives to the end of the method, so it spans both lookups.
    const Definitions::Batch batch(defs);
    // Start from the "no preview" state; the picture is made visible again only if ShowPreview
    // returns true. A missing "pic" key gives "ERROR", for which PreviewPath returns nothing.
    imgPreview->hide();
    lblNoPreview->show();
    if (platform::ShowPreview(imgPreview, lblNoPreview,
                              PreviewPath(defs.Folder(), defs.GetIniValue("sprites", number + "pic"))))
        imgPreview->show();

    std::string description = defs.GetIniValue("sprites", number + "desc");
    // "ERROR" is how GetIniValue reports a missing key, so a description written as exactly that
    // word is replaced too.
    if (description == "ERROR") description = "No description for this object.";
    txtDesc->setPlainText(QString::fromStdString(description));
    lblTileType->setText(QString::fromStdString("Enemy type: " + number));
}

// Emits the chosen type's number and then hides the window. Without a selection it only hides, so
// the receiver hears nothing.
void frmPickEnemy::OkClick() {
    const int index = SelectedEntry();
    if (index >= 0) emit EnemyPicked(EntryObjType[static_cast<std::size_t>(index)]);
    hide();
}

void frmPickEnemy::CancelClick() {
    hide();
}

}  // namespace tessary::dialogs
