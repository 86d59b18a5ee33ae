// The Edit Enemy dialog: edits one sprite's type, position and six further bytes.
// (Being written.)
#pragma once

#include <QWidget>

#include "editor/Session.h"
#include "editor/frmLevelEdit.h"

namespace tessary::dialogs {

class frmEditEnemy : public QWidget {
    Q_OBJECT
public:
    frmEditEnemy(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent = nullptr);

    editor::Session& TheSession;
    editor::frmLevelEdit& Editor;
};

}  // namespace tessary::dialogs
