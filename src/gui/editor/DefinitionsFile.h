// The definitions file as the desktop program follows it: the value read last, read again when
// the file changes on disk.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <filesystem>

#include "core/defs/Definitions.h"

namespace tessary::editor {

class DefinitionsFile : public QObject {
    Q_OBJECT

public:
    // How long the file must be left alone before it is read again: editors write a file in
    // pieces, or remove it and put the new one in its place.
    static constexpr int SettleMs = 100;

    // Loads `file`, creating a missing one empty, and watches it and its folder.
    explicit DefinitionsFile(std::filesystem::path file, QObject* parent = nullptr);

    // The value read last. A reload replaces it whole, so a reference to it stays valid and
    // then answers from the new file.
    const Definitions& Current() const { return Value; }
    const std::filesystem::path& File() const { return Value.File(); }

    // Reads the file again now (never creating it: a file removed stays so) and emits Changed
    // when its text, or whether it could be read, differs from the value before.
    void Reload();

signals:
    // The value changed: captions, colours, names and previews are to be looked up again.
    void Changed();

private:
    void Watch();

    Definitions Value;
    QFileSystemWatcher Watcher;
    QTimer Settle;
};

}  // namespace tessary::editor
