// The definitions file objdef.ini: the keyed lookup with its parse cache, the object colour rule,
// preview paths and the scan that lists every defined type.
#include "core/defs/Definitions.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <fstream>
#include <system_error>
#include <utility>

#include "core/rom/Codecs.h"

namespace tessary {

namespace {

constexpr std::string_view NotFound = "ERROR";

// A file changed this recently may be changed again within the same timestamp tick without its
// stamp showing it (coarse file-system clocks, up to 2 s on FAT), so its parse is not trusted.
constexpr std::int64_t RacyWindowNs = 3'000'000'000;

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = LowerAscii(c);
    return lower;
}

// Calls f(line) for every line of `content`. A line ends at CR LF, a lone CR or a lone LF; the
// last line needs no end, and a file ending in a line end has no empty line after it.
template <typename F>
void ForEachLine(std::string_view content, F&& f) {
    std::size_t begin = 0;
    while (begin < content.size()) {
        std::size_t end = begin;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n') ++end;
        f(begin, end);
        if (end == content.size()) return;
        begin = end + 1;
        if (content[end] == '\r' && begin < content.size() && content[begin] == '\n') ++begin;
    }
}

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content;
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return content;
}

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The whole number a definitions number stands for, when it fits a signed 16-bit field.
std::optional<std::int16_t> WholeInt16(double value) {
    const double rounded = RoundHalfEven(value);
    if (!std::isfinite(rounded) || rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

}  // namespace

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && executable.is_absolute()) return executable.parent_path();
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : current;
}

Definitions::Definitions(std::filesystem::path file) : FilePath(std::move(file)) {}

void Definitions::Forget() {
    HasCache = false;
    IsCacheTrusted = false;
    BatchFoundFile = false;
    Content.clear();
    Headers.clear();
    KeyLines.clear();
    FirstDefinition.clear();
}

// Makes the parse match the file as it is now (or as the current batch found it); false when
// there is no readable file.
bool Definitions::Refresh() {
    if (BatchDepth > 0 && IsCheckedInBatch) return BatchFoundFile;
    const bool hasFile = LookAtFile();
    if (BatchDepth > 0) {
        IsCheckedInBatch = true;
        BatchFoundFile = hasFile;
    }
    return hasFile;
}

bool Definitions::LookAtFile() {
    struct stat info {};
    if (::stat(FilePath.c_str(), &info) != 0) {
        const bool isMissing = errno == ENOENT;
        Forget();
        // A missing file is created empty so that the user finds where it belongs; a folder
        // that refuses the new file (read-only) is no error.
        if (isMissing) {
            std::ofstream created(FilePath, std::ios::binary | std::ios::app);
        }
        return false;
    }
    // Only a regular file is read: a folder cannot be, and a FIFO would block the reader.
    if (!S_ISREG(info.st_mode)) {
        Forget();
        return false;
    }
    const auto stampOf = [](const struct stat& s) {
        return Stamp{static_cast<std::uintmax_t>(s.st_size), Nanoseconds(s.st_mtim), Nanoseconds(s.st_ctim),
                     static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino)};
    };
    const Stamp stamp = stampOf(info);
    if (HasCache && IsCacheTrusted && stamp == CachedStamp) return true;

    const std::int64_t readNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    std::optional<std::string> content = ReadWholeFile(FilePath);
    if (!content) {
        Forget();
        return false;
    }
    // A file replaced or written while it was read is read again next time.
    struct stat after {};
    const bool isSteady = ::stat(FilePath.c_str(), &after) == 0 && stampOf(after) == stamp;

    // Within the racy window every lookup reads the file again; an unchanged file then keeps
    // its index, so only the read is repeated.
    if (!HasCache || *content != Content) Parse(std::move(*content));
    HasCache = true;
    CachedStamp = stamp;
    IsCacheTrusted = isSteady && stamp.ModifiedNs < readNs - RacyWindowNs;
    return true;
}

void Definitions::Parse(std::string content) {
    Forget();
    Content = std::move(content);
    const std::string_view text = Content;
    FirstDefinition.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    bool isInSection = false;
    std::string lower;  // one buffer for every line's lower-case form
    std::string indexKey;
    ForEachLine(text, [&](std::size_t begin, std::size_t end) {
        lower.assign(text, begin, end - begin);
        for (char& c : lower) c = LowerAscii(c);
        if (!lower.empty() && lower.front() == ';') return;
        if (lower.find('[') != std::string::npos) {
            // A line "[" name "]" is the header that a lookup of section `name` builds, whatever
            // else it holds; any other line with "[" only closes the section.
            isInSection = lower.size() >= 2 && lower.front() == '[' && lower.back() == ']';
            if (isInSection) Headers.push_back(lower);
            return;
        }
        const std::size_t equals = lower.find('=');
        if (!isInSection || equals == std::string::npos) return;
        // A key without "=" matches this line exactly when it equals the text before the
        // line's first "=", so that text is its index entry; the first definition stays.
        indexKey.assign(Headers.back()).append(1, '\n').append(lower, 0, equals);
        FirstDefinition.try_emplace(indexKey, Span{begin + equals + 1, end});
        KeyLines.push_back({Headers.size() - 1, Span{begin, end}});
    });
}

std::string Definitions::GetIniValue(std::string_view section, std::string_view key) {
    try {
        // No line holds a line end, so neither a header nor a key with one can match.
        if (section.find_first_of("\r\n") != std::string_view::npos ||
            key.find_first_of("\r\n") != std::string_view::npos || !Refresh()) {
            return std::string(NotFound);
        }
        const std::string header = "[" + LowerAscii(section) + "]";
        const std::string lowerKey = LowerAscii(key);
        const auto valueOf = [this](Span span) { return Content.substr(span.Begin, span.End - span.Begin); };

        if (lowerKey.find('=') == std::string::npos) {
            const auto found = FirstDefinition.find(header + '\n' + lowerKey);
            return found == FirstDefinition.end() ? std::string(NotFound) : valueOf(found->second);
        }
        // A key holding "=" is rare: match it against the section's lines in file order.
        const std::string prefix = lowerKey + "=";
        for (const KeyLine& line : KeyLines) {
            if (Headers[line.Header] != header || line.Text.End - line.Text.Begin < prefix.size()) continue;
            if (LowerAscii(std::string_view(Content).substr(line.Text.Begin, prefix.size())) == prefix) {
                return valueOf(Span{line.Text.Begin + prefix.size(), line.Text.End});
            }
        }
        return std::string(NotFound);
    } catch (const std::exception&) {
        // Out of memory or a failing stream: the lookup reports nothing found.
        Forget();
        return std::string(NotFound);
    }
}

Colour LookUpObjectColour(Definitions& defs, std::uint8_t tile1, std::uint8_t tile2,
                          Colour backgroundColour) {
    const std::string section = DecimalText(tile2);
    std::string value = defs.GetIniValue(section, DecimalText(tile1) + "colour");
    if (value == NotFound) value = defs.GetIniValue(section, "sectcolour");
    if (value == NotFound) return Palette16[15];
    const double number = NumberFromText(value);
    if (number == 15.0) return backgroundColour;
    const double entry = RoundHalfEven(number);
    // The palette has 16 entries; anything else is drawn white like an object without colour.
    if (!std::isfinite(entry) || entry < 0.0 || entry > 15.0) return Palette16[15];
    return Palette16[static_cast<std::size_t>(entry)];
}

namespace {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// `relative` (components separated by "/", none of them "..") under `folder`, each component that
// has no exact match replaced by the name in its folder that differs from it only in ASCII case
// (the first in byte order when several do). Nothing when some component has no match at all.
std::optional<std::filesystem::path> MatchIgnoringCase(const std::filesystem::path& folder,
                                                       std::string_view relative) {
    std::filesystem::path current = folder;
    std::error_code error;
    for (std::size_t begin = 0; begin <= relative.size();) {
        std::size_t end = relative.find('/', begin);
        if (end == std::string_view::npos) end = relative.size();
        const std::string_view component = relative.substr(begin, end - begin);
        begin = end + 1;
        if (component.empty() || component == ".") continue;
        const std::filesystem::path exact = current / std::filesystem::path(std::string(component));
        if (std::filesystem::exists(std::filesystem::symlink_status(exact, error))) {
            current = exact;
            continue;
        }
        std::optional<std::string> best;
        for (std::filesystem::directory_iterator entries(current, error), last; !error && entries != last;
             entries.increment(error)) {
            const std::string name = entries->path().filename().string();
            if (EqualIgnoringAsciiCase(name, component) && (!best || name < *best)) best = name;
        }
        if (!best) return std::nullopt;
        current /= *best;
    }
    return current;
}

}  // namespace

std::optional<std::filesystem::path> PreviewPath(const std::filesystem::path& folder,
                                                 std::string_view picValue) {
    if (picValue == NotFound || picValue.find('\0') != std::string_view::npos) return std::nullopt;
    std::string relative(picValue);
    for (char& c : relative) {
        if (c == '\\') c = '/';
    }
    // One leading separator is how the file writes a name relative to the previews folder.
    if (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    if (relative.empty() || relative.front() == '/') return std::nullopt;
    const bool hasDriveLetter =
        relative.size() >= 2 && relative[1] == ':' &&
        ((relative[0] >= 'A' && relative[0] <= 'Z') || (relative[0] >= 'a' && relative[0] <= 'z'));
    if (hasDriveLetter) return std::nullopt;
    // The value comes from a file that people pass around: it must stay inside the previews folder.
    for (std::size_t begin = 0; begin <= relative.size();) {
        std::size_t end = relative.find('/', begin);
        if (end == std::string::npos) end = relative.size();
        if (std::string_view(relative).substr(begin, end - begin) == "..") return std::nullopt;
        begin = end + 1;
    }
    const std::filesystem::path previews = folder / PreviewsFolderName;
    std::filesystem::path path = previews / std::filesystem::path(relative);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        // Definitions files are often written on systems whose file names ignore case.
        const std::optional<std::filesystem::path> matched = MatchIgnoringCase(previews, relative);
        if (!matched || !std::filesystem::is_regular_file(*matched, error)) return std::nullopt;
        path = *matched;
    }
    // A symbolic link (the picture's, or a folder's on the way) could still lead out of the folder;
    // what counts is where the picture really is.
    const std::filesystem::path resolvedFolder = std::filesystem::canonical(previews, error);
    if (error) return std::nullopt;
    const std::filesystem::path resolvedPicture = std::filesystem::canonical(path, error);
    if (error) return std::nullopt;
    const auto [folderPart, picturePart] = std::mismatch(resolvedFolder.begin(), resolvedFolder.end(),
                                                         resolvedPicture.begin(), resolvedPicture.end());
    if (folderPart != resolvedFolder.end() || picturePart == resolvedPicture.end()) return std::nullopt;
    return path;
}

std::optional<std::vector<DefinitionEntry>> ScanDefinitionEntries(const std::filesystem::path& file,
                                                                  DefinitionMode mode) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const std::optional<std::string> content = ReadWholeFile(file);
    if (!content) return std::nullopt;

    std::vector<DefinitionEntry> entries;
    std::string sectionName;
    std::optional<std::int16_t> sectionNumber = 0;
    const std::string_view text = *content;
    ForEachLine(text, [&](std::size_t begin, std::size_t end) {
        const std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.front() == '[') {
            sectionName = line.size() >= 2 ? std::string(line.substr(1, line.size() - 2)) : std::string();
            sectionNumber = WholeInt16(NumberFromText(sectionName));
            return;
        }
        const bool isSpriteSection = sectionName == "sprites";
        if ((mode == DefinitionMode::Sprites) != isSpriteSection) return;
        if (line.empty() || line.front() == ';') return;
        // "*pic=*.*": some "pic=" followed, anywhere later, by a "."; the first "pic=" leaves
        // the most room for it.
        const std::size_t pic = line.find("pic=");
        if (pic != std::string_view::npos && line.find('.', pic + 4) != std::string_view::npos) return;
        if (line.find("desc=") != std::string_view::npos || line.find("colour=") != std::string_view::npos)
            return;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return;

        const std::optional<std::int16_t> number = WholeInt16(NumberFromText(line.substr(0, equals)));
        if (!number) return;
        DefinitionEntry entry{std::string(line.substr(equals + 1)), *number, 0};
        if (mode == DefinitionMode::Objects) {
            if (!sectionNumber) return;
            entry.Tile2 = *sectionNumber;
        }
        entries.push_back(std::move(entry));
    });
    return entries;
}

}  // namespace tessary
