// Moving around the level editor's view: zoom steps around the pointer, scrolling to the item
// chosen in a list, the pointer's cell and item in the status bar, the window title, and the
// tooltips of cut list lines. The view itself scrolls, zooms and pans (LevelViewWidget).
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>

#include "Version.h"
#include "gui/editor/AreaItemPlaces.h"
#include "gui/editor/LevelViewWidget.h"
#include "gui/editor/SelectionModel.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/CanvasWidget.h"

namespace tessary::editor {

namespace {

constexpr std::array<std::int16_t, 5> ZoomLevels = {1, 2, 4, 8, 16};

}  // namespace

void frmLevelEdit::SetUpNavigation() {
    connect(View, &LevelViewWidget::PointerChanged, this, [this] {
        UpdateScreenGuide();
        UpdatePointerText();
    });
    for (const ItemKind kind : AllItemKinds) {
        QListWidget* list = &Selection->List(kind);
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::currentRowChanged, this, [this, kind](int row) {
            if (!Selection->IsSelectingFromCode() && row >= 0)
                ScrollToItem(kind, static_cast<std::int16_t>(row + 1));
        });
        // A click on the line that is already current changes no row but is a choice all the same.
        connect(list, &QListWidget::itemClicked, this, [this, list, kind](QListWidgetItem* line) {
            ScrollToItem(kind, static_cast<std::int16_t>(list->row(line) + 1));
        });
    }
    UpdateWindowTitle();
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

void frmLevelEdit::ZoomInAt(const QPoint& anchor) {
    const std::int16_t zoom = View->Zoom();
    const auto next = std::find_if(ZoomLevels.begin(), ZoomLevels.end(),
                                   [zoom](std::int16_t level) { return level > zoom; });
    if (next == ZoomLevels.end()) return;
    if (*next == 16 && !ConfirmZoom16()) return;
    View->ZoomAround(*next, anchor);
}

void frmLevelEdit::ZoomOutAt(const QPoint& anchor) {
    const std::int16_t zoom = View->Zoom();
    const auto next = std::find_if(ZoomLevels.rbegin(), ZoomLevels.rend(),
                                   [zoom](std::int16_t level) { return level < zoom; });
    if (next == ZoomLevels.rend()) return;
    View->ZoomAround(*next, anchor);
}

void frmLevelEdit::ZoomIn() {
    ZoomInAt(View->ZoomAnchor());
}

void frmLevelEdit::ZoomOut() {
    ZoomOutAt(View->ZoomAnchor());
}

void frmLevelEdit::ScrollViewBy(double dx, double dy) {
    View->ScrollBy(dx, dy);
}

void frmLevelEdit::ScrollToItem(ItemKind kind, std::int16_t number) {
    const Level& level = TheSession.Document.TheLevel();
    if (number < 1) return;
    if (IsAreaRecordKind(kind)) {
        if (const std::optional<ItemBox> place = ItemPlace(level, kind, number))
            View->ScrollToShow(BoxPixels(*place, CurrentViewState()));
        return;
    }
    const auto index = static_cast<std::size_t>(number - 1);
    if (kind == ItemKind::Sprite) {
        if (index >= level.LevelSprites.size()) return;
        const LevelSprite& sprite = level.LevelSprites[index];
        View->ScrollToShow(ItemPixels(sprite.X, sprite.Y, 1, 1, CurrentViewState()));
    } else {
        if (index >= level.LevelObjects.size()) return;
        const LevelObject& object = level.LevelObjects[index];
        View->ScrollToShow(ItemPixels(object.X, object.Y, object.Width, object.Height, CurrentViewState()));
    }
}

// "x 12, y 3" for the cell under the pointer, then " - " and the line of the item under it in the
// current mode; nothing while the pointer is away from the view.
void frmLevelEdit::UpdatePointerText() {
    if (PointerLabel == nullptr) return;
    QString text;
    const std::optional<QPoint> pixel = View->PointerPixel();
    if (pixel && TheSession.Document.IsOpen()) {
        const auto [x, y] = View->CellAt(*pixel);
        text = QString("x %1, y %2").arg(x).arg(y);
        const QString caption = CaptionAt(*pixel);
        if (!caption.isEmpty()) text += " - " + caption;
    }
    if (PointerLabel->text() != text) PointerLabel->setText(text);
}

QString frmLevelEdit::CaptionAt(const QPoint& pixel) const {
    const Level& level = TheSession.Document.TheLevel();
    ViewState view = CurrentViewState();
    // The current mode's items first; then, in any mode, the area's items drawn there, the small
    // markers before the rectangles that hold them.
    std::vector<ItemKind> kinds = {CurrentMode};
    for (const ItemKind kind :
         {ItemKind::Entrance, ItemKind::PathNode, ItemKind::ProgressPathNode, ItemKind::View, ItemKind::Zone})
        if (kind != CurrentMode) kinds.push_back(kind);
    for (const ItemKind kind : kinds) {
        view.CurrentEditor = kind;
        const std::int16_t hit = HitTest(level, view, pixel.x(), pixel.y());
        if (hit <= 0) continue;
        if (const QListWidgetItem* line = Selection->List(kind).item(hit - 1)) return line->text();
    }
    return {};
}

bool frmLevelEdit::ListTipEvent(QObject* watched, QEvent* event) {
    // A cut line of a list shows its whole caption as its tooltip.
    if (event->type() != QEvent::ToolTip || Selection == nullptr) return false;
    if (watched == View->Canvas()) {
        // The view's tooltip names the item under the pointer, as the status bar does.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString caption = TheSession.Document.IsOpen() ? CaptionAt(help->pos()) : QString();
        if (caption.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), caption, View->Canvas());
        }
        return true;
    }
    for (QListWidget* list : ItemLists) {
        if (watched != list->viewport()) continue;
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
    return false;
}

}  // namespace tessary::editor
