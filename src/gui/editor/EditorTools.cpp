// The view's interaction tools: select and move, resize, the rubber band, panning.
#include "gui/editor/EditorTools.h"

#include <QKeyEvent>
#include <QRubberBand>
#include <algorithm>
#include <cmath>

#include "core/level/AreaRecords.h"
#include "gui/editor/AreaItemPlaces.h"
#include "gui/editor/LevelViewWidget.h"
#include "gui/editor/SelectionModel.h"
#include "gui/widgets/CanvasWidget.h"

namespace tessary::editor {

namespace {

QPoint Rounded(const QPointF& pixel) {
    return {static_cast<int>(std::lround(pixel.x())), static_cast<int>(std::lround(pixel.y()))};
}

// The level's grid in level pixels: 512 units of 16.
constexpr std::int64_t GridPixels = std::int64_t{512} * PixelsPerUnit;

bool IsResizable(ItemKind kind) {
    return kind == ItemKind::Object || kind == ItemKind::View || kind == ItemKind::Zone;
}

// An item's edges in level pixels: left, top, right, bottom (right and bottom past its last pixel).
struct Edges {
    std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const Edges&) const = default;
};

// The edges of item `number` of `kind` (an object, a view or a zone); nothing for a number the
// area lacks.
std::optional<Edges> EdgesOf(const Level& level, ItemKind kind, std::int16_t number) {
    const std::optional<ItemBox> box = ItemPlace(level, kind, number);
    if (!box) return std::nullopt;
    return Edges{box->X, box->Y, box->X + box->Width, box->Y + box->Height};
}

// Which edges a handle moves.
bool MovesLeft(Handle h) {
    return h == Handle::Left || h == Handle::TopLeft || h == Handle::BottomLeft;
}
bool MovesRight(Handle h) {
    return h == Handle::Right || h == Handle::TopRight || h == Handle::BottomRight;
}
bool MovesTop(Handle h) {
    return h == Handle::Top || h == Handle::TopLeft || h == Handle::TopRight;
}
bool MovesBottom(Handle h) {
    return h == Handle::Bottom || h == Handle::BottomLeft || h == Handle::BottomRight;
}

// `value` to the nearest multiple of `step` (halves away from the left).
std::int64_t Snapped(std::int64_t value, std::int64_t step) {
    const std::int64_t shifted = value + step / 2;
    const std::int64_t whole = shifted / step;
    return (shifted % step < 0 ? whole - 1 : whole) * step;
}

Qt::CursorShape CursorOf(Handle handle) {
    switch (handle) {
        case Handle::Left:
        case Handle::Right:
            return Qt::SizeHorCursor;
        case Handle::Top:
        case Handle::Bottom:
            return Qt::SizeVerCursor;
        case Handle::TopLeft:
        case Handle::BottomRight:
            return Qt::SizeFDiagCursor;
        case Handle::TopRight:
        case Handle::BottomLeft:
            return Qt::SizeBDiagCursor;
        case Handle::None:
            break;
    }
    return Qt::ArrowCursor;
}

}  // namespace

void TryMoveItems(LevelDocument& document, ItemKind kind, const std::vector<std::int16_t>& numbers,
                  std::int32_t dx, std::int32_t dy, std::uint64_t mergeKey) {
    try {
        document.MoveItems(kind, numbers, dx, dy, mergeKey);
    } catch (const EditError&) {
        // Not followed; see the header.
    }
}

void SelectTool::Press(const PointerEvent& event) {
    const ItemKind kind = Host.Kind();
    PressedSelectedItem = 0;
    IsMoved = false;
    const std::int16_t hit =
        HitTest(Host.Document.TheLevel(), Host.State(), event.Pixel.x(), event.Pixel.y());
    if (hit == 0) return;

    // Selecting the line raises the list's selection handling, which repaints the view with the
    // item framed.
    std::vector<std::int16_t> selected = Host.Selection.Selected(kind);
    const auto found = std::lower_bound(selected.begin(), selected.end(), hit);
    const bool isSelected = found != selected.end() && *found == hit;
    if ((event.Modifiers & Qt::ControlModifier) != 0) {
        // Ctrl+click adds the item to the selection or takes it out; it moves nothing.
        if (isSelected) {
            selected.erase(found);
        } else {
            selected.insert(found, hit);
        }
        Host.Selection.Select(kind, selected);
        return;
    }
    if (!isSelected) {
        Host.Selection.Select(kind, {hit});
    } else if (selected.size() > 1) {
        // The whole selection follows a drag; a click without one selects only this item.
        PressedSelectedItem = hit;
    }
    IsDragging = true;
    DragStartX = static_cast<float>(event.Pixel.x());
    DragStartY = static_cast<float>(event.Pixel.y());
    DraggedItem = 0;
    if (IsAreaRecordKind(kind)) {
        if (const std::optional<ItemBox> place = ItemPlace(Host.Document.TheLevel(), kind, hit)) {
            DraggedItem = hit;
            DragItemX = place->X;
            DragItemY = place->Y;
            DragPointerX = PointerAreaPixel(event.Pixel.x(), Host.View.Zoom());
            DragPointerY = PointerAreaPixel(event.Pixel.y(), Host.View.Zoom());
        }
    }
    // The steps of this drag, from press to release, make one history step.
    DragKey = Host.Document.NewMergeKey();
}

void SelectTool::Move(const PointerEvent& event) {
    const auto px = static_cast<float>(event.Pixel.x());
    const auto py = static_cast<float>(event.Pixel.y());
    constexpr float FirstLivePixel = 5.0F;
    if (px < FirstLivePixel || py < FirstLivePixel || !IsDragging) return;
    // Zoom factors other than the five of the menus can be set from code; none of them gives cells.
    const std::int16_t zoom = Host.View.Zoom();
    if (zoom <= 0) return;
    if (IsAreaRecordKind(Host.Kind())) {
        DragAreaItems(event);
        return;
    }

    const std::int64_t dx = PointerCell(px, zoom) - PointerCell(DragStartX, zoom);
    const std::int64_t dy = PointerCell(py, zoom) - PointerCell(DragStartY, zoom);
    DragStartX = px;
    DragStartY = py;
    if (dx == 0 && dy == 0) return;

    const ItemKind kind = Host.Kind();
    const std::vector<std::int16_t> items = Host.Selection.Selected(kind);
    if (items.empty()) return;
    IsMoved = true;
    // The core's move stops each position at the edge of its range.
    TryMoveItems(Host.Document, kind, items, static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy),
                 DragKey);
}

void SelectTool::DragAreaItems(const PointerEvent& event) {
    const ItemKind kind = Host.Kind();
    const std::optional<ItemBox> now = ItemPlace(Host.Document.TheLevel(), kind, DraggedItem);
    if (!now) return;
    const std::int16_t zoom = Host.View.Zoom();
    // Where the pressed item goes: as far from its place at the press as the pointer went, on a
    // whole unit unless Alt is held.
    std::int64_t x = DragItemX + PointerAreaPixel(event.Pixel.x(), zoom) - DragPointerX;
    std::int64_t y = DragItemY + PointerAreaPixel(event.Pixel.y(), zoom) - DragPointerY;
    if ((event.Modifiers & Qt::AltModifier) == 0) {
        const auto snapped = [](std::int64_t p) {
            const std::int64_t half = PixelsPerUnit / 2;
            const std::int64_t shifted = p + half;
            return (shifted >= 0 ? shifted / PixelsPerUnit : (shifted - PixelsPerUnit + 1) / PixelsPerUnit) *
                   PixelsPerUnit;
        };
        x = snapped(x);
        y = snapped(y);
    }
    const std::int64_t dx = x - now->X;
    const std::int64_t dy = y - now->Y;
    if (dx == 0 && dy == 0) return;
    const std::vector<std::int16_t> items = Host.Selection.Selected(kind);
    if (items.empty()) return;
    IsMoved = true;
    constexpr std::int64_t Far = std::int64_t{1} << 20;
    TryMoveItems(Host.Document, kind, items, static_cast<std::int32_t>(std::clamp(dx, -Far, Far)),
                 static_cast<std::int32_t>(std::clamp(dy, -Far, Far)), DragKey);
}

void SelectTool::Release(const PointerEvent&) {
    if (IsDragging) {
        Host.Document.EndMerge();
        if (!IsMoved && PressedSelectedItem != 0) Host.Selection.Select(Host.Kind(), {PressedSelectedItem});
    }
    IsDragging = false;
    PressedSelectedItem = 0;
}

bool SelectTool::Key(const QKeyEvent& key) {
    const bool isLong = (key.modifiers() & Qt::ShiftModifier) != 0;
    // Alt moves the area's items by single pixels; objects and sprites have no finer step.
    const bool isArea = IsAreaRecordKind(Host.Kind());
    const bool isFine = isArea && (key.modifiers() & Qt::AltModifier) != 0;
    const Qt::KeyboardModifiers allowed =
        Qt::ShiftModifier | Qt::KeypadModifier | (isArea ? Qt::AltModifier : Qt::NoModifier);
    const std::pair<int, int> directions[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        if (key.key() == keys[i] && (key.modifiers() & ~allowed) == 0) {
            Nudge(directions[i].first, directions[i].second, isLong, isFine);
            return true;
        }
    }
    return false;
}

void SelectTool::Nudge(int dx, int dy, bool isLong, bool isFine) {
    const ItemKind kind = Host.Kind();
    std::vector<std::int16_t> items = Host.Selection.Selected(kind);
    if (items.empty()) return;
    // An area item's unit is 16 of its pixels.
    const int unit = IsAreaRecordKind(kind) ? (isFine ? 1 : PixelsPerUnit) : 1;
    const int step = (isLong ? 8 : 1) * unit;
    // Nudges of the same selection one after another are one history step.
    std::pair<ItemKind, std::vector<std::int16_t>> target{kind, std::move(items)};
    if (target != NudgeTarget || NudgeKey == 0) {
        NudgeKey = Host.Document.NewMergeKey();
        NudgeTarget = target;
    }
    TryMoveItems(Host.Document, kind, target.second, dx * step, dy * step, NudgeKey);
}

Handle ResizeTool::HandleUnder(const QPointF& pixel) const {
    const ItemKind kind = Host.Kind();
    if (!IsResizable(kind)) return Handle::None;
    const std::vector<std::int16_t> selected = Host.Selection.Selected(kind);
    if (selected.size() != 1) return Handle::None;
    return HandleAt(Host.Document.TheLevel(), Host.State(), kind, selected.front(), pixel.x(), pixel.y());
}

void ResizeTool::Press(const PointerEvent& event) {
    IsResizing = false;
    const Handle handle = HandleUnder(event.Pixel);
    const std::int16_t zoom = Host.View.Zoom();
    if (handle == Handle::None || zoom <= 0) return;
    Kind = Host.Kind();
    Number = Host.Selection.Selected(Kind).front();
    const std::optional<Edges> edges = EdgesOf(Host.Document.TheLevel(), Kind, Number);
    if (!edges) return;
    Grabbed = handle;
    StartLeft = edges->Left;
    StartTop = edges->Top;
    StartRight = edges->Right;
    StartBottom = edges->Bottom;
    // The pointer keeps its distance from the edges it grabbed, so that a press a little inside
    // an edge does not move it.
    const std::int64_t px = PointerAreaPixel(event.Pixel.x(), zoom);
    const std::int64_t py = PointerAreaPixel(event.Pixel.y(), zoom);
    GrabX = px - (MovesLeft(handle) ? StartLeft : StartRight);
    GrabY = py - (MovesTop(handle) ? StartTop : StartBottom);
    DragKey = Host.Document.NewMergeKey();
    PositionBefore = Host.Document.Position();
    IsResizing = true;
}

void ResizeTool::Move(const PointerEvent& event) {
    const std::int16_t zoom = Host.View.Zoom();
    if (!IsResizing || zoom <= 0) return;
    const bool isPixels = Kind != ItemKind::Object && (event.Modifiers & Qt::AltModifier) != 0;
    const std::int64_t step = isPixels ? 1 : PixelsPerUnit;
    // An object keeps one unit; a view or a zone one pixel.
    const std::int64_t least = Kind == ItemKind::Object ? PixelsPerUnit : 1;
    // An edge stops at the grid's edges, unless it lay beyond them already.
    const auto inGrid = [](std::int64_t edge, std::int64_t start) {
        return std::clamp(edge, std::min<std::int64_t>(0, start), std::max(GridPixels, start));
    };
    const std::int64_t px = Snapped(PointerAreaPixel(event.Pixel.x(), zoom) - GrabX, step);
    const std::int64_t py = Snapped(PointerAreaPixel(event.Pixel.y(), zoom) - GrabY, step);
    Edges edges{StartLeft, StartTop, StartRight, StartBottom};
    if (MovesLeft(Grabbed)) edges.Left = std::min(inGrid(px, StartLeft), StartRight - least);
    if (MovesRight(Grabbed)) edges.Right = std::max(inGrid(px, StartRight), StartLeft + least);
    if (MovesTop(Grabbed)) edges.Top = std::min(inGrid(py, StartTop), StartBottom - least);
    if (MovesBottom(Grabbed)) edges.Bottom = std::max(inGrid(py, StartBottom), StartTop + least);
    const Level& level = Host.Document.TheLevel();
    if (EdgesOf(level, Kind, Number) == edges) return;

    // A size the core refuses (an object's place off the grid that would move) is not followed.
    try {
        if (Kind == ItemKind::Object) {
            const LevelObject& object = level.LevelObjects[static_cast<std::size_t>(Number - 1)];
            const ObjectValues values{static_cast<double>(object.Tile1),
                                      static_cast<double>(object.Tile2),
                                      static_cast<double>(edges.Left / PixelsPerUnit),
                                      static_cast<double>(edges.Top / PixelsPerUnit),
                                      static_cast<double>((edges.Right - edges.Left) / PixelsPerUnit),
                                      static_cast<double>((edges.Bottom - edges.Top) / PixelsPerUnit)};
            Host.Document.SetObject(Number, values, EditKind::Resize, DragKey);
        } else {
            const RecordValues values{{{"x", 0, static_cast<double>(edges.Left)},
                                       {"y", 0, static_cast<double>(edges.Top)},
                                       {"width", 0, static_cast<double>(edges.Right - edges.Left)},
                                       {"height", 0, static_cast<double>(edges.Bottom - edges.Top)}},
                                      std::nullopt};
            Host.Document.SetRecord(*RecordKindOf(Kind), Number, values, EditKind::Resize, DragKey);
        }
    } catch (const EditError&) {
        // Not followed; see above.
    }
}

void ResizeTool::Release(const PointerEvent&) {
    if (IsResizing) Host.Document.EndMerge();
    IsResizing = false;
}

bool ResizeTool::Key(const QKeyEvent& key) {
    if (!IsResizing || key.key() != Qt::Key_Escape) return false;
    Abort();
    return true;
}

void ResizeTool::Abort() {
    IsResizing = false;
    // The drag's one step, if it made one (a drag back to where it started made none).
    LevelDocument& document = Host.Document;
    if (document.Position() == PositionBefore + 1 && document.Position() == document.StepCount())
        document.DiscardLastStep();
    document.EndMerge();
}

void BandTool::Press(const PointerEvent& event) {
    // A click alone leaves the selection as it is.
    Start = Rounded(event.Pixel);
    Base = (event.Modifiers & Qt::ControlModifier) != 0 ? Host.Selection.Selected(Host.Kind())
                                                        : std::vector<std::int16_t>{};
}

void BandTool::Move(const PointerEvent& event) {
    const QRect band = QRect(Start, Rounded(event.Pixel)).normalized();
    Band.setGeometry(band);
    Band.show();
    SelectInBand(band);
}

void BandTool::Release(const PointerEvent&) {
    Band.hide();
}

void BandTool::Cancel() {
    Band.hide();
}

void BandTool::SelectInBand(const QRect& band) {
    // The band's pixels as a half-open rectangle, beside the items' own (frames included).
    const std::int64_t left = band.left();
    const std::int64_t top = band.top();
    const std::int64_t right = std::int64_t{band.right()} + 1;
    const std::int64_t bottom = std::int64_t{band.bottom()} + 1;
    const ViewState view = Host.State();
    const auto touches = [&](std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) {
        const PixelRect r = ItemPixels(x, y, width, height, view);
        return r.Left < right && left < r.Right && r.Top < bottom && top < r.Bottom;
    };
    const Level& level = Host.Document.TheLevel();
    const ItemKind kind = Host.Kind();
    const bool isSprite = kind == ItemKind::Sprite;
    std::vector<std::int16_t> numbers = Base;
    const std::size_t count = ItemCount(level, kind);
    for (std::size_t index = 0; index < count; ++index) {
        const auto i = static_cast<std::int16_t>(index + 1);
        bool isTouched = false;
        if (IsAreaRecordKind(kind)) {
            // The area's items by the pixels their place covers: a view's or a zone's rectangle,
            // the unit at an entrance, a node's point.
            if (const std::optional<ItemBox> place = ItemPlace(level, kind, i)) {
                const PixelRect r = BoxPixels(*place, view);
                isTouched = r.Left < right && left < r.Right && r.Top < bottom && top < r.Bottom;
            }
        } else {
            isTouched = isSprite ? touches(level.LevelSprites[index].X, level.LevelSprites[index].Y, 1, 1)
                                 : touches(level.LevelObjects[index].X, level.LevelObjects[index].Y,
                                           level.LevelObjects[index].Width, level.LevelObjects[index].Height);
        }
        if (isTouched) numbers.push_back(i);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (numbers != Host.Selection.Selected(kind)) Host.Selection.Select(kind, numbers);
}

void PanTool::Press(const PointerEvent& event) {
    Host.View.BeginPan(event.Global);
}

void PanTool::Move(const PointerEvent& event) {
    Host.View.PanTo(event.Global);
}

void PanTool::Release(const PointerEvent&) {
    Host.View.EndPan();
}

void StampTool::Start(PlaceAt place, std::function<void()> ended) {
    Place = std::move(place);
    Ended = std::move(ended);
    Host.View.Canvas()->setCursor(Qt::CrossCursor);
}

void StampTool::Stop() {
    if (!IsOn()) return;
    Place = nullptr;
    Ended = nullptr;
    Host.View.Canvas()->unsetCursor();
}

void StampTool::End() {
    const std::function<void()> ended = std::move(Ended);
    Stop();
    if (ended) ended();
}

void StampTool::Press(const PointerEvent& event) {
    if (event.Button == Qt::RightButton) {
        End();
        return;
    }
    if (event.Button != Qt::LeftButton) return;
    const std::int16_t zoom = Host.View.Zoom();
    // A copy: the placing may end the stamp (a refusal's message, a new level).
    const PlaceAt place = Place;
    place({static_cast<std::int32_t>(PointerCell(event.Pixel.x(), zoom)),
           static_cast<std::int32_t>(PointerCell(event.Pixel.y(), zoom))});
}

bool StampTool::Key(const QKeyEvent& key) {
    if (!IsOn() || key.key() != Qt::Key_Escape) return false;
    End();
    return true;
}

EditorTools::EditorTools(ToolHost host, QRubberBand& band)
    : Host(std::move(host)), Select(Host), Resize(Host), Band(Host, band), Pan(Host), Stamp(Host) {}

void EditorTools::StartStamp(StampTool::PlaceAt place, std::function<void()> ended) {
    Cancel();
    CursorHandle = Handle::None;
    Stamp.Start(std::move(place), std::move(ended));
}

void EditorTools::StopStamp() {
    Stamp.Stop();
    CursorHandle = Handle::None;
}

void EditorTools::Press(const PointerEvent& event) {
    IsEndingRightClick = false;
    if (Stamp.IsOn()) {
        IsEndingRightClick = event.Button == Qt::RightButton;
        Stamp.Press(event);
        return;
    }
    if (event.Button != Qt::LeftButton) return;
    // Ctrl+click on a handle still adds the item to the selection or takes it out.
    const Handle handle = Resize.HandleUnder(event.Pixel);
    if ((event.Modifiers & Qt::ControlModifier) == 0 && handle != Handle::None) {
        ShowCursorOf(handle);
        Active = &Resize;
        Active->Press(event);
        return;
    }
    const bool isOnItem =
        HitTest(Host.Document.TheLevel(), Host.State(), event.Pixel.x(), event.Pixel.y()) != 0;
    Active = isOnItem ? static_cast<EditorTool*>(&Select) : &Band;
    Active->Press(event);
}

void EditorTools::Move(const PointerEvent& event) {
    if (Active != nullptr) Active->Move(event);
    if (!Resize.Resizing() && !Stamp.IsOn())
        ShowCursorOf(Active == nullptr ? Resize.HandleUnder(event.Pixel) : Handle::None);
}

void EditorTools::ShowCursorOf(Handle handle) {
    if (handle == CursorHandle) return;
    CursorHandle = handle;
    QWidget& canvas = *Host.View.Canvas();
    if (handle == Handle::None) {
        canvas.unsetCursor();
    } else {
        canvas.setCursor(CursorOf(handle));
    }
}

void EditorTools::Release(const PointerEvent& event) {
    // Any button's release ends the gesture.
    if (Active != nullptr) Active->Release(event);
    Active = nullptr;
}

bool EditorTools::Middle(QEvent::Type type, const QPointF& global) {
    const PointerEvent event{Qt::MiddleButton, {}, {}, global};
    switch (type) {
        case QEvent::MouseButtonPress:
            // The pan's own pointer shows, not a handle's.
            ShowCursorOf(Handle::None);
            IsPanning = true;
            Pan.Press(event);
            return true;
        case QEvent::MouseMove:
            if (IsPanning) Pan.Move(event);
            return IsPanning;
        case QEvent::MouseButtonRelease:
            if (!IsPanning) return false;
            IsPanning = false;
            Pan.Release(event);
            return true;
        default:
            return false;
    }
}

}  // namespace tessary::editor
