// The emulator command of the Preferences turned into a program and its arguments.
#pragma once

#include <QString>
#include <QStringList>

namespace tessary::editor {

// The program (first) and the arguments of `command` for the ROM at `romPath`: the command split
// as QProcess::splitCommand splits it (spaces separate, double quotes group), "{rom}" replaced by
// `romPath` inside every argument but the program, and `romPath` appended as the last argument
// when no argument holds "{rom}". Empty for a command of nothing but spaces.
QStringList EmulatorArguments(const QString& command, const QString& romPath);

}  // namespace tessary::editor
