// Moving around the level editor's view: wheel and touchpad scrolling, middle-button panning, zoom
// steps around the pointer, the pointer's cell and item in the status bar, scrolling to the item
// chosen in a list, the window title, and the tooltips of the toolbar and of cut list lines.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "Version.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/CanvasWidget.h"

namespace tessary::editor {

namespace {

constexpr std::array<std::int16_t, 5> ZoomLevels = {1, 2, 4, 8, 16};
// One wheel notch (120 eighths of a degree) scrolls the system's number of lines of this many
// screen pixels, whatever the zoom.
constexpr int WheelNotch = 120;
constexpr int WheelLinePixels = 16;
// Unit u of the view begins at pixel u × zoom + 4.
constexpr int ViewBorder = 4;

// Floor division for the negative pixels left of or above the view.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Adds `units` to a scroll bar, which stops at its ends.
void ScrollBarBy(QScrollBar* bar, std::int64_t units) {
    if (units == 0) return;
    const std::int64_t value = std::clamp<std::int64_t>(bar->value() + units, bar->minimum(), bar->maximum());
    bar->setValue(static_cast<int>(value));
}

// The text of a toolbar button's tooltip: its name and the key of the menu item it stands for.
QString ToolTipText(const QString& name, const QAction* menuItem) {
    QString text = name;
    if (text.endsWith("...")) text.chop(3);
    const QKeySequence key = menuItem != nullptr ? menuItem->shortcut() : QKeySequence();
    if (!key.isEmpty()) text += " (" + key.toString(QKeySequence::NativeText) + ")";
    return text;
}

}  // namespace

void frmLevelEdit::SetUpNavigation() {
    // The zoom steps follow the zoom items.
    QAction* before = nullptr;
    for (QAction* action : mnuView->actions())
        if (action->objectName() == "mnuSep3") before = action;
    mnuZoomIn = new QAction("Zoom &In", mnuView);
    mnuZoomIn->setObjectName("mnuZoomIn");
    QList<QKeySequence> zoomInKeys = QKeySequence::keyBindings(QKeySequence::ZoomIn);
    // Ctrl+= is Ctrl++ without Shift on most keyboards.
    if (const QKeySequence equals(Qt::CTRL | Qt::Key_Equal); !zoomInKeys.contains(equals))
        zoomInKeys.push_back(equals);
    mnuZoomIn->setShortcuts(zoomInKeys);
    mnuZoomOut = new QAction("Zoom &Out", mnuView);
    mnuZoomOut->setObjectName("mnuZoomOut");
    QList<QKeySequence> zoomOutKeys = QKeySequence::keyBindings(QKeySequence::ZoomOut);
    if (const QKeySequence minus(Qt::CTRL | Qt::Key_Minus); !zoomOutKeys.contains(minus))
        zoomOutKeys.push_back(minus);
    mnuZoomOut->setShortcuts(zoomOutKeys);
    mnuView->insertActions(before, {mnuZoomIn, mnuZoomOut});
    connect(mnuZoomIn, &QAction::triggered, this, [this] { ZoomIn(); });
    connect(mnuZoomOut, &QAction::triggered, this, [this] { ZoomOut(); });

    // The pointer's cell and item, at the bar's end, beside the status text.
    PointerLabel = new QLabel(stbStatus);
    PointerLabel->setObjectName("lblPointer");
    stbStatus->addPermanentWidget(PointerLabel);

    // The view tells where the pointer is even over the part of the scroller the canvas leaves free.
    pbxScroller->setMouseTracking(true);
    pbxScroller->installEventFilter(this);
    for (QScrollBar* bar : {vscScroller, hscScroller})
        connect(bar, &QScrollBar::valueChanged, this, [this] { UpdatePointerText(); });

    for (QListWidget* list : {lstObjects, lstSprites}) {
        list->viewport()->installEventFilter(this);
        const bool isSprite = list == lstSprites;
        connect(list, &QListWidget::currentRowChanged, this, [this, isSprite](int row) {
            if (!IsSelectingFromCode && row >= 0) ScrollToItem(isSprite, static_cast<std::int16_t>(row + 1));
        });
        // A click on the line that is already current changes no row but is a choice all the same.
        connect(list, &QListWidget::itemClicked, this, [this, list, isSprite](QListWidgetItem* line) {
            ScrollToItem(isSprite, static_cast<std::int16_t>(list->row(line) + 1));
        });
    }

    // Each toolbar button's tooltip follows the key of its menu item.
    for (QAction* item : {mnuOpenLevel, mnuReloadLevel, mnuSaveLevel, mnuEditLayout, mnuEditSprites})
        connect(item, &QAction::changed, this, [this] { UpdateToolbarTips(); });
    UpdateToolbarTips();

    NavigationListener = TheSession.Document.Subscribe([this](const DocumentChange& change) {
        if (change.What == DocumentChange::Kind::Opened) {
            ScrollRestX = ScrollRestY = 0;
            UpdateWindowTitle();
        }
        UpdatePointerText();
    });
    UpdateWindowTitle();
}

void frmLevelEdit::UpdateToolbarTips() {
    const std::pair<const char*, QAction*> buttons[] = {{"open", mnuOpenLevel},
                                                        {"reload", mnuReloadLevel},
                                                        {"save", mnuSaveLevel},
                                                        {"editlayout", mnuEditLayout},
                                                        {"editsprites", mnuEditSprites}};
    for (const auto& [key, item] : buttons) {
        QAction* button = ToolbarButtons.at(key);
        button->setToolTip(ToolTipText(button->text(), item));
    }
}

// "<level> - <ROM file>[*] - <program>"; with no level open, the program's name alone.
void frmLevelEdit::UpdateWindowTitle() {
    const QString program = QString::fromUtf8(ProgramNameAndVersion);
    if (!TheSession.Document.IsOpen()) {
        setWindowTitle(program + "[*]");
        return;
    }
    // A "[*]" of the name's own is doubled so that Qt shows it as it is.
    QString title = QString::fromStdString(TheSession.Document.TheLevel().LevelName).replace("[*]", "[*][*]");
    const std::filesystem::path romFile = TheSession.TheRom.RomPath.filename();
    if (!romFile.empty()) {
        if (!title.isEmpty()) title += " - ";
        title += QString::fromStdU16String(romFile.u16string()).replace("[*]", "[*][*]");
    }
    setWindowTitle(title + "[*] - " + program);
}

void frmLevelEdit::ZoomAround(std::int16_t NewZoom, const QPoint& anchor) {
    const std::int16_t oldZoom = CurrentZoom;
    if (NewZoom == oldZoom || NewZoom <= 0 || oldZoom <= 0) {
        ChangeZoomLevel(NewZoom);
        return;
    }
    // The cell under the anchor now, and the scroll values that put it under the anchor at the
    // new zoom: the view scrolls in whole cells, so the anchor's offset into the scroller, less
    // the view's border in front of unit 0, gives the cells in front of it.
    const QPoint pixel = pbxDisplay->mapFrom(pbxScroller, anchor);
    const std::int64_t cellX = PointerCell(pixel.x(), oldZoom);
    const std::int64_t cellY = PointerCell(pixel.y(), oldZoom);
    ScrollRestX = ScrollRestY = 0;
    ChangeZoomLevel(NewZoom);
    const auto place = [NewZoom](QScrollBar* bar, std::int64_t cell, int offset) {
        const std::int64_t value = cell - FloorDiv(std::int64_t{offset} - ViewBorder, NewZoom);
        bar->setValue(static_cast<int>(std::clamp<std::int64_t>(value, bar->minimum(), bar->maximum())));
    };
    place(hscScroller, cellX, anchor.x());
    place(vscScroller, cellY, anchor.y());
    UpdatePointerText();
}

void frmLevelEdit::ZoomInAt(const QPoint& anchor) {
    const auto next = std::find_if(ZoomLevels.begin(), ZoomLevels.end(),
                                   [this](std::int16_t level) { return level > CurrentZoom; });
    if (next == ZoomLevels.end()) return;
    if (*next == 16 && !ConfirmZoom16()) return;
    ZoomAround(*next, anchor);
}

void frmLevelEdit::ZoomOutAt(const QPoint& anchor) {
    const auto next = std::find_if(ZoomLevels.rbegin(), ZoomLevels.rend(),
                                   [this](std::int16_t level) { return level < CurrentZoom; });
    if (next == ZoomLevels.rend()) return;
    ZoomAround(*next, anchor);
}

QPoint frmLevelEdit::ZoomAnchor() const {
    const QPoint pointer = pbxScroller->mapFromGlobal(QCursor::pos());
    if (isVisible() && pbxScroller->rect().contains(pointer)) return pointer;
    return pbxScroller->rect().center();
}

void frmLevelEdit::ZoomIn() {
    ZoomInAt(ZoomAnchor());
}

void frmLevelEdit::ZoomOut() {
    ZoomOutAt(ZoomAnchor());
}

void frmLevelEdit::ScrollViewBy(double dx, double dy) {
    if (CurrentZoom <= 0) return;
    const auto step = [this](QScrollBar* bar, double& rest, double pixels) {
        rest += pixels;
        const auto units = static_cast<std::int64_t>(rest / CurrentZoom);  // toward zero
        rest -= static_cast<double>(units) * CurrentZoom;
        ScrollBarBy(bar, units);
    };
    step(hscScroller, ScrollRestX, dx);
    step(vscScroller, ScrollRestY, dy);
}

void frmLevelEdit::ScrollToItem(bool IsSprite, std::int16_t ObjNum) {
    const Level& level = TheSession.Document.TheLevel();
    const auto index = static_cast<std::size_t>(ObjNum - 1);
    PixelRect pixels;
    if (ObjNum < 1) return;
    if (IsSprite) {
        if (index >= level.LevelSprites.size()) return;
        const LevelSprite& sprite = level.LevelSprites[index];
        pixels = ItemPixels(sprite.X, sprite.Y, 1, 1, CurrentViewState());
    } else {
        if (index >= level.LevelObjects.size()) return;
        const LevelObject& object = level.LevelObjects[index];
        pixels = ItemPixels(object.X, object.Y, object.Width, object.Height, CurrentViewState());
    }
    if (CurrentZoom <= 0) return;
    const auto show = [this](QScrollBar* bar, std::int64_t low, std::int64_t high, int room) {
        const std::int64_t first = std::int64_t{bar->value()} * CurrentZoom;
        const std::int64_t last = first + room;
        const bool isInside = low >= first && high <= last;
        const bool isOutside = high <= first || low >= last;
        if (isInside || (!isOutside && high - low > room)) return;
        const std::int64_t value = FloorDiv((low + high) / 2 - room / 2, CurrentZoom);
        bar->setValue(static_cast<int>(std::clamp<std::int64_t>(value, bar->minimum(), bar->maximum())));
    };
    show(hscScroller, pixels.Left, pixels.Right, pbxScroller->width());
    show(vscScroller, pixels.Top, pixels.Bottom, pbxScroller->height());
}

// "x 12, y 3" for the cell under the pointer, then " - " and the line of the item under it in the
// current mode; nothing while the pointer is away from the view.
void frmLevelEdit::UpdatePointerText() {
    if (PointerLabel == nullptr) return;
    QString text;
    if (PointerAt && CurrentZoom > 0 && TheSession.Document.IsOpen() &&
        pbxScroller->rect().contains(*PointerAt)) {
        const QPoint pixel = pbxDisplay->mapFrom(pbxScroller, *PointerAt);
        if (pbxDisplay->rect().contains(pixel)) {
            text = QString("x %1, y %2")
                       .arg(PointerCell(pixel.x(), CurrentZoom))
                       .arg(PointerCell(pixel.y(), CurrentZoom));
            const std::int16_t hit =
                HitTest(TheSession.Document.TheLevel(), CurrentViewState(), pixel.x(), pixel.y());
            const QListWidget* list = CurrentMode ? lstSprites : lstObjects;
            if (const QListWidgetItem* line = hit > 0 ? list->item(hit - 1) : nullptr)
                text += " - " + line->text();
        }
    }
    if (PointerLabel->text() != text) PointerLabel->setText(text);
}

bool frmLevelEdit::NavigationEvent(QObject* watched, QEvent* event) {
    // A cut line of a list shows its whole caption as its tooltip.
    // The view's filter is in place while the window is still being built.
    if (PointerLabel == nullptr) return false;
    for (QListWidget* list : {lstObjects, lstSprites}) {
        if (watched != list->viewport() || event->type() != QEvent::ToolTip) continue;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QListWidgetItem* line = list->itemAt(help->pos());
        if (line == nullptr) {
            QToolTip::hideText();
            return true;
        }
        // Cut either by the line's width (all lines are as wide as the first) or by the list's
        // edges when the list is scrolled sideways.
        const QRect rect = list->visualItemRect(line);
        const QRect shown = rect.intersected(list->viewport()->rect());
        const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        if (list->fontMetrics().horizontalAdvance(line->text()) > shown.width() - margin) {
            QToolTip::showText(help->globalPos(), line->text(), list->viewport(), rect);
        } else {
            QToolTip::hideText();
        }
        return true;
    }

    if (watched != pbxDisplay && watched != pbxScroller) return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint anchor = widget->mapTo(pbxScroller, wheel->position().toPoint());
            PointerAt = anchor;
            if ((wheel->modifiers() & Qt::ControlModifier) != 0) {
                const QPoint angle = wheel->angleDelta();
                const int delta = angle.y() != 0 ? angle.y() : angle.x();
                // A turn the other way starts afresh rather than paying off the rest first.
                if ((delta > 0) != (ZoomWheelRest > 0)) ZoomWheelRest = 0;
                ZoomWheelRest += delta;
                for (; ZoomWheelRest >= WheelNotch; ZoomWheelRest -= WheelNotch) ZoomInAt(anchor);
                for (; ZoomWheelRest <= -WheelNotch; ZoomWheelRest += WheelNotch) ZoomOutAt(anchor);
            } else {
                // Touchpads give exact pixels; wheels give notches. Up and left are positive.
                QPointF pixels = wheel->pixelDelta();
                if (pixels.isNull()) {
                    const double lines = QApplication::wheelScrollLines();
                    pixels = QPointF(wheel->angleDelta()) / WheelNotch * lines * WheelLinePixels;
                }
                // Shift turns a vertical wheel into a horizontal one.
                if ((wheel->modifiers() & Qt::ShiftModifier) != 0 && qFuzzyIsNull(pixels.x()))
                    pixels = QPointF(pixels.y(), 0);
                ScrollViewBy(-pixels.x(), -pixels.y());
            }
            UpdatePointerText();
            wheel->accept();
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::MiddleButton) return false;
            IsPanning = true;
            PanStart = mouse->globalPosition();
            PanStartValues = QPoint(hscScroller->value(), vscScroller->value());
            pbxScroller->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            PointerAt = widget->mapTo(pbxScroller, mouse->position().toPoint());
            if (IsPanning && CurrentZoom > 0) {
                // The view follows the pointer: the cell grabbed stays under it.
                const QPointF moved = mouse->globalPosition() - PanStart;
                const auto units = [this](double pixels) {
                    return static_cast<std::int64_t>(std::lround(pixels / CurrentZoom));
                };
                hscScroller->setValue(PanStartValues.x());
                vscScroller->setValue(PanStartValues.y());
                ScrollBarBy(hscScroller, -units(moved.x()));
                ScrollBarBy(vscScroller, -units(moved.y()));
            }
            UpdatePointerText();
            return IsPanning;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::MiddleButton || !IsPanning) return false;
            IsPanning = false;
            pbxScroller->unsetCursor();
            return true;
        }
        case QEvent::Leave:
            // Going from the canvas to the free part of the scroller, the next move there tells.
            PointerAt.reset();
            UpdatePointerText();
            return false;
        default:
            return false;
    }
}

}  // namespace tessary::editor
