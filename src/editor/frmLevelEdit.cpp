// The level editor window: construction, placement, zoom, modes, status text and the view.
#include "editor/frmLevelEdit.h"

namespace tessary::editor {

// Sets up the level editor window around the session it is given; the other members here ignore
// their arguments and change nothing. Callers get fixed answers: LoadLevel returns false,
// CurrentViewState a value-initialised ViewState and SelectedLine -1.
frmLevelEdit::frmLevelEdit(Session& session, QWidget* parent) : QMainWindow(parent), TheSession(session) {}
bool frmLevelEdit::LoadLevel(std::int32_t, const std::string&) {
    return false;
}
void frmLevelEdit::InitLevel() {}
void frmLevelEdit::UpdatePositions(bool) {}
void frmLevelEdit::ChangeZoomLevel(std::int16_t) {}
void frmLevelEdit::ChangeEditor(bool) {}
void frmLevelEdit::UpdateStatusText() {}
void frmLevelEdit::RedrawLevel() {}
ViewState frmLevelEdit::CurrentViewState() const {
    return {};
}
int frmLevelEdit::SelectedLine() const {
    return -1;
}
void frmLevelEdit::resizeEvent(QResizeEvent*) {}
void frmLevelEdit::Zoom16Click() {}
void frmLevelEdit::SeperatorsClick() {}

}  // namespace tessary::editor
