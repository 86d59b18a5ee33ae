// The object conversions window: the level set's object definitions, with a preview.
// (Being written.)
#pragma once

#include <QWidget>

#include "editor/Session.h"
#include "editor/frmLevelEdit.h"

namespace tessary::viewers {

class frmObjConv : public QWidget {
    Q_OBJECT
public:
    frmObjConv(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent = nullptr);

    editor::Session& TheSession;
    editor::frmLevelEdit& Editor;
};

}  // namespace tessary::viewers
