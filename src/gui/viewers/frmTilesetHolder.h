// The tileset window: the four tile sheets of the loaded graphics, one palette half at a time.
// It exists from the program's start and is only hidden when closed.
#pragma once

#include <QPointer>
#include <QWidget>

#include "gui/editor/Session.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace tessary::widgets {
class CanvasWidget;
}

namespace tessary::viewers {

// A top-level window as large as its pictures and note need, first shown centred over `centreOver`;
// its controls carry their names as object names. Each picture shows
// its sheet of the document's graphics as it is whenever it paints, so a level load needs no
// refresh here.
class frmTilesetHolder : public QWidget {
    Q_OBJECT
public:
    frmTilesetHolder(editor::Session& session, QWidget* centreOver, QWidget* parent = nullptr);

    // The Click of chkPalette (also when its state is set from code): unchecked shows the
    // main-palette sheets pbxLevelTiles and pbxJyotyuTiles, checked the alternate-palette pair.
    void PaletteClick();
    // The choice of cboZoom: the pictures show their sheets at 1x, 2x or 4x, whole.
    void ChangeZoom(int zoom);

protected:
    // The close is refused and the window hidden: it keeps its state for the next showing.
    void closeEvent(QCloseEvent* event) override;

private:
    editor::Session& TheSession;
    QPointer<QWidget> CentreOverWindow;  // the window it is first centred over

    QLabel* lblNotSure = nullptr;
    QCheckBox* chkPalette = nullptr;
    QComboBox* cboZoom = nullptr;
    int Zoom = 1;
    widgets::CanvasWidget* pbxLevelTiles = nullptr;
    widgets::CanvasWidget* pbxLevelTiles2 = nullptr;
    widgets::CanvasWidget* pbxJyotyuTiles = nullptr;
    widgets::CanvasWidget* pbxJyotyuTiles2 = nullptr;
};

}  // namespace tessary::viewers
