// The tileset window: the four tile sheets of the loaded graphics.
#include "gfx/viewers/frmTilesetHolder.h"

namespace tessary::viewers {

frmTilesetHolder::frmTilesetHolder(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {}

}  // namespace tessary::viewers
