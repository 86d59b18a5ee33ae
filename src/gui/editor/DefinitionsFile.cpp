// The definitions file as the desktop program follows it.
#include "gui/editor/DefinitionsFile.h"

#include <QString>
#include <algorithm>
#include <utility>

namespace tessary::editor {

namespace {

// Keeps the loaded definitions in step with the file on disk. A change to the file or its folder
// starts a timer, whose end calls Reload; that replaces Value, renews the watch and emits Changed
// only when the text or its readability differs. TellProblems warns of mistakes unless the text is
// the one it last told of.
QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

std::string DefinitionsProblemsText(const std::vector<std::string>& problems) {
    std::string text =
        "The definitions file has mistakes; the sprite types they are in show only their six settings bytes:";
    // The rest are only counted: two problems over the limit end the text with "and 2 more".
    const std::size_t shown = std::min(problems.size(), ProblemsShownAtMost);
    for (std::size_t i = 0; i < shown; ++i) text += "\n" + problems[i];
    if (problems.size() > shown) text += "\nand " + std::to_string(problems.size() - shown) + " more";
    return text;
}

void DefinitionsFile::TellProblems(widgets::Prompter& prompts) {
    if (Value.Problems().empty() || ToldText == Value.Text()) return;
    // Noted as a copy, since Reload replaces Value.
    ToldText = std::string(Value.Text());
    prompts.Ask({DefinitionsProblemsText(Value.Problems()), widgets::AppTitle, widgets::PromptButtons::Ok,
                 std::nullopt, widgets::PromptIcon::Warning});
}

DefinitionsFile::DefinitionsFile(std::filesystem::path file, QObject* parent)
    : QObject(parent), Value(Definitions::Load(file)) {
    // Each new signal restarts the timer, so a burst of writes ends in one reload.
    Settle.setSingleShot(true);
    Settle.setInterval(SettleMs);
    connect(&Settle, &QTimer::timeout, this, [this] { Reload(); });
    // The folder too: a file replaced by rename, or removed and written anew, is a new file that
    // the watch on the old one no longer sees.
    connect(&Watcher, &QFileSystemWatcher::fileChanged, this, [this] { Settle.start(); });
    connect(&Watcher, &QFileSystemWatcher::directoryChanged, this, [this] { Settle.start(); });
    Watch();
}

void DefinitionsFile::Watch() {
    const std::filesystem::path& file = Value.File();
    std::filesystem::path folder = file.parent_path();
    // A bare file name has an empty parent path; it lies in the current folder.
    if (folder.empty()) folder = ".";
    if (!Watcher.directories().contains(PathText(folder))) Watcher.addPath(PathText(folder));
    std::error_code error;
    // While the file is missing, the folder's watch reports its return.
    if (std::filesystem::exists(file, error) && !Watcher.files().contains(PathText(file)))
        Watcher.addPath(PathText(file));
}

void DefinitionsFile::Reload() {
    Settle.stop();
    Definitions fresh = Definitions::Load(Value.File(), MissingFile::Leave);
    // Compared before the move below; a change to another file in the folder also gets here.
    const bool isSame = fresh.IsRead() == Value.IsRead() && fresh.Text() == Value.Text();
    Value = std::move(fresh);
    // Needed after each load, since a file removed or replaced by rename drops out of the watcher.
    Watch();
    // Last, so that receivers already see the new Value.
    if (!isSame) emit Changed();
}

}  // namespace tessary::editor
