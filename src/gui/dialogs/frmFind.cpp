/*
 * Builds one window from a kind list, a stack of four search pages and a replace group, and turns
 * the state of those controls into an ItemQuery and an ItemReplacement. FindClick and ReplaceClick
 * both start from Query, which explains bad input in lblMessage and returns nothing. The query
 * then goes to the level editor for the open area, or to FindItemsInRom for the whole ROM. The
 * last whole-ROM result stays in RomFound in the order of the list's lines, so a line's index
 * finds its match again. ShowFind and ShowReplace set up the same window differently and both end
 * in ShowOverEditor.
 */
#include "gui/dialogs/frmFind.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <string>

#include "core/level/AreaRecords.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::dialogs {

namespace {

// The range does more than limit typing: Query and Replacement cast these values to 8 or 16 bits
// without a check of their own, so a wider range here would let values wrap there. A minimum above
// 0 also becomes the starting value.
QSpinBox* NewSpin(const char* name, int minimum, int maximum, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    return spin;
}

QCheckBox* NewCheck(const char* name, const char* text, QWidget* parent) {
    auto* check = new QCheckBox(QString::fromUtf8(text), parent);
    check->setObjectName(name);
    return check;
}

// Puts widgets side by side as one form field. Adding them to the layout makes the row their
// parent, whatever parent they were made with; the row itself has none until the caller adds it to
// a form. The stretch at the end keeps the widgets to the left.
QWidget* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    layout->addStretch();
    return row;
}

// FillFieldNames has to add "(none)" before any field, because Query and Replacement take every
// other index for a chosen field.
constexpr int NoField = 0;  // the field lists' first line: no field

}  // namespace

frmFind::frmFind(editor::Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), TheSession(session) {
    setObjectName("frmFind");
    setWindowTitle("Find");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cboFindKind = new QComboBox(this);
    cboFindKind->setObjectName("cboFindKind");
    // These lines, the pages added to stkPages and the values of FindPage must keep one order, as
    // the index is used for all three. Choosing "Entrance" gives 2, which shows the third page and
    // which Query casts to FindPage::Entrance.
    cboFindKind->addItems({"Object type", "Sprite type", "Entrance", "Item number"});
    form->addRow("&Search by:", cboFindKind);
    layout->addLayout(form);

    stkPages = new QStackedWidget(this);
    // Objects.
    auto* objectPage = new QWidget;
    auto* objectForm = new QFormLayout(objectPage);
    spnTile1 = NewSpin("spnTile1", 0, 255, objectPage);
    // The check box stands where the row's label would be. While it is clear, Query leaves tile 2
    // out, whatever number the box beside it shows.
    chkTile2 = NewCheck("chkTile2", "Tile &2:", objectPage);
    spnTile2 = NewSpin("spnTile2", 0, 255, objectPage);
    objectForm->addRow("Tile &1:", spnTile1);
    objectForm->addRow(chkTile2, spnTile2);
    stkPages->addWidget(objectPage);
    // Sprites.
    auto* spritePage = new QWidget;
    auto* spriteForm = new QFormLayout(spritePage);
    spnSpriteType = NewSpin("spnSpriteType", 0, 65535, spritePage);
    cboField = new QComboBox(spritePage);
    cboField->setObjectName("cboField");
    // As wide as the longest field name of the type.
    cboField->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    txtFieldValue = new QLineEdit(spritePage);
    txtFieldValue->setObjectName("txtFieldValue");
    chkNybble = NewCheck("chkNybble", "&Nybble:", spritePage);
    // Nybbles are counted from 1 here, and the value box covers the 16 values that four bits can
    // hold.
    spnNybble = NewSpin("spnNybble", 1, NybbleCount, spritePage);
    spnNybbleValue = NewSpin("spnNybbleValue", 0, 15, spritePage);
    spriteForm->addRow("&Type:", spnSpriteType);
    spriteForm->addRow("F&ield:", Row({cboField, new QLabel("="), txtFieldValue}));
    spriteForm->addRow(chkNybble, Row({spnNybble, new QLabel("="), spnNybbleValue}));
    stkPages->addWidget(spritePage);
    // Entrances.
    auto* entrancePage = new QWidget;
    auto* entranceForm = new QFormLayout(entrancePage);
    cboEntranceType = new QComboBox(entrancePage);
    cboEntranceType->setObjectName("cboEntranceType");
    // A type without a name is typed as its number.
    cboEntranceType->setEditable(true);
    // By default an editable list adds a typed text as a new line on Enter. Such a line would
    // carry no type number, so EntranceTypeChosen would find it by its text and read 0 instead of
    // the number typed.
    cboEntranceType->setInsertPolicy(QComboBox::NoInsert);
    cboEntranceType->addItem("(any)");
    // The result of FindField is used directly, so the entrance records must have a field called
    // "type". Each line carries its type number as item data, since its place in the list need not
    // equal that number.
    for (const NamedValue& type : FindField(RecordKind::Entrance, "type")->Names)
        cboEntranceType->addItem(
            QString::fromUtf8(type.Name.data(), static_cast<qsizetype>(type.Name.size())),
            static_cast<int>(type.Value));
    chkEntranceId = NewCheck("chkEntranceId", "I&d:", entrancePage);
    spnEntranceId = NewSpin("spnEntranceId", 0, 255, entrancePage);
    entranceForm->addRow("T&ype:", cboEntranceType);
    entranceForm->addRow(chkEntranceId, spnEntranceId);
    stkPages->addWidget(entrancePage);
    // Any item by its number.
    auto* numberPage = new QWidget;
    auto* numberForm = new QFormLayout(numberPage);
    cboNumberKind = new QComboBox(numberPage);
    cboNumberKind->setObjectName("cboNumberKind");
    // The kind travels as item data, so Query does not depend on the order of AllItemKinds.
    for (const ItemKind kind : AllItemKinds) {
        const std::string_view name = ItemKindName(kind);
        cboNumberKind->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                               static_cast<int>(kind));
    }
    // The upper end is the largest value of the signed 16-bit number that Query stores.
    spnNumber = NewSpin("spnNumber", 1, 32767, numberPage);
    numberForm->addRow("&Kind:", cboNumberKind);
    numberForm->addRow("N&umber:", spnNumber);
    stkPages->addWidget(numberPage);
    layout->addWidget(stkPages);
    // Both the list and the stack start at index 0, so they agree before the first change is
    // signalled.
    connect(cboFindKind, &QComboBox::currentIndexChanged, stkPages, &QStackedWidget::setCurrentIndex);

    grpReplace = new QGroupBox("Replace with", this);
    grpReplace->setObjectName("grpReplace");
    auto* replaceForm = new QFormLayout(grpReplace);
    chkNewTile1 = NewCheck("chkNewTile1", "New tile 1:", grpReplace);
    spnNewTile1 = NewSpin("spnNewTile1", 0, 255, grpReplace);
    chkNewTile2 = NewCheck("chkNewTile2", "New tile 2:", grpReplace);
    spnNewTile2 = NewSpin("spnNewTile2", 0, 255, grpReplace);
    chkNewSpriteType = NewCheck("chkNewSpriteType", "New sprite type:", grpReplace);
    spnNewSpriteType = NewSpin("spnNewSpriteType", 0, 65535, grpReplace);
    cboSetField = new QComboBox(grpReplace);
    cboSetField->setObjectName("cboSetField");
    cboSetField->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    txtSetFieldValue = new QLineEdit(grpReplace);
    txtSetFieldValue->setObjectName("txtSetFieldValue");
    chkSetNybble = NewCheck("chkSetNybble", "Set nybble:", grpReplace);
    spnSetNybble = NewSpin("spnSetNybble", 1, NybbleCount, grpReplace);
    spnSetNybbleValue = NewSpin("spnSetNybbleValue", 0, 15, grpReplace);
    replaceForm->addRow(chkNewTile1, spnNewTile1);
    replaceForm->addRow(chkNewTile2, spnNewTile2);
    replaceForm->addRow(chkNewSpriteType, spnNewSpriteType);
    replaceForm->addRow("Set field:", Row({cboSetField, new QLabel("="), txtSetFieldValue}));
    replaceForm->addRow(chkSetNybble, Row({spnSetNybble, new QLabel("="), spnSetNybbleValue}));
    layout->addWidget(grpReplace);

    chkEveryArea = NewCheck("chkEveryArea", "In every area of this ROM", this);
    layout->addWidget(chkEveryArea);
    lstAreaMatches = new QTreeWidget(this);
    lstAreaMatches->setObjectName("lstAreaMatches");
    lstAreaMatches->setHeaderLabels({"Area", "Item", "Position"});
    lstAreaMatches->setRootIsDecorated(false);
    // Matches the clear check box above. The toggled signal comes only with a change, so the
    // starting state has to be set by hand.
    lstAreaMatches->hide();
    layout->addWidget(lstAreaMatches, 1);
    connect(chkEveryArea, &QCheckBox::toggled, lstAreaMatches, &QWidget::setVisible);
    // The position of the double-clicked line serves as the index into RomFound.Matches. This
    // holds because the list is filled in that order and is not sorted; turning on sorting would
    // open the wrong areas.
    connect(lstAreaMatches, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OpenAreaMatch(lstAreaMatches->indexOfTopLevelItem(item)); });

    lblMessage = new QLabel(this);
    lblMessage->setObjectName("lblMessage");
    layout->addWidget(lblMessage);
    cmdFind = new QPushButton("&Find", this);
    cmdFind->setObjectName("cmdFind");
    cmdFind->setDefault(true);
    cmdReplace = new QPushButton("&Replace All", this);
    cmdReplace->setObjectName("cmdReplace");
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdFind);
    buttons->addWidget(cmdReplace);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdFind, &QPushButton::clicked, this, &frmFind::FindClick);
    connect(cmdReplace, &QPushButton::clicked, this, &frmFind::ReplaceClick);
    // Closing only hides the window, so the entries and the last list of matches are still there
    // when it is shown again.
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::hide);
    // The field lists depend on both type boxes, on whether a new type is ticked and on the loaded
    // definitions, so a change to any of these refills them.
    connect(spnSpriteType, &QSpinBox::valueChanged, this, &frmFind::FillFieldNames);
    connect(spnNewSpriteType, &QSpinBox::valueChanged, this, &frmFind::FillFieldNames);
    connect(chkNewSpriteType, &QCheckBox::toggled, this, &frmFind::FillFieldNames);
    connect(&TheSession.DefsFile, &editor::DefinitionsFile::Changed, this, &frmFind::FillFieldNames);
    // The first fill is needed before any search: an empty list has the index -1, which differs
    // from NoField, so Query would act as if a field had been chosen and ask for its value.
    FillFieldNames();
}

// Rebuilds both lists and keeps each choice by its name, not by its line. A field that the new
// type also has stays chosen even if it moves to another line; otherwise the list falls back to
// "(none)". The value boxes beside the lists are left as they are.
void frmFind::FillFieldNames() {
    for (QComboBox* list : {cboField, cboSetField}) {
        // A field set is looked up in the type the sprite has after the change.
        const int type = list == cboSetField && chkNewSpriteType->isChecked() ? spnNewSpriteType->value()
                                                                              : spnSpriteType->value();
        // Read before clear(), which would empty it.
        const QString chosen = list->currentText();
        list->clear();
        list->addItem("(none)");
        for (const SpriteField& field : TheSession.Defs.SpriteFields(type)) {
            list->addItem(QString::fromStdString(field.Name));
            if (!field.Description.empty())
                list->setItemData(list->count() - 1, QString::fromStdString(field.Description),
                                  Qt::ToolTipRole);
        }
        const int line = list->findText(chosen);
        list->setCurrentIndex(line < 0 ? NoField : line);
    }
}

// Works from the text and not from the current index, which can still point to an earlier choice
// after something else has been typed. Listed names are tried first, then numbers: "(any)" gives
// -1, an unlisted "37" gives 37, and "256" or an empty text gives nothing.
std::optional<int> frmFind::EntranceTypeChosen() const {
    const QString text = cboEntranceType->currentText().trimmed();
    const int line = cboEntranceType->findText(text);
    if (line == 0) return -1;
    if (line > 0) return cboEntranceType->itemData(line).toInt();
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    // Query stores the type in one byte, where 256 would turn into 0.
    if (!isNumber || number < 0 || number > 255) return std::nullopt;
    return number;
}

// The list's visibility is set again from the check box, so that the two agree whichever way the
// window was last used.
void frmFind::ShowFind() {
    setWindowTitle("Find");
    grpReplace->hide();
    cmdReplace->hide();
    chkEveryArea->show();
    lstAreaMatches->setVisible(chkEveryArea->isChecked());
    ShowOverEditor();
}

void frmFind::ShowOverEditor() {
    // F3 and Shift+F3 step through the matches while this window has the focus too (the editor
    // is known once the program has made both windows).
    if (actions().isEmpty() && TheSession.LevelEditWindow != nullptr) {
        // The editor's own actions are added here, not copies, so their shortcuts and enabled
        // state stay shared. The test for an empty action list keeps this to one time; a name that
        // is not found is passed over.
        for (const char* name : {"mnuFindNext", "mnuFindPrevious"}) {
            if (auto* action = TheSession.LevelEditWindow->findChild<QAction*>(name)) addAction(action);
        }
    }
    // A window already on screen keeps its page and its place, and is only brought to the front
    // below.
    if (!isVisible()) {
        // A window not shown yet opens on the page of the editor's mode, centred over the editor.
        if (const editor::frmLevelEdit* editor = TheSession.LevelEditWindow) {
            switch (editor->CurrentEditor()) {
                case ItemKind::Object:
                    cboFindKind->setCurrentIndex(static_cast<int>(FindPage::Object));
                    break;
                case ItemKind::Sprite:
                    cboFindKind->setCurrentIndex(static_cast<int>(FindPage::Sprite));
                    break;
                case ItemKind::Entrance:
                    cboFindKind->setCurrentIndex(static_cast<int>(FindPage::Entrance));
                    break;
                // Kinds without a page of their own are searched by number. The kind list on that
                // page is not set to match.
                default:
                    cboFindKind->setCurrentIndex(static_cast<int>(FindPage::Number));
                    break;
            }
        }
        // The size is settled first, because a centred position depends on it.
        adjustSize();
        widgets::CentreOver(*this, TheSession.LevelEditWindow);
    }
    // show() does nothing for a window that is already visible behind others, so it is also raised
    // and given the focus.
    show();
    raise();
    activateWindow();
}

// Clearing the check box also hides the list through its toggled signal, and makes Find work on
// the open area while replacing. The box is still clear when ShowFind next brings it back.
void frmFind::ShowReplace() {
    setWindowTitle("Replace");
    grpReplace->show();
    cmdReplace->show();
    // Replacing changes the open area only.
    chkEveryArea->setChecked(false);
    chkEveryArea->hide();
    ShowOverEditor();
}

// Asks whether the group itself was hidden. isVisible() would also be false whenever the whole
// window is hidden.
bool frmFind::IsReplacing() const {
    return !grpReplace->isHidden();
}

// Reads only the page that is showing; what was entered on other pages has no effect. Optional
// parts are left unset unless their box is ticked or a field is chosen.
std::optional<ItemQuery> frmFind::Query() {
    ItemQuery query;
    switch (static_cast<FindPage>(cboFindKind->currentIndex())) {
        case FindPage::Object:
            query.Kind = ItemKind::Object;
            query.Tile1 = static_cast<std::uint8_t>(spnTile1->value());
            if (chkTile2->isChecked()) query.Tile2 = static_cast<std::uint8_t>(spnTile2->value());
            break;
        case FindPage::Sprite:
            query.Kind = ItemKind::Sprite;
            query.SpriteType = static_cast<std::uint16_t>(spnSpriteType->value());
            if (cboField->currentIndex() != NoField) {
                if (txtFieldValue->text().trimmed().isEmpty()) {
                    lblMessage->setText("Give the field's value.");
                    return std::nullopt;
                }
                // Name and value are handed over as text; nothing here checks that the value suits
                // the field.
                query.Fields.push_back(
                    {cboField->currentText().toStdString(), txtFieldValue->text().trimmed().toStdString()});
            }
            // Independent of the field above, so one query can carry both.
            if (chkNybble->isChecked())
                query.Nybbles.push_back({static_cast<std::uint8_t>(spnNybble->value()),
                                         static_cast<std::uint8_t>(spnNybbleValue->value())});
            break;
        case FindPage::Entrance:
            query.Kind = ItemKind::Entrance;
            if (const std::optional<int> type = EntranceTypeChosen(); !type) {
                lblMessage->setText("The entrance type is a name from the list or a number 0-255.");
                return std::nullopt;
            } else if (*type >= 0) {
                // -1, for any type, does not get here, and EntranceType stays unset.
                query.EntranceType = static_cast<std::uint8_t>(*type);
            }
            if (chkEntranceId->isChecked())
                query.EntranceId = static_cast<std::uint8_t>(spnEntranceId->value());
            break;
        case FindPage::Number:
            query.Kind = static_cast<ItemKind>(cboNumberKind->currentData().toInt());
            query.Number = static_cast<std::int16_t>(spnNumber->value());
            break;
    }
    return query;
}

// Collects what is ticked or chosen, whichever search page is showing. With nothing chosen the
// result is empty, which ReplaceClick checks for.
ItemReplacement frmFind::Replacement() {
    ItemReplacement replacement;
    if (chkNewTile1->isChecked()) replacement.Tile1 = static_cast<std::uint8_t>(spnNewTile1->value());
    if (chkNewTile2->isChecked()) replacement.Tile2 = static_cast<std::uint8_t>(spnNewTile2->value());
    if (chkNewSpriteType->isChecked())
        replacement.SpriteType = static_cast<std::uint16_t>(spnNewSpriteType->value());
    if (cboSetField->currentIndex() != NoField)
        replacement.Fields.push_back(
            {cboSetField->currentText().toStdString(), txtSetFieldValue->text().trimmed().toStdString()});
    if (chkSetNybble->isChecked())
        replacement.Nybbles.push_back({static_cast<std::uint8_t>(spnSetNybble->value()),
                                       static_cast<std::uint8_t>(spnSetNybbleValue->value())});
    return replacement;
}

void frmFind::FindClick() {
    const std::optional<ItemQuery> query = Query();
    if (!query) return;
    editor::frmLevelEdit* editor = TheSession.LevelEditWindow;
    if (!chkEveryArea->isChecked()) {
        if (editor == nullptr) return;
        // The editor does both the searching and the selecting; only the count comes back for the
        // message.
        const std::size_t count = editor->FindAndSelect(*query);
        lblMessage->setText(count == 0   ? "No matches"
                            : count == 1 ? "1 match"
                                         : QString::number(count) + " matches");
        return;
    }
    // Kept for OpenAreaMatch, and so replaced together with the list's lines: one without the
    // other would break the link between line and match.
    RomFound = FindItemsInRom(TheSession.TheRom, TheSession.Defs, *query);
    lstAreaMatches->clear();
    for (const AreaMatch& match : RomFound.Matches) {
        // Creating the item with the list as its parent appends it and gives the list ownership;
        // clear() deletes it at the next search.
        auto* line = new QTreeWidgetItem(lstAreaMatches);
        line->setText(0, QString::fromStdString(match.AreaName));
        line->setText(1, QString::fromStdString(match.Caption));
        line->setText(2, QStringLiteral("(%1, %2)").arg(match.Point.X).arg(match.Point.Y));
    }
    const std::size_t count = RomFound.Matches.size();
    QString text = count == 0 ? "No matches" : count == 1 ? "1 match" : QString::number(count) + " matches";
    // Areas that could not be read are counted in the message, so that a low count is not taken
    // for a complete one: "12 matches (3 areas could not be read)".
    if (!RomFound.Unreadable.empty())
        text += QStringLiteral(" (%1 areas could not be read)").arg(RomFound.Unreadable.size());
    lblMessage->setText(text);
}

// The query is checked before the replacement, so a mistake in the search part is reported first.
// The editor makes the changes and returns how many items it changed.
void frmFind::ReplaceClick() {
    const std::optional<ItemQuery> query = Query();
    if (!query || TheSession.LevelEditWindow == nullptr) return;
    const ItemReplacement replacement = Replacement();
    if (replacement.IsEmpty()) {
        lblMessage->setText("Choose what to change.");
        return;
    }
    const std::size_t count = TheSession.LevelEditWindow->ReplaceItems(*query, replacement);
    lblMessage->setText(count == 1 ? "1 item changed" : QString::number(count) + " items changed");
}

void frmFind::OpenAreaMatch(int line) {
    // An item that is not a top-level line gives -1, which is turned away here along with indexes
    // past the end.
    if (line < 0 || static_cast<std::size_t>(line) >= RomFound.Matches.size()) return;
    if (TheSession.LevelEditWindow == nullptr) return;
    // A copy, so that it stays valid even if RomFound is replaced while the area is being opened.
    const AreaMatch match = RomFound.Matches[static_cast<std::size_t>(line)];
    TheSession.LevelEditWindow->OpenAreaWithItem(match.ObjectFileIndex, match.AreaName, match.Match.Kind,
                                                 match.Match.Number);
}

void frmFind::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget does not react to Escape by itself, as a QDialog does.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    // Return and Enter press Find, as in a dialog (a window of its own has no default button).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // click() takes the same path as the mouse. With the button disabled the key is used up
        // without effect.
        if (cmdFind->isEnabled()) cmdFind->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace tessary::dialogs
