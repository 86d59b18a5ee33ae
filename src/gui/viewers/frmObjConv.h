// The object conversions window: the level set's object definitions as text, one line each, and
// a drawn preview of the selected one. It exists from the program's start and is only hidden when
// closed.
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/gfx/Canvas.h"
#include "gui/editor/Session.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace tessary::widgets {
class CanvasWidget;
}

namespace tessary::viewers {

// A top-level window whose list grows with it, first shown centred over `centreOver`; its controls
// carry their names as object names.
class frmObjConv : public QWidget {
    Q_OBJECT
public:
    frmObjConv(editor::Session& session, QWidget* centreOver, QWidget* parent = nullptr);

    // Refills lstObjConv from the document's Gfx().ObjConvCaptions when they differ from its lines
    // (a level was loaded since); otherwise the list, its selection, txtDisp and the preview stay.
    // Runs whenever the window is shown.
    void FillList();
    // The Click of lstObjConv (any change of its selected line, by the user or by code): the line's text into
    // txtDisp, the preview cleared and object `row` of LevelObjectDefs drawn into it at (0, 0),
    // 8 × 4 blocks; nothing for row -1.
    void ObjConvClick(int row);
    // The choice of cboZoom: the preview shows its picture at 1x, 2x or 4x, whole.
    void ChangeZoom(int zoom);

protected:
    void showEvent(QShowEvent* event) override;
    // The close is refused and the window hidden: it keeps its list, its text and its preview.
    void closeEvent(QCloseEvent* event) override;

private:
    editor::Session& TheSession;
    QPointer<QWidget> CentreOverWindow;  // the window it is first centred over

    QLabel* lblWIP = nullptr;
    QListWidget* lstObjConv = nullptr;
    QPlainTextEdit* txtDisp = nullptr;
    widgets::CanvasWidget* pbxPreviewObj = nullptr;
    QComboBox* cboZoom = nullptr;
    int Zoom = 1;
    // What pbxPreviewObj shows, kept between paints (the picture's persistent image).
    Canvas PreviewPixels;
};

}  // namespace tessary::viewers
