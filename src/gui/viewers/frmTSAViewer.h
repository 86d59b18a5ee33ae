// The block viewer: every block of the shared or the level block set, 32 to a row, optionally with
// gridlines and in the alternate palette. Destroyed when closed; a new one starts with its initial
// choices.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

#include "core/gfx/Canvas.h"
#include "core/gfx/Graphics.h"
#include "gui/editor/Session.h"

class QCheckBox;
class QRadioButton;

namespace tessary::widgets {
class CanvasWidget;
}

namespace tessary::viewers {

// The block view as pbxTSAView shows it, drawn into `target` (any rectangle of the 513 × 385
// picture): block j of JyotyuBlocks (IsJyotyu) or LevelBlocks at (16 · (j mod 32), 16 · (j div 32))
// with DrawBlock, and with `gridLines` two black lines from each block's corner, 16 pixels right
// and 16 down, also for the blocks DrawBlock leaves blank. Paints the background first. Costs only
// the rows of blocks that reach the target.
void DrawBlockView(const Graphics& gfx, bool IsJyotyu, bool UseAltPalette, bool gridLines, Canvas& target);

// A top-level window as large as its picture and choices need, first shown centred over `centreOver`,
// that deletes itself when closed (Qt::WA_DeleteOnClose); its controls carry their names as object
// names ("optWhatToShow0", "optWhatToShow1").
class frmTSAViewer : public QWidget {
    Q_OBJECT
public:
    frmTSAViewer(editor::Session& session, QWidget* centreOver, QWidget* parent = nullptr);

    // What the options choose.
    bool ShowsJyotyu() const;

private:
    editor::Session& TheSession;
    QPointer<QWidget> CentreOverWindow;  // the window it is first centred over

    widgets::CanvasWidget* pbxTSAView = nullptr;
    std::array<QRadioButton*, 2> optWhatToShow{};
    QCheckBox* chkGridLines = nullptr;
    QCheckBox* chkPal2 = nullptr;
};

}  // namespace tessary::viewers
