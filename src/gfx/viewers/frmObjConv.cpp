// The object conversions window: the level set's object definitions, with a preview.
#include "gfx/viewers/frmObjConv.h"

namespace tessary::viewers {

frmObjConv::frmObjConv(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {}

}  // namespace tessary::viewers
