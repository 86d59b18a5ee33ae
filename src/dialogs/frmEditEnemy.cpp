// The Edit Enemy dialog: edits one sprite's type, position and six further bytes.
#include "dialogs/frmEditEnemy.h"

namespace tessary::dialogs {

frmEditEnemy::frmEditEnemy(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {}

}  // namespace tessary::dialogs
