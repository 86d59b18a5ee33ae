// The ROM window.
#include "app/frmLoadROM.h"

#include <QCloseEvent>

namespace tessary::app {

// Keeps the session by reference, so the session must outlive this window; closing the window is
// accepted without any condition.
frmLoadROM::frmLoadROM(editor::Session& session, QWidget* parent) : QWidget(parent), TheSession(session) {}
void frmLoadROM::LoadRomClick() {}
void frmLoadROM::LoadRom(const std::filesystem::path&, const std::string&) {}
void frmLoadROM::LevelsDblClick() {}
void frmLoadROM::closeEvent(QCloseEvent* event) {
    event->accept();
}

}  // namespace tessary::app
