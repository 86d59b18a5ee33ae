// The recovery file of the open area: while the level has unsaved changes, a record of its edits
// (core/edit/Recovery) is kept in the user's data folder, so that the next start can offer them
// back after a crash, a kill or a power cut.
#pragma once

#include <QObject>
#include <QTimer>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/edit/LevelDocument.h"
#include "core/edit/Recovery.h"

namespace tessary::editor {

inline constexpr const char* RecoveryExtension = ".recovery";
// What a recovery file set aside is renamed to (in the same folder).
inline constexpr const char* KeptRecoveryExtension = ".kept";

// Where the recovery files live: QStandardPaths::AppDataLocation's "recovery".
std::filesystem::path RecoveryFolder();
// The recovery file of one process's edits of an area of a ROM: a hash of the ROM's path and the
// area's object file name, and the process's id, so that two programs editing the same area at
// once keep a file each.
std::filesystem::path RecoveryFilePath(const std::filesystem::path& folder, const std::string& romPath,
                                       const std::string& objectFileName, std::int64_t processId);

// Follows the document: after a step that leaves it modified, writes the record of its unsaved
// changes within CoalesceMilliseconds (later steps in that time go into the same write), encoded
// and written (WriteFileAtomically) on a thread of its own, one write at a time; removes the file
// as soon as the document is unmodified again (saved, undone back to the save, opened anew or
// reloaded) and when the writer goes (the program ends normally).
class RecoveryWriter : public QObject {
    Q_OBJECT
public:
    static constexpr int CoalesceMilliseconds = 500;

    // The folder is created (owner only) at the first write.
    RecoveryWriter(LevelDocument& document, std::filesystem::path folder, QObject* parent = nullptr);
    // Removes the file it wrote and waits for the writing thread.
    ~RecoveryWriter() override;
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // The file the last write went to (or goes to: the thread may not have finished it), none
    // before the first write after the document was last unmodified.
    const std::optional<std::filesystem::path>& CurrentFile() const { return current_; }
    // Writes what is waiting for the timer now and returns once the thread has written (or
    // removed) everything handed to it.
    void Flush();
    // The fault of the last write that failed (the folder not writable...), empty when none:
    // a recovery file that cannot be written never stops the editing.
    std::string LastFault() const;

private:
    struct Job {
        std::filesystem::path File;
        std::optional<RecoveryRecord> Record;  // none: remove the file
    };

    void DocumentChanged(const DocumentChange& change);
    // Hands the record of the document as it is now (or the file's removal) to the thread.
    void WriteNow();
    void RemoveCurrent();
    void Post(Job job);
    void Run();

    LevelDocument& document_;
    std::filesystem::path folder_;
    int listener_ = 0;
    QTimer timer_;
    std::optional<std::filesystem::path> current_;

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool isBusy_ = false;
    bool isEnding_ = false;
    bool isFolderTidied_ = false;  // the writing thread's alone
    std::string lastFault_;
    std::thread thread_;
};

}  // namespace tessary::editor
