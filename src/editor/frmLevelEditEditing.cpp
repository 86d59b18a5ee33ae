// Mouse editing, reordering and the editing operations of the level editor window.
#include "editor/frmLevelEdit.h"

namespace tessary::editor {

// Defines the window's item-editing and mouse members with empty bodies: a call returns at once
// and leaves the level and the window as they were. The parameters are unnamed because none is
// read. The Replace members take their new contents by const reference and keep nothing of them
// after the call.
void frmLevelEdit::MoveObject(std::int16_t) {}
void frmLevelEdit::EditObject(std::int16_t) {}
void frmLevelEdit::EditSprite(std::int16_t) {}
void frmLevelEdit::MoveItemBy(bool, std::int16_t, std::int32_t, std::int32_t) {}
void frmLevelEdit::SwapItems(bool, int, int) {}
void frmLevelEdit::ReplaceObject(std::int16_t, const LevelObject&) {}
void frmLevelEdit::ReplaceSprite(std::int16_t, const LevelSprite&) {}
void frmLevelEdit::ReplaceHeaderBytes(const std::vector<std::uint8_t>&) {}
void frmLevelEdit::DisplayMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, double, double) {}
void frmLevelEdit::DisplayMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, double, double) {}
void frmLevelEdit::DisplayMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, double, double) {}
void frmLevelEdit::DisplayDblClick() {}
void frmLevelEdit::ObjectsDblClick() {}
void frmLevelEdit::SpritesDblClick() {}

}  // namespace tessary::editor
