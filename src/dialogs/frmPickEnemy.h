// The enemy picker: chooses a sprite type by name for the Edit Enemy dialog.
// (Being written.)
#pragma once

#include <QWidget>

#include "editor/Session.h"
#include "editor/frmLevelEdit.h"

namespace tessary::dialogs {

class frmPickEnemy : public QWidget {
    Q_OBJECT
public:
    frmPickEnemy(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent = nullptr);

    editor::Session& TheSession;
    editor::frmLevelEdit& Editor;
};

}  // namespace tessary::dialogs
