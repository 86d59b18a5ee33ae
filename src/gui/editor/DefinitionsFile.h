// The definitions file as the desktop program follows it: the value read last, read again when
// the file changes on disk.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/defs/Definitions.h"
#include "gui/widgets/Prompter.h"

namespace tessary::editor {

// The warning that lists a definitions file's faults: a sentence, then the first
// ProblemsShownAtMost of them a line each and "and N more" for the rest.
inline constexpr std::size_t ProblemsShownAtMost = 10;
std::string DefinitionsProblemsText(const std::vector<std::string>& problems);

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

    // Warns through `prompts` of the faults of the value read last (DefinitionsProblemsText),
    // once for each text of the file: nothing when it has none, or when this text was warned of
    // already.
    void TellProblems(widgets::Prompter& prompts);

signals:
    // The value changed: captions, colours, names and previews are to be looked up again.
    void Changed();

private:
    void Watch();

    Definitions Value;
    QFileSystemWatcher Watcher;
    QTimer Settle;
    std::optional<std::string> ToldText;  // the file's text last warned of
};

}  // namespace tessary::editor
