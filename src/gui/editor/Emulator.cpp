// Splitting the emulator command: the ROM's path is one argument whatever characters it holds,
// since the command is started without a shell.
#include "gui/editor/Emulator.h"

#include <QProcess>

namespace tessary::editor {

QStringList EmulatorArguments(const QString& command, const QString& romPath) {
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty()) return parts;
    const QString Placeholder = QStringLiteral("{rom}");
    bool hasPlaceholder = false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (!parts[i].contains(Placeholder)) continue;
        parts[i].replace(Placeholder, romPath);
        hasPlaceholder = true;
    }
    if (!hasPlaceholder) parts.push_back(romPath);
    return parts;
}

}  // namespace tessary::editor
