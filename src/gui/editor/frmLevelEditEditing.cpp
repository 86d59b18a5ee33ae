// Mouse editing, nudging, reordering, undo and redo of the level editor window: every change is
// asked of the level document, and the window shows what the document reports as changed.
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QRubberBand>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/level/ItemCaptions.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/CanvasWidget.h"
#include "gui/widgets/WindowPlacement.h"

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

void frmLevelEdit::DisplayMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) {
    if (button != Qt::LeftButton) return;
    const bool isCtrl = (shift & Qt::ControlModifier) != 0;
    PressedSelectedItem = 0;
    DragMoved = false;
    const std::int16_t hit = HitTest(TheSession.Document.TheLevel(), CurrentViewState(), x, y);
    if (hit == 0) {
        // Empty space: a drag from here draws the rubber band; a click alone leaves the selection.
        IsBandPending = true;
        BandStart = QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        BandBase = isCtrl ? SelectedItems() : std::vector<std::int16_t>{};
        return;
    }

    // Selecting the line raises the list's selection handling, which repaints the view with the
    // item framed.
    std::vector<std::int16_t> selected = SelectedItems();
    const auto found = std::lower_bound(selected.begin(), selected.end(), hit);
    const bool isSelected = found != selected.end() && *found == hit;
    if (isCtrl) {
        // Ctrl+click adds the item to the selection or takes it out; it moves nothing.
        if (isSelected) {
            selected.erase(found);
        } else {
            selected.insert(found, hit);
        }
        SelectItems(CurrentMode, selected);
        return;
    }
    if (!isSelected) {
        SelectItems(CurrentMode, {hit});
    } else if (selected.size() > 1) {
        // The whole selection follows a drag; a click without one selects only this item.
        PressedSelectedItem = hit;
    }
    Dragging = true;
    DragStartX = static_cast<float>(x);
    DragStartY = static_cast<float>(y);
    // The steps of this drag, from press to release, make one history step.
    DragKey = TheSession.Document.NewMergeKey();
}

void frmLevelEdit::DisplayMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, double x, double y) {
    if (IsBandPending) {
        const QPoint here(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        const QRect band = QRect(BandStart, here).normalized();
        Band->setGeometry(band);
        Band->show();
        SelectInBand(band);
        return;
    }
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

    const std::vector<std::int16_t> items = SelectedItems();
    if (items.empty()) return;
    DragMoved = true;
    MoveItemsBy(CurrentMode, items, static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy), DragKey);
}

void frmLevelEdit::DisplayMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, double, double) {
    IsBandPending = false;
    Band->hide();
    if (Dragging) {
        TheSession.Document.EndMerge();
        if (!DragMoved && PressedSelectedItem != 0) SelectItems(CurrentMode, {PressedSelectedItem});
    }
    Dragging = false;
    PressedSelectedItem = 0;
}

void frmLevelEdit::SelectInBand(const QRect& band) {
    // The band's pixels as a half-open rectangle, beside the items' own (frames included).
    const std::int64_t left = band.left();
    const std::int64_t top = band.top();
    const std::int64_t right = std::int64_t{band.right()} + 1;
    const std::int64_t bottom = std::int64_t{band.bottom()} + 1;
    const ViewState view = CurrentViewState();
    const auto touches = [&](std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) {
        const PixelRect r = ItemPixels(x, y, width, height, view);
        return r.Left < right && left < r.Right && r.Top < bottom && top < r.Bottom;
    };
    const Level& level = TheSession.Document.TheLevel();
    std::vector<std::int16_t> numbers = BandBase;
    const std::int32_t count = CurrentMode ? level.SpriteCount : level.ObjectCount;
    const std::size_t tableSize = CurrentMode ? level.LevelSprites.size() : level.LevelObjects.size();
    for (std::int32_t i = 1; i <= count && static_cast<std::size_t>(i) < tableSize; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const bool isTouched =
            CurrentMode ? touches(level.LevelSprites[index].X, level.LevelSprites[index].Y, 1, 1)
                        : touches(level.LevelObjects[index].X, level.LevelObjects[index].Y,
                                  level.LevelObjects[index].Width, level.LevelObjects[index].Height);
        if (isTouched) numbers.push_back(static_cast<std::int16_t>(i));
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (numbers != SelectedItems()) SelectItems(CurrentMode, numbers);
}

void frmLevelEdit::ShowContextMenu(const QPoint& pos) {
    ContextPoint = pos;
    const std::int16_t hit = HitTest(TheSession.Document.TheLevel(), CurrentViewState(), pos.x(), pos.y());
    if (hit != 0) {
        const std::vector<std::int16_t> selected = SelectedItems();
        if (!std::binary_search(selected.begin(), selected.end(), hit)) SelectItems(CurrentMode, {hit});
    }
    mnuContext->clear();
    if (hit != 0) {
        mnuContext->addAction(mnuContextEdit);
        mnuContext->addSeparator();
        for (QAction* action : {mnuCut, mnuCopy}) mnuContext->addAction(action);
        mnuContext->addAction(mnuContextPaste);
        for (QAction* action : {mnuDuplicate, mnuDelete}) mnuContext->addAction(action);
    } else {
        mnuContext->addAction(mnuContextNew);
        mnuContext->addAction(mnuContextPaste);
    }
    mnuContextNew->setText(mnuNewItem->text());
    mnuContext->popup(pbxDisplay->mapToGlobal(pos));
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
    MoveItemsBy(IsSprite, {ObjNum}, dx, dy, mergeKey);
}

void frmLevelEdit::MoveItemsBy(bool IsSprite, const std::vector<std::int16_t>& numbers, std::int32_t dx,
                               std::int32_t dy, std::uint64_t mergeKey) {
    try {
        TheSession.Document.MoveItems(IsSprite ? ItemKind::Sprite : ItemKind::Object, numbers, dx, dy,
                                      mergeKey);
    } catch (const EditError&) {
        // A drag over an item that cannot move (a sprite whose record the header cannot hold) is
        // simply not followed; there is nothing the user could do about it mid-drag.
    }
}

void frmLevelEdit::NudgeSelection(int dx, int dy, bool isLong) {
    std::vector<std::int16_t> items = SelectedItems();
    if (items.empty()) return;
    const int step = isLong ? 8 : 1;
    // Nudges of the same selection one after another are one history step.
    std::pair<bool, std::vector<std::int16_t>> target{CurrentMode, std::move(items)};
    if (target != NudgeTarget || NudgeKey == 0) {
        NudgeKey = TheSession.Document.NewMergeKey();
        NudgeTarget = target;
    }
    MoveItemsBy(CurrentMode, target.second, dx * step, dy * step, NudgeKey);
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
            if (edit.ChangesCounts()) ItemsCameOrWent(edit, change.IsReverted);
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
                const bool isSprite = edit.Items == ItemKind::Sprite;
                const std::int16_t first = isSprite ? edit.Sprites[0].Number : edit.Objects[0].Number;
                const std::int16_t second = isSprite ? edit.Sprites[1].Number : edit.Objects[1].Number;
                const ViewState view = CurrentViewState();
                std::vector<std::int16_t> selected;
                for (const std::int32_t line :
                     isSprite ? view.SelectedSpriteLines : view.SelectedObjectLines) {
                    const auto number = static_cast<std::int16_t>(line + 1);
                    selected.push_back(number == first ? second : number == second ? first : number);
                }
                std::sort(selected.begin(), selected.end());
                SelectItems(isSprite, selected);
            }
            break;
        }
        case DocumentChange::Kind::History:
            break;
    }
    UpdateHistoryActions();
}

void frmLevelEdit::DefinitionsChanged() {
    if (!TheSession.Document.IsOpen()) return;
    TheSession.Document.Recolour();
    // Line by line, so that the selection and the scroll position stay.
    const Level& level = TheSession.Document.TheLevel();
    for (const bool isSprite : {false, true}) {
        const std::vector<std::string> captions = GetItemCaptions(level, TheSession.Defs, isSprite);
        for (std::size_t line = 0; line < captions.size(); ++line)
            SetLineText(isSprite ? lstSprites : lstObjects, static_cast<int>(line), captions[line]);
    }
    RedrawLevel();
}

void frmLevelEdit::ItemsCameOrWent(const LevelEdit& edit, bool isReverted) {
    const Level& level = TheSession.Document.TheLevel();
    const ViewState before = CurrentViewState();
    const auto refill = [&](bool isSprite, const auto& removed, const auto& inserted) {
        if (removed.empty() && inserted.empty()) return;
        // The items that came back or came in become the selection; otherwise each selected item
        // stays selected at its new number, and one that left is dropped.
        std::vector<std::int16_t> selection;
        for (const auto& slot : isReverted ? removed : inserted) selection.push_back(slot.Number);
        if (selection.empty()) {
            for (const std::int32_t line :
                 isSprite ? before.SelectedSpriteLines : before.SelectedObjectLines) {
                const std::int16_t number = NumberAfter(edit, isSprite ? ItemKind::Sprite : ItemKind::Object,
                                                        static_cast<std::int16_t>(line + 1), isReverted);
                if (number > 0) selection.push_back(number);
            }
        }
        std::sort(selection.begin(), selection.end());
        FillLines(isSprite ? lstSprites : lstObjects, GetItemCaptions(level, TheSession.Defs, isSprite));
        SelectItems(isSprite, selection);
    };
    refill(false, edit.RemovedObjects, edit.InsertedObjects);
    refill(true, edit.RemovedSprites, edit.InsertedSprites);
    // The numbers behind the change moved: a nudge that follows starts a new step.
    NudgeKey = 0;
    RedrawLevel();
    UpdateStatusText();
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
    if (NavigationEvent(watched, event)) return true;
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
