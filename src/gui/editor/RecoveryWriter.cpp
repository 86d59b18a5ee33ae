// The recovery file's writer: a timer gathers the steps of the last half second, the record is
// taken on the window's thread (the document is not shared) and encoded and written on the
// writer's own, so that no step waits for the disk.
#include "gui/editor/RecoveryWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

#include "core/rom/SafeSave.h"

namespace tessary::editor {

namespace {

// FNV-1a over the bytes, 64 bits: a stable name for a ROM path and an area.
std::uint64_t NameHash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::filesystem::path PathOf(const QString& path) {
    return std::filesystem::path(QFile::encodeName(QDir::cleanPath(path)).toStdString());
}

}  // namespace

std::filesystem::path RecoveryFolder() {
    return PathOf(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)) / "recovery";
}

std::filesystem::path RecoveryFilePath(const std::filesystem::path& folder, const std::string& romPath,
                                       const std::string& objectFileName, std::int64_t processId) {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%lld",
                  static_cast<unsigned long long>(NameHash(romPath + '\n' + objectFileName)),
                  static_cast<long long>(processId));
    return folder / (std::string(name) + RecoveryExtension);
}

RecoveryWriter::RecoveryWriter(LevelDocument& document, std::filesystem::path folder, QObject* parent)
    : QObject(parent), document_(document), folder_(std::move(folder)) {
    timer_.setSingleShot(true);
    timer_.setInterval(CoalesceMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { WriteNow(); });
    listener_ = document_.Subscribe([this](const DocumentChange& change) { DocumentChanged(change); });
    thread_ = std::thread([this] { Run(); });
}

RecoveryWriter::~RecoveryWriter() {
    document_.Unsubscribe(listener_);
    timer_.stop();
    RemoveCurrent();
    {
        std::lock_guard lock(mutex_);
        isEnding_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void RecoveryWriter::DocumentChanged(const DocumentChange& change) {
    // A level opened anew (another area, the same one reloaded): the file of the edits it
    // replaced goes, as when they were discarded. One opened with a history of unsaved steps (a
    // recovery) is written as any other.
    if (change.What == DocumentChange::Kind::Opened) RemoveCurrent();
    if (!document_.IsModified()) {
        timer_.stop();
        RemoveCurrent();
        return;
    }
    // Steps coming faster than the timer (a drag) do not put the write off: the first starts it.
    if (!timer_.isActive()) timer_.start();
}

void RecoveryWriter::WriteNow() {
    timer_.stop();
    std::optional<RecoveryRecord> record =
        document_.IsOpen() ? RecordUnsavedChanges(document_) : std::nullopt;
    if (!record) {
        RemoveCurrent();
        return;
    }
    const Rom& rom = document_.TheRom();
    std::error_code error;
    const std::filesystem::path romPath =
        rom.RomPath.empty() ? rom.RomPath : std::filesystem::absolute(rom.RomPath, error);
    record->ProcessId = QCoreApplication::applicationPid();
    record->RomPath = romPath.string();
    const std::filesystem::path file =
        RecoveryFilePath(folder_, record->RomPath, record->ObjectFileName, record->ProcessId);
    // The ROM went on under another name (saved as another file): its old file goes.
    if (current_ && *current_ != file) RemoveCurrent();
    current_ = file;
    Post({file, std::move(record)});
}

void RecoveryWriter::RemoveCurrent() {
    if (!current_) return;
    Post({*current_, std::nullopt});
    current_.reset();
}

void RecoveryWriter::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        // A job of the same file not yet begun is out of date.
        std::erase_if(jobs_, [&job](const Job& waiting) { return waiting.File == job.File; });
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void RecoveryWriter::Flush() {
    if (timer_.isActive()) WriteNow();
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !isBusy_; });
}

std::string RecoveryWriter::LastFault() const {
    std::lock_guard lock(mutex_);
    return lastFault_;
}

void RecoveryWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return isEnding_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // ending, with everything written
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        isBusy_ = true;
        lock.unlock();
        std::string fault;
        try {
            std::error_code error;
            if (job.Record) {
                const std::vector<std::uint8_t> bytes = EncodeRecovery(*job.Record);
                const std::filesystem::path folder = job.File.parent_path();
                if (!std::filesystem::is_directory(folder, error)) {
                    std::filesystem::create_directories(folder);
                    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                                 std::filesystem::perm_options::replace);
                }
                if (!isFolderTidied_) {
                    RemoveStaleTemporaries(folder);
                    isFolderTidied_ = true;
                }
                WriteFileAtomically(job.File, bytes);
            } else {
                std::filesystem::remove(job.File, error);
            }
        } catch (const std::exception& caught) {
            fault = caught.what();
        }
        lock.lock();
        isBusy_ = false;
        if (!fault.empty()) lastFault_ = fault;
        if (jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace tessary::editor
