// The header editor: the time limit, start position, tileset, backgrounds and S.P. value.
// (Being written.)
#pragma once

#include <QWidget>

#include "editor/Session.h"
#include "editor/frmLevelEdit.h"

namespace tessary::dialogs {

class frmHeaderEdit : public QWidget {
    Q_OBJECT
public:
    frmHeaderEdit(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent = nullptr);

    editor::Session& TheSession;
    editor::frmLevelEdit& Editor;
};

}  // namespace tessary::dialogs
