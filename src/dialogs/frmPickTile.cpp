// The tile picker: chooses an object type by name for the Edit Tile dialog.
#include "dialogs/frmPickTile.h"

namespace tessary::dialogs {

frmPickTile::frmPickTile(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {}

}  // namespace tessary::dialogs
