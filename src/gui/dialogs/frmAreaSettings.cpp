// The Area Settings dialog: the settings record and the camera, background, tileset screen and
// foreground records, stored as one step on OK.
#include "gui/dialogs/frmAreaSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/edit/AreaEdit.h"
#include "gui/dialogs/RecordFieldsForm.h"
#include "gui/widgets/EscapeKey.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::dialogs {

namespace {

// A string_view need not end in a null character, so the length is passed along with the pointer.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One row describes one tab; the constructor builds the pages from these rows.
struct TabRow {
    RecordKind Kind;
    const char* Title;
    const char* ListName;  // nullptr: the one settings record, without a list
    const char* TabName;
};
// Row i sets up Tabs[i], so the count here must match the array in the class. The order is also
// the order in which the tabs appear and in which OkClick looks through the records.
constexpr std::array<TabRow, 5> TabRows = {{
    {RecordKind::Settings, "Settings", nullptr, "tabSettings"},
    {RecordKind::Camera, "Cameras", "lstCameras", "tabCameras"},
    {RecordKind::Background, "Backgrounds", "lstBackgrounds", "tabBackgrounds"},
    {RecordKind::TilesetScreen, "Tileset Screens", "lstTilesetScreens", "tabTilesetScreens"},
    {RecordKind::Foreground, "Foregrounds", "lstForegrounds", "tabForegrounds"},
}};

}  // namespace

// Builds empty pages only. No record is read until InitEditor runs, so it has to be called before
// the window is of use.
frmAreaSettings::frmAreaSettings(editor::Session& session, QWidget* centreOver, QWidget* parent)
    : QWidget(parent), TheSession(session), CentreOverWindow(centreOver) {
    setObjectName("frmAreaSettings");
    widgets::SetDialogBorder(this, Qt::Window);
    setWindowTitle("Area Settings");

    tabAreaSettings = new QTabWidget(this);
    tabAreaSettings->setObjectName("tabAreaSettings");
    for (std::size_t i = 0; i < TabRows.size(); ++i) {
        const TabRow& row = TabRows[i];
        RecordsTab& tab = Tabs[i];
        tab.Kind = row.Kind;
        auto* page = new QWidget(tabAreaSettings);
        page->setObjectName(row.TabName);
        auto* pageLayout = new QHBoxLayout(page);
        tab.Forms = new QStackedWidget(page);
        tab.Forms->setObjectName("fraRecords");
        if (row.ListName != nullptr) {
            tab.List = widgets::MakeList(row.ListName, page);
            // Row i of the list shows form i of the stack, which holds because FillTab adds to
            // both in the same order. Clearing the list can report row -1, and the range check
            // ignores it.
            connect(tab.List, &QListWidget::currentRowChanged, tab.Forms, [forms = tab.Forms](int index) {
                if (index >= 0 && index < forms->count()) forms->setCurrentIndex(index);
            });
            pageLayout->addWidget(tab.List);
        }
        pageLayout->addWidget(tab.Forms, 1, Qt::AlignTop);
        tabAreaSettings->addTab(page, row.Title);
    }
    lblNoRecords = widgets::MakeLabel("", "lblNoRecords", this);
    lblNoRecords->setWordWrap(true);
    lblNoRecords->hide();

    cmdOK = widgets::MakeButton("OK", "cmdOK", this);
    cmdCancel = widgets::MakeButton("Cancel", "cmdCancel", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabAreaSettings, 1);
    layout->addWidget(lblNoRecords, 1);
    layout->addWidget(widgets::OkCancelRow(cmdOK, cmdCancel, this));

    connect(cmdOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    // The callback captures this window, so the destructor must end the subscription; otherwise a
    // later document change would call into a destroyed object.
    DocumentListener =
        TheSession.Document.Subscribe([this](const DocumentChange& change) { DocumentChanged(change); });
    widgets::CancelOnEscape(*this, [this] { CancelClick(); });
    // The pointer is read when the callback runs, not now. Being a QPointer, it gives null if the
    // other window has been destroyed by then.
    widgets::RememberPlacement(
        *this, [this](QWidget& window) { widgets::CentreOver(window, CentreOverWindow.data()); });
}

frmAreaSettings::~frmAreaSettings() {
    TheSession.Document.Unsubscribe(DocumentListener);
}

// Brings one tab in line with the level. While the record count is unchanged the forms are reused,
// and isFollowing decides whether typed values survive; a changed count rebuilds list and forms.
void frmAreaSettings::FillTab(RecordsTab& tab, bool isFollowing) {
    const AreaHeader& header = TheSession.Document.TheLevel().HeaderBytes;
    const std::size_t count = AreaRecordCount(header, tab.Kind);
    if (count != tab.RecordForms.size()) {
        // Records came or went (another level, an import undone): the forms start afresh.
        isFollowing = false;
        // Deleting a form also takes it out of the stacked widget, so the indexes there start from
        // 0 again for the new forms.
        for (RecordFieldsForm* form : tab.RecordForms) delete form;
        tab.RecordForms.clear();
        if (tab.List != nullptr) tab.List->clear();
        for (std::size_t i = 0; i < count; ++i) {
            auto* form = new RecordFieldsForm(tab.Kind, tab.Forms);
            tab.Forms->addWidget(form);
            tab.RecordForms.push_back(form);
            if (tab.List != nullptr)
                tab.List->addItem(Text(LayoutOf(tab.Kind).Name) + " " + QString::number(i + 1));
        }
        // Selecting the first row makes the list and the visible form agree. With no records there
        // is no row to select.
        if (tab.List != nullptr && count > 0) tab.List->setCurrentRow(0);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto record = AreaRecord(header, tab.Kind, i);
        // Follow keeps the controls the user has changed, while Show overwrites them. Newly built
        // forms have nothing to keep and take the Show branch.
        if (isFollowing) {
            tab.RecordForms[i]->Follow(record);
        } else {
            tab.RecordForms[i]->Show(record);
        }
    }
}

void frmAreaSettings::InitEditor() {
    const AreaHeader& header = TheSession.Document.TheLevel().HeaderBytes;
    const bool holdsRecords = HoldsAreaRecords(header);
    tabAreaSettings->setVisible(holdsRecords);
    lblNoRecords->setVisible(!holdsRecords);
    if (!holdsRecords) {
        const std::optional<std::string> fault = header.TableFault();
        lblNoRecords->setText(
            "The area's settings cannot be edited: the header file's block table is not consistent (" +
            QString::fromStdString(fault.value_or("no table")) + ").");
    }
    for (RecordsTab& tab : Tabs) {
        // Afresh: what was typed before is forgotten even when the counts stay.
        for (RecordFieldsForm* form : tab.RecordForms) delete form;
        // An empty vector makes the count differ from any non-zero record count, which is what
        // makes FillTab build new forms.
        tab.RecordForms.clear();
        if (tab.List != nullptr) tab.List->clear();
        FillTab(tab, false);
    }
}

void frmAreaSettings::DocumentChanged(const DocumentChange& change) {
    // A hidden window ignores changes and so may hold old values; InitEditor must fill it again
    // before it is next shown.
    if (isHidden()) return;
    if (change.What == DocumentChange::Kind::Opened) {
        InitEditor();
        return;
    }
    // The forms show header records only, so edits that leave the header alone need no work. For
    // the others, every tab is refreshed in following mode so that unsaved typing is kept.
    if (change.What != DocumentChange::Kind::Edited || !change.IsHeaderChanged) return;
    for (RecordsTab& tab : Tabs) FillTab(tab, true);
}

void frmAreaSettings::Refuse(const QString& message) {
    TheSession.Prompts.Ask({message.toStdString(), widgets::AppTitle, widgets::PromptButtons::Ok,
                            std::nullopt, widgets::PromptIcon::Warning});
}

// Collects the changes from all tabs first and applies them afterwards. A badly formed text in the
// last tab therefore stops the whole step before the document is touched.
void frmAreaSettings::OkClick() {
    std::vector<RecordUpdate> updates;
    for (const RecordsTab& tab : Tabs) {
        for (std::size_t i = 0; i < tab.RecordForms.size(); ++i) {
            const RecordFieldsForm& form = *tab.RecordForms[i];
            if (!form.IsOtherTextValid()) {
                // The record at fault is shown, for the user to put right.
                tabAreaSettings->setCurrentWidget(tab.Forms->parentWidget());
                // Selecting the row also brings up the matching form through the list's signal.
                // Rows count from 0 and the message from 1: i = 2 selects row 2 and names record
                // 3.
                if (tab.List != nullptr) tab.List->setCurrentRow(static_cast<int>(i));
                Refuse(Text(LayoutOf(tab.Kind).Name) + " " + QString::number(i + 1) + ": " +
                       OtherBytesFormatText(OtherByteCount(tab.Kind)));
                return;
            }
            RecordValues values = form.ChangedValues();
            // Untouched records are left out, and the rest carry their number counted from 1, so
            // the first form gives 1.
            if (!RecordFieldsForm::IsEmpty(values))
                updates.push_back({tab.Kind, static_cast<std::int16_t>(i + 1), std::move(values)});
        }
    }
    if (!updates.empty()) {
        try {
            LevelDocument& document = TheSession.Document;
            // One edit holds all the updates, so they form a single step. If EditError is thrown,
            // the return below skips hide() and the typed values stay in the forms.
            document.Apply(MakeRecordsEdit(document.TheLevel(), updates));
        } catch (const EditError& error) {
            Refuse(QString::fromStdString(error.what()));
            return;
        }
    }
    hide();
}

void frmAreaSettings::CancelClick() {
    // Typed values remain in the hidden forms; it is InitEditor that discards them.
    hide();
}

}  // namespace tessary::dialogs
