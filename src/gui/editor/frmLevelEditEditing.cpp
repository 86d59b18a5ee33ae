// Editing from the level editor window: moves, reordering, the item dialogs' requests, the context
// menu, and what the window shows of the document's changes (list lines, the view's changed
// region, the selection following its items, the history).
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/level/ItemCaptions.h"
#include "gui/editor/AreaItemPlaces.h"
#include "gui/editor/EditorTools.h"
#include "gui/editor/LevelViewWidget.h"
#include "gui/editor/SelectionModel.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/CanvasWidget.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::editor {

namespace {

void SetLineText(QListWidget* list, int line, const std::string& text) {
    if (list == nullptr) return;
    QListWidgetItem* item = list->item(line);
    if (item == nullptr) return;
    // The same text again would still repaint the line.
    const QString shown = QString::fromStdString(text);
    if (item->text() != shown) item->setText(shown);
}

// Replaces a list's lines in one go: thousands of lines, one model insertion, no repaint between.
void FillLines(QListWidget* list, const std::vector<std::string>& captions) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(captions.size()));
    for (const std::string& caption : captions) lines.push_back(QString::fromStdString(caption));
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(lines);
    list->setUpdatesEnabled(true);
}

}  // namespace

void frmLevelEdit::ShowContextMenu(const QPoint& pos) {
    if (Tools->TakeEndingRightClick()) return;
    ContextPoint = pos;
    const std::int16_t hit = HitTest(TheSession.Document.TheLevel(), CurrentViewState(), pos.x(), pos.y());
    if (hit != 0 && !Selection->IsSelected(CurrentMode, hit)) Selection->Select(CurrentMode, {hit});
    Actions->FillMenu(*mnuContext, ContextTable(hit));
    Action(ActionId::ContextNew)->setText(Action(ActionId::NewItem)->text());
    mnuContext->popup(View->Canvas()->mapToGlobal(pos));
}

std::vector<std::string> frmLevelEdit::ListLines(ItemKind kind) const {
    return GetItemCaptions(TheSession.Document.TheLevel(), TheSession.Defs, kind);
}

std::string frmLevelEdit::ListLine(ItemKind kind, std::int16_t number) const {
    const Level& level = TheSession.Document.TheLevel();
    if (number < 1 || static_cast<std::size_t>(number) > ItemCount(level, kind)) return {};
    return GetItemCaption(level, TheSession.Defs, number, kind);
}

void frmLevelEdit::EditSelectedItem() {
    const int line = Selection->FirstLine(CurrentMode);
    if (line < 0) return;
    if (IsAreaRecordKind(CurrentMode)) {
        EditAreaItem(CurrentMode, static_cast<std::int16_t>(line + 1));
    } else if (CurrentMode == ItemKind::Sprite) {
        EditSprite(static_cast<std::int16_t>(line + 1));
    } else {
        EditObject(static_cast<std::int16_t>(line + 1));
    }
}

void frmLevelEdit::EditObject(std::int16_t ObjNum, DialogFocus focus) {
    PendingInsertion.reset();
    TheSession.EditingObject = ObjNum;
    emit EditObjectRequested(ObjNum, focus);
}

void frmLevelEdit::EditSprite(std::int16_t ObjNum, DialogFocus focus) {
    PendingInsertion.reset();
    TheSession.EditingSprite = ObjNum;
    emit EditSpriteRequested(ObjNum, focus);
}

void frmLevelEdit::EditAreaItem(ItemKind kind, std::int16_t number, DialogFocus focus) {
    PendingInsertion.reset();
    emit EditAreaItemRequested(kind, number, focus);
}

void frmLevelEdit::MoveObject(std::int16_t offset) {
    const int b = SelectedLine();
    const int last = Selection->List(CurrentMode).count() - 1;
    // The first and the last line never move, in either direction.
    if (b <= 0 || b >= last) return;
    const int c = b + offset;
    if (c < 0 || c > last) return;
    SwapItems(CurrentMode, b, c);
}

void frmLevelEdit::MoveItemBy(ItemKind kind, std::int16_t number, std::int32_t dx, std::int32_t dy,
                              std::uint64_t mergeKey) {
    MoveItemsBy(kind, {number}, dx, dy, mergeKey);
}

void frmLevelEdit::MoveItemsBy(ItemKind kind, const std::vector<std::int16_t>& numbers, std::int32_t dx,
                               std::int32_t dy, std::uint64_t mergeKey) {
    TryMoveItems(TheSession.Document, kind, numbers, dx, dy, mergeKey);
}

void frmLevelEdit::NudgeSelection(int dx, int dy, bool isLong, bool isFine) {
    Tools->Nudge(dx, dy, isLong, isFine);
}

void frmLevelEdit::SwapItems(ItemKind kind, int b, int c) {
    if (b == c || (c != b - 1 && c != b + 1)) return;
    try {
        TheSession.Document.Reorder(kind, static_cast<std::int16_t>(b + 1), static_cast<std::int16_t>(c - b));
    } catch (const EditError&) {
        // The buttons only offer lines that can move; anything else is left as it is.
    }
}

void frmLevelEdit::RepaintItem(const LevelObject& object) {
    const ViewState view = CurrentViewState();
    PixelRect pixels = ItemPixels(object.X, object.Y, object.Width, object.Height, view);
    if (view.ShowHandles) {
        // The resize handles stand two pixels beyond the selection frame (as AreaItemPixels counts
        // them), and must go with the item's old place.
        constexpr std::int64_t handleOverhang = 2;
        pixels = {pixels.Left - handleOverhang, pixels.Top - handleOverhang, pixels.Right + handleOverhang,
                  pixels.Bottom + handleOverhang};
    }
    View->RepaintPixels(pixels);
}

void frmLevelEdit::RepaintItem(const LevelSprite& sprite) {
    View->RepaintPixels(SpritePixels(sprite, CurrentViewState()));
}

void frmLevelEdit::DocumentChanged(const DocumentChange& change) {
    const Level& level = TheSession.Document.TheLevel();
    // Any change after a New makes its item the user's: a Cancel then only closes the dialog.
    PendingInsertion.reset();
    FollowMatches(change);
    switch (change.What) {
        case DocumentChange::Kind::Opened:
            for (const ItemKind kind : AllItemKinds) FillLines(&Selection->List(kind), ListLines(kind));
            Tools->ForgetNudges();
            RedrawLevel();
            break;
        case DocumentChange::Kind::Edited: {
            const LevelEdit& edit = *change.Edit;
            if (edit.ChangesCounts()) ItemsCameOrWent(change);
            if (edit.Kind == EditKind::EditItem && !change.IsReverted) {
                // The next new item takes the type last set through a dialog.
                for (const ObjectChange& item : edit.Objects) {
                    LastObjectType.Tile1 = item.After.Tile1;
                    LastObjectType.Tile2 = item.After.Tile2;
                }
                for (const SpriteChange& item : edit.Sprites) LastSpriteType.ObjType = item.After.ObjType;
            }
            for (const ObjectChange& item : edit.Objects) {
                SetLineText(lstObjects, item.Number - 1,
                            GetItemCaption(level, TheSession.Defs, item.Number, ItemKind::Object));
                RepaintItem(item.Before);
                RepaintItem(item.After);
            }
            for (const SpriteChange& item : edit.Sprites) {
                SetLineText(lstSprites, item.Number - 1,
                            GetItemCaption(level, TheSession.Defs, item.Number, ItemKind::Sprite));
                RepaintItem(item.Before);
                RepaintItem(item.After);
            }
            // A reordered item keeps its selection at its new line, whichever way the step went.
            const bool isReorder = edit.Kind == EditKind::MoveUp || edit.Kind == EditKind::MoveDown;
            const std::size_t swapped =
                edit.Items == ItemKind::Object ? edit.Objects.size() : edit.Sprites.size();
            if (isReorder && swapped == 2)
                Selection->Select(edit.Items, Selection->SelectionAfter(change, edit.Items));
            if (change.IsHeaderChanged) AreaItemsChanged(change);
            break;
        }
        case DocumentChange::Kind::History:
            break;
    }
    UpdateHistoryActions();
    if (change.What == DocumentChange::Kind::Opened) {
        View->ResetScrollRest();
        UpdateWindowTitle();
    }
    UpdatePointerText();
}

void frmLevelEdit::DefinitionsChanged() {
    // A stamp goes on with its type as the file now names it; one whose type is gone ends.
    const std::optional<PaletteType> stamp = StampType();
    EndStamp();
    dockPalette->Reload();
    if (stamp) {
        for (const PaletteType& type : PaletteTypes(TheSession.Defs, CurrentMode)) {
            if (type.Kind == stamp->Kind && type.Number == stamp->Number && type.Tile2 == stamp->Tile2) {
                StartStamp(type);
                break;
            }
        }
    }
    if (!TheSession.Document.IsOpen()) return;
    TheSession.Document.Recolour();
    // Line by line, so that the selection and the scroll position stay.
    for (const ItemKind kind : AllItemKinds) {
        const std::vector<std::string> captions = ListLines(kind);
        for (std::size_t line = 0; line < captions.size(); ++line)
            SetLineText(&Selection->List(kind), static_cast<int>(line), captions[line]);
    }
    RedrawLevel();
}

void frmLevelEdit::AreaItemsChanged(const DocumentChange& change) {
    const Level& level = TheSession.Document.TheLevel();
    bool isCountChanged = false;
    for (const ItemKind kind : AllItemKinds) {
        if (!IsAreaRecordKind(kind)) continue;
        QListWidget& list = Selection->List(kind);
        const ItemChanges& changes = change.For(kind);
        if (changes.IsRenumbered() || static_cast<std::size_t>(list.count()) != ItemCount(level, kind)) {
            // Items came or went: the lines again, the selection following its items.
            const std::vector<std::int16_t> selection = Selection->SelectionAfter(change, kind);
            FillLines(&list, ListLines(kind));
            Selection->Select(kind, selection);
            isCountChanged = true;
            continue;
        }
        const LevelEdit& edit = *change.Edit;
        if (edit.Items == kind && !changes.Changed.empty()) {
            for (const std::int16_t number : changes.Changed)
                SetLineText(&list, number - 1, ListLine(kind, number));
        } else if (edit.Items == kind || !IsAreaRecordKind(edit.Items)) {
            // An import, the settings (the start entrance) or a header edit may touch any line:
            // those whose text is the same stay as they are.
            const std::vector<std::string> lines = ListLines(kind);
            for (std::size_t line = 0; line < lines.size(); ++line)
                SetLineText(&list, static_cast<int>(line), lines[line]);
        }
    }
    if (isCountChanged) {
        Tools->ForgetNudges();
        UpdateStatusText();
    }
    RedrawLevel();
}

void frmLevelEdit::ItemsCameOrWent(const DocumentChange& change) {
    const LevelEdit& edit = *change.Edit;
    const Level& level = TheSession.Document.TheLevel();
    for (const ItemKind kind : {ItemKind::Object, ItemKind::Sprite}) {
        const bool isTouched = kind == ItemKind::Sprite
                                   ? !edit.RemovedSprites.empty() || !edit.InsertedSprites.empty()
                                   : !edit.RemovedObjects.empty() || !edit.InsertedObjects.empty();
        if (!isTouched) continue;
        // The items that came back or came in become the selection; otherwise each selected item
        // stays selected at its new number, and one that left is dropped.
        const std::vector<std::int16_t> selection = Selection->SelectionAfter(change, kind);
        FillLines(&Selection->List(kind), GetItemCaptions(level, TheSession.Defs, kind));
        Selection->Select(kind, selection);
    }
    // The numbers behind the change moved: a nudge that follows starts a new step.
    Tools->ForgetNudges();
    RedrawLevel();
    UpdateStatusText();
}

void frmLevelEdit::UpdateHistoryActions() {
    const LevelDocument& document = TheSession.Document;
    Actions->UpdateEnabled();
    Action(ActionId::Undo)
        ->setText(document.CanUndo() ? "&Undo " + QString::fromStdString(document.UndoText()) : "&Undo");
    Action(ActionId::Redo)
        ->setText(document.CanRedo() ? "&Redo " + QString::fromStdString(document.RedoText()) : "&Redo");
    setWindowModified(document.IsModified());
    if (HistoryList != nullptr) {
        // Line 0 is the level as opened; line n the state after step n.
        const QSignalBlocker blocker(HistoryList);
        HistoryList->clear();
        HistoryList->addItem("<opened>");
        for (std::size_t step = 0; step < document.StepCount(); ++step) {
            HistoryList->addItem(QString::fromStdString(document.StepText(step)));
        }
        HistoryList->setCurrentRow(static_cast<int>(document.Position()));
    }
}

void frmLevelEdit::ShowHistory() {
    if (HistoryWindow == nullptr) {
        HistoryWindow = new QDialog(this);
        HistoryWindow->setObjectName("frmHistory");
        HistoryWindow->setWindowTitle("History");
        auto* layout = new QVBoxLayout(HistoryWindow);
        HistoryList = new QListWidget(HistoryWindow);
        HistoryList->setObjectName("lstHistory");
        layout->addWidget(HistoryList);
        connect(HistoryList, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0) TheSession.Document.GoTo(static_cast<std::size_t>(row));
        });
        UpdateHistoryActions();
        // First a list of some 30 characters by 20 lines, centred over the editor; then as it was
        // left, in this run and the next.
        widgets::RememberPlacement(*HistoryWindow, [this](QWidget& window) {
            const QFontMetrics metrics(HistoryList->font());
            window.resize(window.sizeHint().expandedTo(
                QSize(30 * metrics.averageCharWidth(), 20 * metrics.lineSpacing())));
            widgets::CentreOver(window, *this);
        });
    }
    HistoryWindow->show();
    HistoryWindow->raise();
    HistoryWindow->activateWindow();
}

bool frmLevelEdit::eventFilter(QObject* watched, QEvent* event) {
    if (ListTipEvent(watched, event)) return true;
    if (watched == View->Canvas() && event->type() == QEvent::KeyPress &&
        Tools->Key(*static_cast<QKeyEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tessary::editor
