// Mouse editing, nudging, reordering, undo and redo of the level editor window: every change is
// asked of the level document, and the window shows what the document reports as changed.
#include <QDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

#include "core/level/ItemCaptions.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/CanvasWidget.h"

namespace tessary::editor {

namespace {

void SetLineText(QListWidget* list, int line, const std::string& text) {
    if (list == nullptr) return;
    if (QListWidgetItem* item = list->item(line)) item->setText(QString::fromStdString(text));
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

void frmLevelEdit::DisplayMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, double x, double y) {
    if (button != Qt::LeftButton) return;
    const std::int16_t hit = HitTest(TheSession.Document.TheLevel(), CurrentViewState(), x, y);
    if (hit == 0) return;

    // Selecting the line raises the list's selection handling, which repaints the view with the
    // item framed.
    QListWidget* list = CurrentMode ? lstSprites : lstObjects;
    if (list != nullptr) list->setCurrentRow(hit - 1);
    Dragging = true;
    DragStartX = static_cast<float>(x);
    DragStartY = static_cast<float>(y);
    // The steps of this drag, from press to release, make one history step.
    DragKey = TheSession.Document.NewMergeKey();
}

void frmLevelEdit::DisplayMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, double x, double y) {
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    constexpr float FirstLivePixel = 5.0F;
    if (px < FirstLivePixel || py < FirstLivePixel || !Dragging) return;
    // Zoom factors other than the five of the menus can be set from code; none of them gives cells.
    if (CurrentZoom <= 0) return;

    const std::int64_t dx = PointerCell(px, CurrentZoom) - PointerCell(DragStartX, CurrentZoom);
    const std::int64_t dy = PointerCell(py, CurrentZoom) - PointerCell(DragStartY, CurrentZoom);
    DragStartX = px;
    DragStartY = py;
    if (dx == 0 && dy == 0) return;

    const int line = SelectedLine();
    if (line < 0) return;
    MoveItemBy(CurrentMode, static_cast<std::int16_t>(line + 1), static_cast<std::int32_t>(dx),
               static_cast<std::int32_t>(dy), DragKey);
}

void frmLevelEdit::DisplayMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, double, double) {
    if (Dragging) TheSession.Document.EndMerge();
    Dragging = false;
}

void frmLevelEdit::DisplayDblClick() {
    // The press of the double-click has already selected the item under the pointer, if any.
    if (CurrentMode) {
        SpritesDblClick();
    } else {
        ObjectsDblClick();
    }
}

void frmLevelEdit::ObjectsDblClick() {
    const int line = CurrentViewState().SelectedObjectLine;
    if (line >= 0) EditObject(static_cast<std::int16_t>(line + 1));
}

void frmLevelEdit::SpritesDblClick() {
    const int line = CurrentViewState().SelectedSpriteLine;
    if (line >= 0) EditSprite(static_cast<std::int16_t>(line + 1));
}

void frmLevelEdit::EditObject(std::int16_t ObjNum) {
    TheSession.EditingObject = ObjNum;
    emit EditObjectRequested(ObjNum);
}

void frmLevelEdit::EditSprite(std::int16_t ObjNum) {
    TheSession.EditingSprite = ObjNum;
    emit EditSpriteRequested(ObjNum);
}

void frmLevelEdit::MoveObject(std::int16_t Offset) {
    QListWidget* list = CurrentMode ? lstSprites : lstObjects;
    if (list == nullptr) return;
    const int b = SelectedLine();
    const int last = list->count() - 1;
    // The first and the last line never move, in either direction.
    if (b <= 0 || b >= last) return;
    const int c = b + Offset;
    if (c < 0 || c > last) return;
    SwapItems(CurrentMode, b, c);
}

void frmLevelEdit::MoveItemBy(bool IsSprite, std::int16_t ObjNum, std::int32_t dx, std::int32_t dy,
                              std::uint64_t mergeKey) {
    try {
        TheSession.Document.MoveItems(IsSprite ? ItemKind::Sprite : ItemKind::Object, {ObjNum}, dx, dy,
                                      mergeKey);
    } catch (const EditError&) {
        // A drag over an item that cannot move (a sprite whose record the header cannot hold) is
        // simply not followed; there is nothing the user could do about it mid-drag.
    }
}

void frmLevelEdit::NudgeSelection(int dx, int dy, bool isLong) {
    const int line = SelectedLine();
    if (line < 0) return;
    const int step = isLong ? 8 : 1;
    // Nudges of the same item one after another are one history step.
    const std::pair<bool, int> target{CurrentMode, line};
    if (target != NudgeTarget || NudgeKey == 0) {
        NudgeKey = TheSession.Document.NewMergeKey();
        NudgeTarget = target;
    }
    MoveItemBy(CurrentMode, static_cast<std::int16_t>(line + 1), dx * step, dy * step, NudgeKey);
}

void frmLevelEdit::SwapItems(bool IsSprite, int b, int c) {
    if (b == c || (c != b - 1 && c != b + 1)) return;
    try {
        TheSession.Document.Reorder(IsSprite ? ItemKind::Sprite : ItemKind::Object,
                                    static_cast<std::int16_t>(b + 1), static_cast<std::int16_t>(c - b));
    } catch (const EditError&) {
        // The buttons only offer lines that can move; anything else is left as it is.
    }
}

void frmLevelEdit::RepaintItem(const LevelObject& object) {
    const PixelRect r = ItemPixels(object.X, object.Y, object.Width, object.Height, CurrentViewState());
    const auto clamp = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, -1, std::numeric_limits<int>::max() / 2));
    };
    pbxDisplay->update(QRect(QPoint(clamp(r.Left), clamp(r.Top)), QPoint(clamp(r.Right), clamp(r.Bottom))));
}

void frmLevelEdit::RepaintItem(const LevelSprite& sprite) {
    LevelObject square;
    square.X = sprite.X;
    square.Y = sprite.Y;
    square.Width = square.Height = 1;
    RepaintItem(square);
}

void frmLevelEdit::DocumentChanged(const DocumentChange& change) {
    const Level& level = TheSession.Document.TheLevel();
    switch (change.What) {
        case DocumentChange::Kind::Opened:
            FillLines(lstObjects, GetItemCaptions(level, TheSession.Defs, false));
            FillLines(lstSprites, GetItemCaptions(level, TheSession.Defs, true));
            NudgeKey = 0;
            RedrawLevel();
            break;
        case DocumentChange::Kind::Edited: {
            const LevelEdit& edit = *change.Edit;
            for (const ObjectChange& item : edit.Objects) {
                SetLineText(lstObjects, item.Number - 1,
                            GetItemCaption(level, TheSession.Defs, item.Number, false));
                RepaintItem(item.Before);
                RepaintItem(item.After);
            }
            for (const SpriteChange& item : edit.Sprites) {
                SetLineText(lstSprites, item.Number - 1,
                            GetItemCaption(level, TheSession.Defs, item.Number, true));
                RepaintItem(item.Before);
                RepaintItem(item.After);
            }
            // A reordered item keeps its selection at its new line, whichever way the step went.
            const bool isReorder = edit.Kind == EditKind::MoveUp || edit.Kind == EditKind::MoveDown;
            const std::size_t swapped =
                edit.Items == ItemKind::Object ? edit.Objects.size() : edit.Sprites.size();
            if (isReorder && swapped == 2) {
                QListWidget* list = edit.Items == ItemKind::Object ? lstObjects : lstSprites;
                const int first =
                    (edit.Items == ItemKind::Object ? edit.Objects[0].Number : edit.Sprites[0].Number) - 1;
                const int second =
                    (edit.Items == ItemKind::Object ? edit.Objects[1].Number : edit.Sprites[1].Number) - 1;
                const ViewState view = CurrentViewState();
                const int selected =
                    edit.Items == ItemKind::Object ? view.SelectedObjectLine : view.SelectedSpriteLine;
                if (selected == first) list->setCurrentRow(second);
                if (selected == second) list->setCurrentRow(first);
            }
            break;
        }
        case DocumentChange::Kind::History:
            break;
    }
    UpdateHistoryActions();
}

void frmLevelEdit::UpdateHistoryActions() {
    const LevelDocument& document = TheSession.Document;
    mnuUndo->setEnabled(document.CanUndo());
    mnuRedo->setEnabled(document.CanRedo());
    mnuUndo->setText(document.CanUndo() ? "&Undo " + QString::fromStdString(document.UndoText()) : "&Undo");
    mnuRedo->setText(document.CanRedo() ? "&Redo " + QString::fromStdString(document.RedoText()) : "&Redo");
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
        HistoryWindow->resize(260, 320);
        UpdateHistoryActions();
    }
    HistoryWindow->show();
    HistoryWindow->raise();
    HistoryWindow->activateWindow();
}

bool frmLevelEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pbxDisplay && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool isLong = (key->modifiers() & Qt::ShiftModifier) != 0;
        const std::pair<int, int> directions[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            if (key->key() == keys[i] &&
                (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
                NudgeSelection(directions[i].first, directions[i].second, isLong);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tessary::editor
