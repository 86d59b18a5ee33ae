// The block viewer: every block of either block set.
// (Being written.)
#pragma once

#include <QWidget>

#include "editor/Session.h"
#include "editor/frmLevelEdit.h"

namespace tessary::viewers {

class frmTSAViewer : public QWidget {
    Q_OBJECT
public:
    frmTSAViewer(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent = nullptr);

    editor::Session& TheSession;
    editor::frmLevelEdit& Editor;
};

}  // namespace tessary::viewers
