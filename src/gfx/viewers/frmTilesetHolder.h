// The tileset window: the four tile sheets of the loaded graphics.
// (Being written.)
#pragma once

#include <QWidget>

#include "editor/Session.h"
#include "editor/frmLevelEdit.h"

namespace tessary::viewers {

class frmTilesetHolder : public QWidget {
    Q_OBJECT
public:
    frmTilesetHolder(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent = nullptr);

    editor::Session& TheSession;
    editor::frmLevelEdit& Editor;
};

}  // namespace tessary::viewers
