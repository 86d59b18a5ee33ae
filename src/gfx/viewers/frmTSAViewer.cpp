// The block viewer: every block of either block set.
#include "gfx/viewers/frmTSAViewer.h"

namespace tessary::viewers {

frmTSAViewer::frmTSAViewer(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {}

}  // namespace tessary::viewers
