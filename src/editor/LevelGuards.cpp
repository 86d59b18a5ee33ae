// Saving from the editor, and the guards in front of the three ways of dropping unsaved edits.
#include <QCloseEvent>

#include "editor/frmLevelEdit.h"

namespace tessary::editor {

bool frmLevelEdit::SaveLevel() {
    return false;
}
void frmLevelEdit::OpenAnotherLevel() {}
void frmLevelEdit::ReloadLevel() {}
void frmLevelEdit::ConfirmExit() {}
void frmLevelEdit::ToolbarButtonClick(const std::string&) {}
void frmLevelEdit::EditHeader() {}
void frmLevelEdit::closeEvent(QCloseEvent* event) {
    event->ignore();
}

}  // namespace tessary::editor
