// The enemy picker: chooses a sprite type by name for the Edit Enemy dialog.
#include "dialogs/frmPickEnemy.h"

namespace tessary::dialogs {

frmPickEnemy::frmPickEnemy(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {}

}  // namespace tessary::dialogs
