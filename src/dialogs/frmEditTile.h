// The Edit Tile dialog: edits one layout object's type bytes, position and size.
// (Being written.)
#pragma once

#include <QWidget>

#include "editor/Session.h"
#include "editor/frmLevelEdit.h"

namespace tessary::dialogs {

class frmEditTile : public QWidget {
    Q_OBJECT
public:
    frmEditTile(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent = nullptr);

    editor::Session& TheSession;
    editor::frmLevelEdit& Editor;
};

}  // namespace tessary::dialogs
