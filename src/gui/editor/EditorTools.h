// The editor view's interaction tools behind one interface: selecting and moving items (click,
// Ctrl+click, drag, arrow-key nudges), the rubber band on empty space and middle-button panning;
// and the set that hands each gesture to the tool it belongs to.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/edit/LevelDocument.h"
#include "core/view/LevelView.h"

class QKeyEvent;
class QRubberBand;

namespace tessary::editor {

class LevelViewWidget;
class SelectionModel;

// A pointer event on the view: the button that changed (none for a move), the keyboard's
// modifiers, the place in canvas pixels and on the screen.
struct PointerEvent {
    Qt::MouseButton Button = Qt::NoButton;
    Qt::KeyboardModifiers Modifiers;
    QPointF Pixel;
    QPointF Global;
};

// What the tools work on.
struct ToolHost {
    LevelDocument& Document;
    SelectionModel& Selection;
    LevelViewWidget& View;
    // The kind of item the editor's mode edits, and the view state the core's geometry needs.
    std::function<ItemKind()> Kind;
    std::function<ViewState()> State;
};

// Moves `numbers` of `kind` by (dx, dy) (units; pixels for the area kinds) as one step (or part of the step
// of `mergeKey`); a move the core refuses (a sprite whose record the header bytes cannot hold) is simply not
// made: there is nothing the user could do about it mid-drag.
void TryMoveItems(LevelDocument& document, ItemKind kind, const std::vector<std::int16_t>& numbers,
                  std::int32_t dx, std::int32_t dy, std::uint64_t mergeKey);

class EditorTool {
public:
    virtual ~EditorTool() = default;
    virtual void Press(const PointerEvent& event) = 0;
    virtual void Move(const PointerEvent& event) = 0;
    virtual void Release(const PointerEvent& event) = 0;
    virtual void DoubleClick(const PointerEvent&) {}
    // Whether the key was used.
    virtual bool Key(const QKeyEvent&) { return false; }
    // Ends the gesture under way where it stands.
    virtual void Cancel() {}
};

// A press on an item selects it (Ctrl adds or removes it instead); a drag moves the selection cell
// by cell as one history step; a click on one item of a multiple selection selects only it. The
// arrow keys nudge the selection one cell (Shift: eight), consecutive nudges one step. The area's
// items (positions in pixels) move so that the dragged item's position lands on a whole unit, or
// with Alt held on any pixel; their nudges are a unit of 16 pixels (Shift: eight; Alt: one pixel).
class SelectTool : public EditorTool {
public:
    explicit SelectTool(ToolHost& host) : Host(host) {}
    void Press(const PointerEvent& event) override;
    void Move(const PointerEvent& event) override;
    void Release(const PointerEvent& event) override;
    bool Key(const QKeyEvent& key) override;
    void Cancel() override { IsDragging = false; }

    bool Dragging() const { return IsDragging; }
    void Nudge(int dx, int dy, bool isLong, bool isFine = false);
    // The numbers moved (a new level, an insertion): the next nudge starts a new step.
    void ForgetNudges() { NudgeKey = 0; }

private:
    ToolHost& Host;
    bool IsDragging = false;
    float DragStartX = 0, DragStartY = 0;
    std::uint64_t DragKey = 0;
    // A press on an item that was already part of a multiple selection: without a drag, the
    // release selects only it.
    std::int16_t PressedSelectedItem = 0;
    bool IsMoved = false;
    // An area item's drag: the item pressed, its position and the pointer's level pixel at the
    // press.
    std::int16_t DraggedItem = 0;
    std::int64_t DragItemX = 0, DragItemY = 0, DragPointerX = 0, DragPointerY = 0;
    void DragAreaItems(const PointerEvent& event);
    std::uint64_t NudgeKey = 0;
    std::pair<ItemKind, std::vector<std::int16_t>> NudgeTarget{ItemKind::Object, {}};
};

// A drag from empty space draws the band (bndSelect) and selects every item of the mode whose
// pixels touch it, added to those selected at its start when Ctrl was held.
class BandTool : public EditorTool {
public:
    BandTool(ToolHost& host, QRubberBand& band) : Host(host), Band(band) {}
    void Press(const PointerEvent& event) override;
    void Move(const PointerEvent& event) override;
    void Release(const PointerEvent& event) override;
    void Cancel() override;

private:
    ToolHost& Host;
    QRubberBand& Band;
    QPoint Start;
    std::vector<std::int16_t> Base;
    void SelectInBand(const QRect& band);
};

// A press on a resize handle of the one selected view or zone (in its mode) or object (in the
// layout mode) resizes it: the edges of the handle follow the pointer, those opposite stay put.
// Views and zones snap to whole units (with Alt, to single pixels) and keep at least one pixel,
// objects take whole units and keep at least one; every edge stops at the grid's edges. The steps
// of one drag make one history step, which Escape takes back before the release.
class ResizeTool : public EditorTool {
public:
    explicit ResizeTool(ToolHost& host) : Host(host) {}
    // The handle of the mode's resizable selection under a canvas pixel, Handle::None without one.
    Handle HandleUnder(const QPointF& pixel) const;
    void Press(const PointerEvent& event) override;
    void Move(const PointerEvent& event) override;
    void Release(const PointerEvent& event) override;
    // Escape during a drag takes its step back.
    bool Key(const QKeyEvent& key) override;
    void Cancel() override { IsResizing = false; }

    bool Resizing() const { return IsResizing; }

private:
    ToolHost& Host;
    bool IsResizing = false;
    ItemKind Kind = ItemKind::Object;
    std::int16_t Number = 0;
    Handle Grabbed = Handle::None;
    // The item's edges at the press in level pixels (an object's units times 16), and how far the
    // pointer was from the edges grabbed.
    std::int64_t StartLeft = 0, StartTop = 0, StartRight = 0, StartBottom = 0;
    std::int64_t GrabX = 0, GrabY = 0;
    std::uint64_t DragKey = 0;
    // The history's position at the press: a drag that made a step stands one past it.
    std::size_t PositionBefore = 0;
    void Abort();
};

// The middle button drags the view: the cell grabbed stays under the pointer.
class PanTool : public EditorTool {
public:
    explicit PanTool(ToolHost& host) : Host(host) {}
    void Press(const PointerEvent& event) override;
    void Move(const PointerEvent& event) override;
    void Release(const PointerEvent& event) override;

private:
    ToolHost& Host;
};

// A stamp: while it is on, each left press places an item at the cell under the pointer (Place),
// and a right press or Escape ends it (Ended); the pointer is a cross over the view.
class StampTool : public EditorTool {
public:
    using PlaceAt = std::function<void(std::pair<std::int32_t, std::int32_t> cell)>;
    explicit StampTool(ToolHost& host) : Host(host) {}
    void Start(PlaceAt place, std::function<void()> ended);
    // Ends the stamp without telling its starter.
    void Stop();
    bool IsOn() const { return static_cast<bool>(Place); }
    void Press(const PointerEvent& event) override;
    void Move(const PointerEvent&) override {}
    void Release(const PointerEvent&) override {}
    bool Key(const QKeyEvent& key) override;

private:
    ToolHost& Host;
    PlaceAt Place;
    std::function<void()> Ended;
    void End();
};

// The tools of the view and which one has the gesture under way: a stamp takes every left and
// right press while it is on; otherwise a left press on a handle of the
// selection goes to the resize tool, on an item to the select tool, on empty space to the band;
// the middle button pans whatever else goes on. The pointer takes the shape of the handle under
// it, and keeps it through a resize.
class EditorTools {
public:
    EditorTools(ToolHost host, QRubberBand& band);
    EditorTools(const EditorTools&) = delete;
    EditorTools& operator=(const EditorTools&) = delete;

    void Press(const PointerEvent& event);
    void Move(const PointerEvent& event);
    void Release(const PointerEvent& event);
    bool Key(const QKeyEvent& key) { return Stamp.Key(key) || Resize.Key(key) || Select.Key(key); }
    // The middle button's events; whether the event was used.
    bool Middle(QEvent::Type type, const QPointF& global);
    // A drag under way stops following the pointer (an undo, a new level).
    void Cancel() {
        Select.Cancel();
        Resize.Cancel();
    }

    bool IsDragging() const { return Select.Dragging() || Resize.Resizing(); }
    void Nudge(int dx, int dy, bool isLong, bool isFine = false) { Select.Nudge(dx, dy, isLong, isFine); }
    void ForgetNudges() { Select.ForgetNudges(); }
    // The stamp: `place` is asked for each cell clicked, `ended` when a right-click or Escape ends
    // it; StopStamp ends it without asking `ended`.
    void StartStamp(StampTool::PlaceAt place, std::function<void()> ended);
    void StopStamp();
    bool IsStamping() const { return Stamp.IsOn(); }
    // Whether the last press was the right-click that ended a stamp, whose context menu (which
    // follows the press, or its release) is not to open; asked once.
    bool TakeEndingRightClick() { return std::exchange(IsEndingRightClick, false); }

private:
    ToolHost Host;
    SelectTool Select;
    ResizeTool Resize;
    BandTool Band;
    PanTool Pan;
    StampTool Stamp;
    EditorTool* Active = nullptr;
    bool IsPanning = false;
    bool IsEndingRightClick = false;
    Handle CursorHandle = Handle::None;
    void ShowCursorOf(Handle handle);
};

}  // namespace tessary::editor
