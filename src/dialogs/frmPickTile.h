// The tile picker: chooses an object type by name for the Edit Tile dialog.
// (Being written.)
#pragma once

#include <QWidget>

#include "editor/Session.h"
#include "editor/frmLevelEdit.h"

namespace tessary::dialogs {

class frmPickTile : public QWidget {
    Q_OBJECT
public:
    frmPickTile(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent = nullptr);

    editor::Session& TheSession;
    editor::frmLevelEdit& Editor;
};

}  // namespace tessary::dialogs
