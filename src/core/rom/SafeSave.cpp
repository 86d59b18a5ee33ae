// Temporary file, flush, rename: the one way the programs replace a file. POSIX calls, since the
// standard library can neither flush a file to disk nor make a file of given permission bits.
#include "core/rom/SafeSave.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <regex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace tessary {

namespace fs = std::filesystem;

namespace {

using Kind = SafeSaveError::Kind;

constexpr const char* TemporarySuffix = ".tessary-tmp";

std::string Reason(int error) {
    return std::strerror(error);
}

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : Fd(fd) {}
    ~FileDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return Fd; }
    // Hands the descriptor over; it is no longer closed here.
    int Release() { return std::exchange(Fd, -1); }
    // Closes now, for the error a close can report (of a network file system's late write).
    bool Close() {
        const int fd = std::exchange(Fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int Fd;
};

// The temporary file, removed unless it was renamed into place.
class Temporary {
public:
    explicit Temporary(fs::path path) : Path(std::move(path)) {}
    ~Temporary() {
        if (!Kept) ::unlink(Path.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    void Keep() { Kept = true; }
    const fs::path Path;

private:
    bool Kept = false;
};

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count, std::uint64_t offset) {
    while (count > 0) {
        const ssize_t written = ::pwrite(fd, bytes, count, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool ReadAll(int fd, std::uint8_t* bytes, std::size_t count, std::uint64_t offset) {
    while (count > 0) {
        const ssize_t got = ::pread(fd, bytes, count, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) {
            errno = EIO;
            return false;
        }
        bytes += got;
        count -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// Copies `size` bytes of `from` into the empty `to`: a clone where the file system shares blocks,
// else the kernel's own copy, else reads and writes. False with errno set on failure.
bool CopyContents(int from, int to, std::uint64_t size) {
    if (::ioctl(to, FICLONE, from) == 0) return true;
    std::uint64_t done = 0;
    bool kernelCopies = true;
    while (done < size && kernelCopies) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, size - done, 0);
        if (copied < 0) {
            if (errno == EINTR) continue;
            if (done == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopies = false;
                break;
            }
            return false;
        }
        if (copied == 0) {
            errno = EIO;  // the source ended early
            return false;
        }
        done += static_cast<std::uint64_t>(copied);
    }
    if (done == size) return true;
    std::vector<std::uint8_t> buffer(1 << 20);
    while (done < size) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - done));
        if (!ReadAll(from, buffer.data(), count, done) || !WriteAll(to, buffer.data(), count, done))
            return false;
        done += count;
    }
    return true;
}

// The file a path names, through any symbolic links; the path itself when it names nothing yet.
fs::path Resolved(const fs::path& path) {
    std::error_code error;
    fs::path target = fs::canonical(path, error);
    if (!error) return target;
    // A link to a file that does not exist yet: write where it points.
    target = path;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, error)); ++hops) {
        const fs::path next = fs::read_symlink(target, error);
        if (error) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return fs::absolute(target, error);
}

void SyncFolder(const fs::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0) ::fsync(fd.Get());
}

// A random number for a temporary file's name, so that no leftover of an earlier process of the
// same id can stand in the way.
std::uint64_t UniqueNumber() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// Creates a temporary file for `target` in its folder, exclusively, with `mode` less the umask;
// returns its descriptor and sets `path`. -1 with errno set when the folder cannot hold one.
int CreateUniqueTemporary(const fs::path& target, mode_t mode, fs::path& path) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        path = TemporaryFileFor(target, static_cast<long>(::getpid()), UniqueNumber());
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Creates the temporary file for `target` with mode 0600 (or `mode` less the umask); Refused when
// the folder cannot hold it.
int CreateTemporary(fs::path& temporary, const fs::path& target, mode_t mode) {
    const int fd = CreateUniqueTemporary(target, mode, temporary);
    if (fd < 0) {
        const int error = errno;
        throw SafeSaveError(Kind::Refused, "The folder " + Quoted(target.parent_path()) +
                                               " cannot hold the temporary file for saving " +
                                               Quoted(target.filename()) + " (" + Reason(error) +
                                               "); nothing was written.");
    }
    return fd;
}

// `text` cut to at most `bytes` bytes, never inside a UTF-8 sequence.
std::string ShortenedTo(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

constexpr std::size_t MaxNameBytes = 255;
// " 2024-05-01 13-45-07 (999999)": what a backup's name adds to the ROM's stem.
constexpr std::size_t BackupStampBytes = 1 + 19 + 9;

// The ROM name's stem and extension as backup names carry them, shortened to fit 255 bytes.
std::pair<std::string, std::string> BackupNameParts(const fs::path& rom) {
    std::string stem = rom.stem().string();
    std::string extension = rom.extension().string();
    if (extension.size() > 32) {
        stem += extension;
        extension.clear();
    }
    stem = ShortenedTo(stem, MaxNameBytes - BackupStampBytes - extension.size());
    return {stem, extension};
}

// "The ROM is unchanged" style failure of a step after the temporary file was made.
SafeSaveError WriteFailed(const fs::path& target, const std::string& step, int error) {
    return SafeSaveError(Kind::WriteFailed, "Saving " + Quoted(target) + " failed " + step + " (" +
                                                Reason(error) + "); the file is unchanged.");
}

struct BackupName {
    std::string Stamp;  // "2024-05-01 13-45-07"
    int SameSecond = 1;
    fs::path Path;
};

// The backups of `rom` in `folder`, by our name pattern only, oldest first.
std::vector<BackupName> ListBackups(const fs::path& folder, const fs::path& rom) {
    const auto escaped = [](const std::string& text) {
        static const std::regex Special(R"([.^$|()\[\]{}*+?\\])");
        return std::regex_replace(text, Special, R"(\$&)");
    };
    const auto [stem, extension] = BackupNameParts(rom);
    const std::regex pattern("^" + escaped(stem) +
                             R"( (\d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2})(?: \((\d{1,6})\))?)" +
                             escaped(extension) + "$");
    std::vector<BackupName> backups;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, pattern) || !entry.is_regular_file(error)) continue;
        backups.push_back({match[1].str(), match[2].matched ? std::stoi(match[2].str()) : 1, entry.path()});
    }
    std::sort(backups.begin(), backups.end(), [](const BackupName& a, const BackupName& b) {
        return std::tie(a.Stamp, a.SameSecond) < std::tie(b.Stamp, b.SameSecond);
    });
    return backups;
}

// Keeps the old image at `target` as the newest backup of `rom` and prunes the oldest beyond
// `kept`. BackupFailed when no backup can be made.
void MakeBackup(const fs::path& rom, const fs::path& target, int from, std::uint64_t size, int kept) {
    const fs::path folder = BackupFolder(rom);
    std::error_code error;
    fs::create_directories(folder, error);
    const auto refuse = [&](int reason) {
        return SafeSaveError(Kind::BackupFailed, "The backup of " + Quoted(rom) + " could not be made in " +
                                                     Quoted(folder) + " (" + Reason(reason) +
                                                     "); nothing was written.");
    };
    if (error) throw refuse(error.value());

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The counter goes on from the newest backup of this second: a name freed by pruning would
    // sort as the oldest and be pruned at once.
    const std::string stamp = [&] {
        std::array<char, 32> text{};
        std::strftime(text.data(), text.size(), "%Y-%m-%d %H-%M-%S", &local);
        return std::string(text.data());
    }();
    int sameSecond = 1;
    for (const BackupName& backup : ListBackups(folder, rom)) {
        if (backup.Stamp == stamp) sameSecond = std::max(sameSecond, backup.SameSecond + 1);
    }
    for (;; ++sameSecond) {
        if (sameSecond > 999999) throw refuse(EEXIST);
        const fs::path backup = folder / BackupFileName(rom, local, sameSecond);
        if (::link(target.c_str(), backup.c_str()) == 0) break;
        if (errno == EEXIST) continue;
        // No hard links here (another file system, or one without them): a copy.
        const int fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw refuse(errno);
        }
        FileDescriptor copy(fd);
        struct stat status {};
        const bool copied = CopyContents(from, copy.Get(), size) && ::fstat(from, &status) == 0 &&
                            ::fchmod(copy.Get(), status.st_mode & 07777) == 0 && copy.Close();
        if (!copied) {
            const int reason = errno;
            ::unlink(backup.c_str());
            throw refuse(reason);
        }
        break;
    }

    std::vector<BackupName> backups = ListBackups(folder, rom);
    for (std::size_t n = 0; n + static_cast<std::size_t>(kept) < backups.size(); ++n) {
        fs::remove(backups[n].Path, error);
    }
}

SafeSaveError ChangedByAnotherProgram(const fs::path& rom, const std::string& what) {
    return SafeSaveError(Kind::Refused, "The ROM file " + Quoted(rom) +
                                            " was changed by another program while it was being saved: " +
                                            what + " Open the ROM again before saving; nothing was written.");
}

}  // namespace

fs::path BackupFolder(const fs::path& rom) {
    return rom.parent_path() /
           (ShortenedTo(rom.filename().string(), MaxNameBytes - std::string(".backups").size()) + ".backups");
}

std::string BackupFileName(const fs::path& rom, const std::tm& localTime, int sameSecond) {
    std::array<char, 32> stamp{};
    std::strftime(stamp.data(), stamp.size(), "%Y-%m-%d %H-%M-%S", &localTime);
    const auto [stem, extension] = BackupNameParts(rom);
    std::string name = stem + " " + stamp.data();
    if (sameSecond > 1) name += " (" + std::to_string(sameSecond) + ")";
    return name + extension;
}

fs::path TemporaryFileFor(const fs::path& file, long pid, std::uint64_t unique) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (std::size_t n = 0; n < hex.size(); ++n) hex[hex.size() - 1 - n] = Digits[(unique >> (4 * n)) & 0xF];
    return file.parent_path() / ("." + std::to_string(pid) + "-" + hex + TemporarySuffix);
}

void RemoveStaleTemporaries(const fs::path& folder) {
    static const std::regex Pattern(R"(^\.(\d{1,10})-[0-9a-f]{16}\.tessary-tmp$)");
    // The name earlier versions gave: the file's name and the process id only.
    static const std::regex OlderPattern(R"(^\..+\.(\d{1,9})\.tessary-tmp$)");
    const auto minuteAgo = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, Pattern) && !std::regex_match(name, match, OlderPattern)) continue;
        const long pid = std::stol(match[1].str());
        if (pid == static_cast<long>(::getpid())) continue;
        // A save of a large ROM may take a while: only what is older than a minute can be stale.
        std::error_code timeError;
        const fs::file_time_type written = fs::last_write_time(entry.path(), timeError);
        if (timeError || written > minuteAgo) continue;
        // A process that runs, or one we may not signal, is left alone.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            fs::remove(entry.path(), error);
        }
    }
}

RomFileLock::~RomFileLock() {
    if (Descriptor >= 0) {
        ::flock(Descriptor, LOCK_UN);
        ::close(Descriptor);
    }
}

RomFileLock::RomFileLock(RomFileLock&& other) noexcept
    : Descriptor(std::exchange(other.Descriptor, -1)), Identity(other.Identity) {}

RomFileLock LockRomFile(const fs::path& rom) {
    const fs::path target = Resolved(rom);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        FileDescriptor fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.Get() < 0) {
            const int error = errno;
            if (error == ENOENT)
                throw SafeSaveError(Kind::RomMissing, "The ROM file " + Quoted(rom) + " is gone");
            throw SafeSaveError(Kind::Refused, "The ROM file " + Quoted(rom) + " cannot be opened (" +
                                                   Reason(error) + "); nothing was written.");
        }
        while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > deadline) {
                const int error = errno;
                throw SafeSaveError(Kind::Refused, "The ROM file " + Quoted(rom) +
                                                       " is being saved by another program (" +
                                                       Reason(error) + "); nothing was written.");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        struct stat locked {
        }, named{};
        if (::fstat(fd.Get(), &locked) != 0) {
            const int error = errno;
            throw SafeSaveError(Kind::Refused, "The ROM file " + Quoted(rom) + " cannot be read (" +
                                                   Reason(error) + "); nothing was written.");
        }
        // A save that held the lock while this one waited renamed its new image over the path:
        // the lock must be on the file the path names now.
        if (::stat(target.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
            named.st_ino == locked.st_ino) {
            return RomFileLock(fd.Release(), IdentityOf(locked));
        }
    }
}

void WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const fs::path target = Resolved(path);
    RemoveStaleTemporaries(target.parent_path());
    // "could not be written: No space left on device"; the file at `path` stays as it was.
    const auto failed = [&](Kind kind, int error) {
        return SafeSaveError(kind, "The file " + Quoted(path) + " could not be written: " + Reason(error));
    };
    fs::path temporaryPath;
    const int fd = CreateUniqueTemporary(target, 0666, temporaryPath);
    if (fd < 0) throw failed(Kind::Refused, errno);
    Temporary temporary(temporaryPath);
    FileDescriptor file(fd);
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0 && ::fchmod(file.Get(), status.st_mode & 07777) != 0) {
        throw failed(Kind::WriteFailed, errno);
    }
    if (!WriteAll(file.Get(), bytes.data(), bytes.size(), 0) || ::fsync(file.Get()) != 0 || !file.Close()) {
        throw failed(Kind::WriteFailed, errno);
    }
    if (::rename(temporaryPath.c_str(), target.c_str()) != 0) throw failed(Kind::WriteFailed, errno);
    temporary.Keep();
    SyncFolder(target.parent_path());
}

void SaveRomFile(const fs::path& rom, const RomWritePlan& plan, const SaveOptions& options) {
    const fs::path target = Resolved(rom);
    RemoveStaleTemporaries(target.parent_path());
    std::optional<RomFileLock> ownLock;
    const RomFileLock* lock = options.HeldLock;
    if (lock == nullptr) lock = &ownLock.emplace(LockRomFile(rom));

    FileDescriptor old(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (old.Get() < 0 || ::fstat(old.Get(), &status) != 0) {
        const int error = errno;
        throw SafeSaveError(Kind::Refused, "The ROM file " + Quoted(rom) + " cannot be read (" +
                                               Reason(error) + "); nothing was written.");
    }
    // Under the lock no save of ours changes the file; anything else that did is another program.
    const auto unchangedSinceLocked = [&] {
        struct stat named {
        }, opened{};
        return ::stat(target.c_str(), &named) == 0 && ::fstat(old.Get(), &opened) == 0 &&
               IdentityOf(named) == lock->Identity && IdentityOf(opened) == lock->Identity;
    };
    if (!unchangedSinceLocked())
        throw ChangedByAnotherProgram(rom, "it is no longer the file that was locked.");
    const auto oldSize = static_cast<std::uint64_t>(status.st_size);
    const std::string changed =
        "The ROM file " + Quoted(rom) + " was changed by another program while it was being saved: ";
    const std::string reopen = " Open the ROM again before saving; nothing was written.";
    if (oldSize != plan.OldSize) {
        throw SafeSaveError(Kind::Refused, changed + "it now has " + std::to_string(oldSize) +
                                               " bytes instead of " + std::to_string(plan.OldSize) + "." +
                                               reopen);
    }

    fs::path temporaryPath;
    FileDescriptor file(CreateTemporary(temporaryPath, target, 0600));
    Temporary temporary(temporaryPath);
    if (!CopyContents(old.Get(), file.Get(), oldSize))
        throw WriteFailed(target, "while copying the old image", errno);

    // The copy is what gets changed, so it must hold what the plan was made from.
    for (const RomAssumed& assumed : plan.Assumed) {
        std::vector<std::uint8_t> there(assumed.Bytes.size());
        if (!ReadAll(file.Get(), there.data(), there.size(), assumed.Offset)) {
            throw WriteFailed(target, "while reading the copy back", errno);
        }
        if (there != assumed.Bytes)
            throw SafeSaveError(Kind::Refused, changed + assumed.What + " differs." + reopen);
    }

    const std::vector<std::uint8_t> padding(64 * 1024, 0xFF);
    for (const RomFill& fill : plan.Fills) {
        for (std::uint64_t done = 0; done < fill.Size;) {
            const std::size_t count =
                static_cast<std::size_t>(std::min<std::uint64_t>(padding.size(), fill.Size - done));
            if (!WriteAll(file.Get(), padding.data(), count, fill.Offset + done)) {
                throw WriteFailed(target, "while writing the new image", errno);
            }
            done += count;
        }
    }
    for (const RomWrite& write : plan.Writes) {
        if (!WriteAll(file.Get(), write.Bytes.data(), write.Bytes.size(), write.Offset)) {
            throw WriteFailed(target, "while writing the new image", errno);
        }
    }
    if (::ftruncate(file.Get(), static_cast<off_t>(plan.NewSize)) != 0) {
        throw WriteFailed(target, "while setting the new image's size", errno);
    }
    // The owner may be given only by root; the permission bits always.
    if (::fchown(file.Get(), status.st_uid, status.st_gid) != 0) errno = 0;
    if (::fchmod(file.Get(), status.st_mode & 07777) != 0) {
        throw WriteFailed(target, "while giving the new image the ROM's permissions", errno);
    }
    if (options.SyncToDisk && ::fsync(file.Get()) != 0)
        throw WriteFailed(target, "while flushing to disk", errno);
    if (!file.Close()) throw WriteFailed(target, "while closing the new image", errno);

    if (options.BackupsKept > 0) MakeBackup(rom, target, old.Get(), oldSize, options.BackupsKept);
    if (!unchangedSinceLocked()) {
        throw ChangedByAnotherProgram(rom, "its size, time or file changed since the save began.");
    }
    if (::rename(temporaryPath.c_str(), target.c_str()) != 0) {
        throw WriteFailed(target, "while putting the new image in place", errno);
    }
    temporary.Keep();
    if (options.SyncToDisk) SyncFolder(target.parent_path());
}

}  // namespace tessary
