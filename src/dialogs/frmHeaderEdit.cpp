// The header editor: the time limit, start position, tileset, backgrounds and S.P. value.
#include "dialogs/frmHeaderEdit.h"

namespace tessary::dialogs {

frmHeaderEdit::frmHeaderEdit(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {}

}  // namespace tessary::dialogs
