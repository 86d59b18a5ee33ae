// The Edit Tile dialog: edits one layout object's type bytes, position and size.
#include "dialogs/frmEditTile.h"

namespace tessary::dialogs {

frmEditTile::frmEditTile(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {}

}  // namespace tessary::dialogs
