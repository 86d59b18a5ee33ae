// The dialog of one entrance, view, zone or path node, stored as one edit of the level document.
#include "gui/dialogs/frmEditAreaItem.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "core/edit/AreaEdit.h"
#include "gui/dialogs/RecordFieldsForm.h"
#include "gui/widgets/EscapeKey.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::dialogs {

namespace {

// True for the two item kinds whose record belongs to a path; only these get the second form, for
// the path's id.
bool IsNodeKind(ItemKind items) {
    return items == ItemKind::PathNode || items == ItemKind::ProgressPathNode;
}

// A string_view need not end in a null character, so its length is passed along with its data.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "Path node" as a title's words: "Path Node".
QString TitleWords(std::string_view name) {
    QString words = Text(name);
    // The test for index 0 comes first, so words[i - 1] is never read before the start of the
    // text.
    for (qsizetype i = 0; i < words.size(); ++i)
        if (i == 0 || words[i - 1] == QChar(' ')) words[i] = words[i].toUpper();
    return words;
}

}  // namespace

// "Path node" becomes "Path Node", then loses its space, giving "frmEditPathNode". The result of
// RecordKindOf is dereferenced unchecked here, in the title and in the constructor, so `items`
// must be a kind that has a record.
QString AreaItemDialogName(ItemKind items) {
    return "frmEdit" + TitleWords(LayoutOf(*RecordKindOf(items)).Name).remove(' ');
}

QString AreaItemDialogTitle(ItemKind items) {
    return "Edit " + TitleWords(LayoutOf(*RecordKindOf(items)).Name);
}

frmEditAreaItem::frmEditAreaItem(editor::Session& session, ItemKind items, QWidget* centreOver,
                                 QWidget* parent)
    : QWidget(parent),
      TheSession(session),
      ItemsEdited(items),
      Records(*RecordKindOf(items)),
      CentreOverWindow(centreOver) {
    setObjectName(AreaItemDialogName(items));
    // Owned by the editor and above it, as Edit Enemy is (not a tool window: its keys would go to
    // the editor's shortcuts).
    widgets::SetDialogBorder(this, Qt::Dialog);
    setWindowTitle(AreaItemDialogTitle(items));

    // The number 1 only holds the place until ShowItem writes the real one.
    lblItem = widgets::MakeLabel(Text(LayoutOf(Records).Name) + " 1", "lblItem", this);
    QFont bold = widgets::ScaledFont(lblItem->font(), 13.0 / 12.0);
    bold.setBold(true);
    lblItem->setFont(bold);
    Fields = new RecordFieldsForm(Records, this);
    Fields->setObjectName("fraFields");

    cmdOK = widgets::MakeButton("OK", "cmdOK", this);
    cmdCancel = widgets::MakeButton("Cancel", "cmdCancel", this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblItem);
    layout->addWidget(Fields);
    // For the other kinds lblPath and PathFields stay null, which ShowItem and OkClick test before
    // using them.
    if (IsNodeKind(items)) {
        // The node's path: its id is the path record's, edited in the same step.
        const RecordKind pathKind = PathKindOf(Records);
        lblPath = widgets::MakeLabel(Text(LayoutOf(pathKind).Name) + " 1", "lblPath", this);
        lblPath->setFont(bold);
        PathFields = new RecordFieldsForm(pathKind, this, {"id"}, OtherBytesBox::Hidden);
        PathFields->setObjectName("fraPathFields");
        layout->addWidget(lblPath);
        layout->addWidget(PathFields);
    }
    layout->addStretch(1);
    layout->addWidget(widgets::OkCancelRow(cmdOK, cmdCancel, this));

    connect(cmdOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    // The callback captures `this`, so the number kept here must be given back to Unsubscribe
    // before the dialog is gone.
    DocumentListener =
        TheSession.Document.Subscribe([this](const DocumentChange& change) { DocumentChanged(change); });
    widgets::CancelOnEscape(*this, [this] { CancelClick(); });
    widgets::RememberPlacement(
        *this, [this](QWidget& window) { widgets::CentreOver(window, CentreOverWindow.data()); });
}

frmEditAreaItem::~frmEditAreaItem() {
    TheSession.Document.Unsubscribe(DocumentListener);
}

// Numbers count from 1: with three records 1 to 3 pass, while 4 fails and so does 0, the number
// held before the first GetReady.
bool frmEditAreaItem::NamesAnItem(std::int16_t number) const {
    return number >= 1 && static_cast<std::size_t>(number) <=
                              AreaRecordCount(TheSession.Document.TheLevel().HeaderBytes, Records);
}

// Looked up afresh in the document at each call, whereas EditingPath remembers the path whose id
// the form was last filled with.
std::optional<std::size_t> frmEditAreaItem::PathIndex() const {
    if (!IsNodeKind(ItemsEdited)) return std::nullopt;
    return PathOfNode(TheSession.Document.TheLevel().HeaderBytes, ItemsEdited, EditingNumber);
}

// EditingNumber must name an item, as the record's index is that number less one; both callers
// check this first. Following leaves alone the controls the user has changed, while showing
// overwrites them all.
void frmEditAreaItem::ShowItem(bool isFollowing) {
    const AreaHeader& header = TheSession.Document.TheLevel().HeaderBytes;
    const auto record = AreaRecord(header, Records, static_cast<std::size_t>(EditingNumber - 1));
    if (isFollowing) {
        Fields->Follow(record);
    } else {
        Fields->Show(record);
    }
    lblItem->setText(Text(LayoutOf(Records).Name) + " " + QString::number(EditingNumber));
    if (PathFields == nullptr) return;
    const std::optional<std::size_t> path = PathIndex();
    // A node no path holds has no path id to edit.
    lblPath->setVisible(path.has_value());
    PathFields->setVisible(path.has_value());
    if (!path) {
        // With no path remembered, OkClick leaves the hidden path form out of the edit.
        EditingPath.reset();
        return;
    }
    const RecordKind pathKind = PathKindOf(Records);
    const auto pathRecord = AreaRecord(header, pathKind, *path);
    // Another path's id is not the one the user typed over.
    if (isFollowing && EditingPath == path) {
        PathFields->Follow(pathRecord);
    } else {
        PathFields->Show(pathRecord);
    }
    // Set only after the comparison above, which needs the path shown until now.
    EditingPath = path;
    lblPath->setText(Text(LayoutOf(pathKind).Name) + " " + QString::number(*path + 1));
}

void frmEditAreaItem::GetReady(std::int16_t number) {
    if (!NamesAnItem(number)) return;
    EditingNumber = number;
    EditingPath.reset();
    ShowItem(false);
}

void frmEditAreaItem::DocumentChanged(const DocumentChange& change) {
    // A hidden dialog starts afresh at GetReady.
    if (isHidden() || EditingNumber == 0) return;
    if (change.What == DocumentChange::Kind::History) return;
    // Hides without emitting Cancelled: that signal would have the editor take back an item, and
    // the level it was added to is no longer the open one.
    if (change.What == DocumentChange::Kind::Opened) {
        hide();
        return;
    }
    // The item's number after the change, or 0 when it has left the level. If item 3 becomes item
    // 2, the dialog goes on with 2.
    const std::int16_t now = change.For(ItemsEdited).NumberNow(EditingNumber);
    if (now == 0 || !NamesAnItem(now)) {
        // Nothing is left to edit, and OK must not write into whatever item takes its number.
        hide();
        return;
    }
    EditingNumber = now;
    // The records are read from the header, so when it is unchanged only the number in the title
    // line can differ.
    if (change.IsHeaderChanged) {
        ShowItem(true);
    } else {
        lblItem->setText(Text(LayoutOf(Records).Name) + " " + QString::number(EditingNumber));
    }
}

void frmEditAreaItem::Refuse(const QString& message) {
    TheSession.Prompts.Ask({message.toStdString(), widgets::AppTitle, widgets::PromptButtons::Ok,
                            std::nullopt, widgets::PromptIcon::Warning});
}

void frmEditAreaItem::OkClick() {
    // Both texts are checked before any value is gathered, so a refusal leaves the document
    // untouched and the dialog open.
    for (const RecordFieldsForm* form : {Fields, PathFields}) {
        if (form != nullptr && !form->IsOtherTextValid()) {
            Refuse(OtherBytesFormatText(OtherByteCount(form->Kind())));
            return;
        }
    }
    if (!NamesAnItem(EditingNumber)) {
        hide();
        return;
    }
    std::vector<RecordUpdate> updates;
    // Only fields the user changed are sent, so an OK does not write old values over the rest.
    // With no changes at all, no edit is applied and the dialog just hides.
    if (RecordValues values = Fields->ChangedValues(); !RecordFieldsForm::IsEmpty(values))
        updates.push_back({Records, EditingNumber, std::move(values)});
    // EditingPath counts from 0 but a record update from 1, so index 1 is sent as path 2.
    if (PathFields != nullptr && EditingPath) {
        if (RecordValues values = PathFields->ChangedValues(); !RecordFieldsForm::IsEmpty(values))
            updates.push_back(
                {PathKindOf(Records), static_cast<std::int16_t>(*EditingPath + 1), std::move(values)});
    }
    try {
        LevelDocument& document = TheSession.Document;
        // The single update may be the path's alone, when only its id was changed; it is then an
        // edit of the path record, not of the node.
        if (updates.size() == 1) {
            const RecordUpdate& update = updates.front();
            document.Apply(MakeRecordEdit(document.TheLevel(), update.Kind, update.Number, update.Values));
        } else if (updates.size() > 1) {
            // The node and its path's id as one step, named as the node's edit.
            LevelEdit edit = MakeRecordsEdit(document.TheLevel(), updates);
            edit.Kind = EditKind::EditItem;
            edit.Items = ItemsEdited;
            edit.Records = Records;
            document.Apply(edit);
        }
    } catch (const EditError& error) {
        // What was typed stays, for the user to put right.
        Refuse(QString::fromStdString(error.what()));
        return;
    }
    // Reached only when nothing was refused. Cancelled is not emitted, so an item added for this
    // dialog stays.
    hide();
}

// Uses hide() rather than close(), which would run closeEvent as well and emit Cancelled twice.
void frmEditAreaItem::CancelClick() {
    hide();
    emit Cancelled();
}

void frmEditAreaItem::closeEvent(QCloseEvent* event) {
    // The close box discards the edits as Cancel does.
    event->accept();
    emit Cancelled();
}

}  // namespace tessary::dialogs
