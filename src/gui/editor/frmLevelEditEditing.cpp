// Mouse editing, reordering and the editing operations of the level editor window: the one place
// where the open level's objects, sprites and header bytes are changed.
#include <QListWidget>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "gui/editor/frmLevelEdit.h"
#include "core/level/ItemCaptions.h"
#include "core/rom/Codecs.h"

namespace tessary::editor {

namespace {

// The first painted row and column of the view lie at pixel 4; presses and moves left of or above
// pixel 5 never reach an item.
constexpr float FirstLivePixel = 5.0F;
constexpr std::int16_t NeverHit = std::numeric_limits<std::int16_t>::max();

// Whether the pointer lies in the unit area from (x, y) to (x + width, y + height) exclusive at
// zoom z, including the last row and column that the separators leave unpainted. 64-bit, so no
// position or zoom overflows.
bool Contains(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, std::int64_t z,
              float px, float py) {
    const double left = static_cast<double>(x * z + 4);
    const double right = static_cast<double>((x + width) * z + 3);
    const double top = static_cast<double>(y * z + 4);
    const double bottom = static_cast<double>((y + height) * z + 3);
    return left <= px && px <= right && top <= py && py <= bottom;
}

// The grid cell of a pointer coordinate: rounded to a whole pixel, halves to even, then divided by
// the zoom truncating toward zero (so the cells left of the first unit share cell 0 with it).
std::int64_t Cell(float p, std::int64_t z) {
    return static_cast<std::int64_t>(RoundHalfEven(static_cast<double>(p - 4.0F))) / z;
}

// A position moved by a whole number of units, kept inside the signed 16-bit field.
std::int16_t Moved(std::int16_t position, std::int32_t delta) {
    const std::int64_t sum = std::int64_t{position} + delta;
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

void SetLineText(QListWidget* list, int line, const std::string& text) {
    if (list == nullptr) return;
    if (QListWidgetItem* item = list->item(line)) item->setText(QString::fromStdString(text));
}

}  // namespace

void frmLevelEdit::DisplayMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, double x, double y) {
    if (button != Qt::LeftButton) return;
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    if (px < FirstLivePixel || py < FirstLivePixel) return;

    const Level& level = TheSession.TheLevel;
    const std::int64_t z = ZoomLevel;
    // The lowest number wins, although higher numbers are painted over it.
    int hit = 0;
    if (CurrentEditor) {
        const int count = std::min<int>(level.SpriteCount, static_cast<int>(level.LevelSprites.size()) - 1);
        for (int i = 1; i <= count && hit == 0; ++i) {
            const LevelSprite& sprite = level.LevelSprites[static_cast<std::size_t>(i)];
            if (sprite.X == NeverHit || sprite.Y == NeverHit) continue;
            if (Contains(sprite.X, sprite.Y, 1, 1, z, px, py)) hit = i;
        }
    } else {
        const int count = std::min<int>(level.ObjectCount, static_cast<int>(level.LevelObjects.size()) - 1);
        for (int i = 1; i <= count && hit == 0; ++i) {
            const LevelObject& object = level.LevelObjects[static_cast<std::size_t>(i)];
            if (object.X == NeverHit || object.Y == NeverHit) continue;
            if (Contains(object.X, object.Y, object.Width, object.Height, z, px, py)) hit = i;
        }
    }
    if (hit == 0) return;

    // Selecting the line raises the list's selection handling, which repaints the view with the
    // item framed.
    QListWidget* list = CurrentEditor ? lstSprites : lstObjects;
    if (list != nullptr) list->setCurrentRow(hit - 1);
    DragObject = true;
    DragStartX = px;
    DragStartY = py;
}

void frmLevelEdit::DisplayMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, double x, double y) {
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    if (px < FirstLivePixel || py < FirstLivePixel || !DragObject) return;
    // Zoom factors other than the five of the menus can be set from code; none of them gives cells.
    if (ZoomLevel <= 0) return;

    const std::int64_t z = ZoomLevel;
    const std::int64_t dx = Cell(px, z) - Cell(DragStartX, z);
    const std::int64_t dy = Cell(py, z) - Cell(DragStartY, z);
    DragStartX = px;
    DragStartY = py;
    if (dx == 0 && dy == 0) return;

    const int line = SelectedLine();
    if (line < 0) return;
    MoveItemBy(CurrentEditor, static_cast<std::int16_t>(line + 1), static_cast<std::int32_t>(dx),
               static_cast<std::int32_t>(dy));
}

void frmLevelEdit::DisplayMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, double, double) {
    DragObject = false;
}

void frmLevelEdit::DisplayDblClick() {
    // The press of the double-click has already selected the item under the pointer, if any.
    if (CurrentEditor) {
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
    QListWidget* list = CurrentEditor ? lstSprites : lstObjects;
    if (list == nullptr) return;
    const int b = SelectedLine();
    const int last = list->count() - 1;
    // The first and the last line never move, in either direction.
    if (b <= 0 || b >= last) return;
    const int c = b + Offset;
    if (c < 0 || c > last) return;
    SwapItems(CurrentEditor, b, c);
}

void frmLevelEdit::MoveItemBy(bool IsSprite, std::int16_t ObjNum, std::int32_t dx, std::int32_t dy) {
    Level& level = TheSession.TheLevel;
    const auto index = static_cast<std::size_t>(ObjNum);
    if (IsSprite) {
        if (ObjNum < 1 || ObjNum > level.SpriteCount || index >= level.LevelSprites.size()) return;
        LevelSprite& sprite = level.LevelSprites[index];
        const LevelSprite before = sprite;
        sprite.X = Moved(sprite.X, dx);
        sprite.Y = Moved(sprite.Y, dy);
        if (sprite == before) return;
        // The header bytes are what saving writes: the sprite's record must follow every move, and
        // a record the header bytes cannot hold leaves the sprite where it was.
        try {
            StoreSprite(level, ObjNum);
        } catch (const std::out_of_range&) {
            sprite = before;
            return;
        }
    } else {
        if (ObjNum < 1 || ObjNum > level.ObjectCount || index >= level.LevelObjects.size()) return;
        LevelObject& object = level.LevelObjects[index];
        const LevelObject before = object;
        object.X = Moved(object.X, dx);
        object.Y = Moved(object.Y, dy);
        if (object == before) return;
    }
    RedrawLevel();
    HasModified = true;
    SetLineText(IsSprite ? lstSprites : lstObjects, ObjNum - 1,
                GetItemCaption(level, TheSession.Defs, ObjNum, IsSprite));
}

void frmLevelEdit::SwapItems(bool IsSprite, int b, int c) {
    Level& level = TheSession.TheLevel;
    QListWidget* list = IsSprite ? lstSprites : lstObjects;
    const int count = IsSprite ? level.SpriteCount : level.ObjectCount;
    const std::size_t tableSize = IsSprite ? level.LevelSprites.size() : level.LevelObjects.size();
    const auto inTable = [&](int line) {
        return line >= 0 && line < count && static_cast<std::size_t>(line) + 1 < tableSize;
    };
    if (list == nullptr || !inTable(b) || !inTable(c) || b == c) return;
    if (list->item(b) == nullptr || list->item(c) == nullptr) return;

    const auto first = static_cast<std::size_t>(b) + 1;
    const auto second = static_cast<std::size_t>(c) + 1;
    if (IsSprite) {
        // Both records follow the exchange, so that the header bytes list the sprites in the
        // table's order and a later write-back of one cannot overwrite the other; a record the
        // header bytes cannot hold leaves both tables as they were.
        const std::vector<std::uint8_t> headerBefore = level.HeaderBytes;
        std::swap(level.LevelSprites[first], level.LevelSprites[second]);
        try {
            StoreSprite(level, static_cast<std::int16_t>(first));
            StoreSprite(level, static_cast<std::int16_t>(second));
        } catch (const std::out_of_range&) {
            std::swap(level.LevelSprites[first], level.LevelSprites[second]);
            level.HeaderBytes = headerBefore;
            return;
        }
    } else {
        std::swap(level.LevelObjects[first], level.LevelObjects[second]);
    }
    const QString text = list->item(b)->text();
    list->item(b)->setText(list->item(c)->text());
    list->item(c)->setText(text);
    // The order decides what saving writes, so the level now differs from the ROM.
    HasModified = true;
    // Selecting the line raises the list's selection handling, which repaints the view.
    list->setCurrentRow(c);
}

void frmLevelEdit::ReplaceObject(std::int16_t ObjNum, const LevelObject& object) {
    Level& level = TheSession.TheLevel;
    if (ObjNum < 1 || ObjNum > level.ObjectCount ||
        static_cast<std::size_t>(ObjNum) >= level.LevelObjects.size())
        return;
    level.LevelObjects[static_cast<std::size_t>(ObjNum)] = object;
    SetLineText(lstObjects, ObjNum - 1, GetItemCaption(level, TheSession.Defs, ObjNum, false));
    HasModified = true;
    RedrawLevel();
}

void frmLevelEdit::ReplaceSprite(std::int16_t ObjNum, const LevelSprite& sprite) {
    Level& level = TheSession.TheLevel;
    if (ObjNum < 1 || ObjNum > level.SpriteCount ||
        static_cast<std::size_t>(ObjNum) >= level.LevelSprites.size())
        return;
    LevelSprite& stored = level.LevelSprites[static_cast<std::size_t>(ObjNum)];
    const LevelSprite before = stored;
    stored = sprite;
    try {
        StoreSprite(level, ObjNum);
    } catch (const std::out_of_range&) {
        stored = before;
        return;
    }
    SetLineText(lstSprites, ObjNum - 1, GetItemCaption(level, TheSession.Defs, ObjNum, true));
    HasModified = true;
    RedrawLevel();
}

void frmLevelEdit::ReplaceHeaderBytes(const std::vector<std::uint8_t>& bytes) {
    TheSession.TheLevel.HeaderBytes = bytes;
    HasModified = true;
}

}  // namespace tessary::editor
