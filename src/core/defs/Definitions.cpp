// The definitions file objdef.ini: reading and indexing it once, the keyed and typed lookups, the
// object colour rule, preview paths and the scan that lists every defined type.
#include "core/defs/Definitions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>
#include <utility>

#include "core/rom/Codecs.h"

namespace tessary {

namespace {

// What the file's readers have always taken for "no value".
constexpr std::string_view NotFound = "ERROR";
constexpr std::string_view SpritesSection = "sprites";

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

// The sprite type a section header "[SpriteFields <type>]" (in lower case) describes, or nothing
// when the header is none of that kind; -1 when it is, with a type that is no decimal number.
constexpr std::string_view FieldsHeaderStart = "[spritefields ";
std::optional<std::int32_t> FieldsSectionType(std::string_view lowerHeader) {
    if (lowerHeader.size() < FieldsHeaderStart.size() + 1 || !lowerHeader.starts_with(FieldsHeaderStart) ||
        lowerHeader.back() != ']') {
        return std::nullopt;
    }
    const std::string_view digits =
        lowerHeader.substr(FieldsHeaderStart.size(), lowerHeader.size() - FieldsHeaderStart.size() - 1);
    std::int32_t type = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), type);
    if (error != std::errc() || end != digits.data() + digits.size() || type < 0 || type > 0xFFFF) return -1;
    return type;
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

Definitions::Definitions(const std::filesystem::path& file, MissingFile missing)
    : Definitions(Load(file, missing)) {}

Definitions Definitions::Load(const std::filesystem::path& file, MissingFile missing) {
    Definitions defs;
    defs.FilePath = file;
    try {
        std::error_code error;
        std::filesystem::file_status status = std::filesystem::status(file, error);
        if (status.type() == std::filesystem::file_type::not_found && missing == MissingFile::Create) {
            // A folder that refuses the new file (read-only) is no error.
            std::ofstream created(file, std::ios::binary | std::ios::app);
            status = std::filesystem::status(file, error);
        }
        // Only a regular file is read: a folder cannot be, and a FIFO would block the reader.
        if (status.type() != std::filesystem::file_type::regular) return defs;
        std::optional<std::string> content = ReadWholeFile(file);
        if (!content) return defs;
        defs.Content = std::move(*content);
        defs.HasFile = true;
        defs.Index();
        defs.ScanEntries();
        defs.ScanSpriteFields();
    } catch (const std::exception&) {
        // Out of memory or a failing stream: the file counts as unreadable.
        defs = Definitions();
        defs.FilePath = file;
    }
    return defs;
}

Definitions Definitions::Parse(std::string_view content, std::filesystem::path file) {
    Definitions defs;
    defs.FilePath = std::move(file);
    defs.Content = std::string(content);
    defs.HasFile = true;
    defs.Index();
    defs.ScanEntries();
    defs.ScanSpriteFields();
    return defs;
}

void Definitions::Index() {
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

std::optional<std::string_view> Definitions::Value(std::string_view section, std::string_view key) const {
    // No line holds a line end, so neither a header nor a key with one can match.
    if (!HasFile || section.find_first_of("\r\n") != std::string_view::npos ||
        key.find_first_of("\r\n") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string header = "[" + LowerAscii(section) + "]";
    const std::string lowerKey = LowerAscii(key);
    const std::string_view content = Content;
    const auto valueOf = [content](Span span) { return content.substr(span.Begin, span.End - span.Begin); };

    if (lowerKey.find('=') == std::string::npos) {
        const auto found = FirstDefinition.find(header + '\n' + lowerKey);
        if (found == FirstDefinition.end()) return std::nullopt;
        return valueOf(found->second);
    }
    // A key holding "=" is rare: match it against the section's lines in file order.
    const std::string prefix = lowerKey + "=";
    for (const KeyLine& line : KeyLines) {
        if (Headers[line.Header] != header || line.Text.End - line.Text.Begin < prefix.size()) continue;
        if (LowerAscii(content.substr(line.Text.Begin, prefix.size())) == prefix) {
            return valueOf(Span{line.Text.Begin + prefix.size(), line.Text.End});
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> Definitions::Defined(std::string_view section, std::string_view key) const {
    std::optional<std::string_view> value = Value(section, key);
    if (value == NotFound) return std::nullopt;
    return value;
}

std::optional<std::string_view> Definitions::ObjectName(std::string_view tile1,
                                                        std::string_view tile2) const {
    return Defined(tile2, tile1);
}
std::optional<std::string_view> Definitions::ObjectName(std::int32_t tile1, std::int32_t tile2) const {
    return ObjectName(DecimalText(tile1), DecimalText(tile2));
}
std::optional<std::string_view> Definitions::ObjectDescription(std::string_view tile1,
                                                               std::string_view tile2) const {
    return Defined(tile2, std::string(tile1) + "desc");
}
std::optional<std::string_view> Definitions::ObjectDescription(std::int32_t tile1, std::int32_t tile2) const {
    return ObjectDescription(DecimalText(tile1), DecimalText(tile2));
}
std::optional<std::filesystem::path> Definitions::ObjectPicture(std::string_view tile1,
                                                                std::string_view tile2) const {
    const std::optional<std::string_view> value = Defined(tile2, std::string(tile1) + "pic");
    return value ? PreviewPath(Folder(), *value) : std::nullopt;
}
std::optional<std::filesystem::path> Definitions::ObjectPicture(std::int32_t tile1,
                                                                std::int32_t tile2) const {
    return ObjectPicture(DecimalText(tile1), DecimalText(tile2));
}

Colour Definitions::ObjectColour(std::uint8_t tile1, std::uint8_t tile2, Colour backgroundColour) const {
    const std::string section = DecimalText(tile2);
    std::optional<std::string_view> value = Defined(section, DecimalText(tile1) + "colour");
    if (!value) value = Defined(section, "sectcolour");
    if (!value) return Palette16[15];
    const double number = NumberFromText(*value);
    if (number == 15.0) return backgroundColour;
    const double entry = RoundHalfEven(number);
    // The palette has 16 entries; anything else is drawn white like an object without colour.
    if (!std::isfinite(entry) || entry < 0.0 || entry > 15.0) return Palette16[15];
    return Palette16[static_cast<std::size_t>(entry)];
}

std::optional<std::string_view> Definitions::SpriteName(std::string_view type) const {
    return Defined(SpritesSection, type);
}
std::optional<std::string_view> Definitions::SpriteName(std::int32_t type) const {
    return SpriteName(DecimalText(type));
}
std::optional<std::string_view> Definitions::SpriteDescription(std::string_view type) const {
    return Defined(SpritesSection, std::string(type) + "desc");
}
std::optional<std::string_view> Definitions::SpriteDescription(std::int32_t type) const {
    return SpriteDescription(DecimalText(type));
}
std::optional<std::filesystem::path> Definitions::SpritePicture(std::string_view type) const {
    const std::optional<std::string_view> value = Defined(SpritesSection, std::string(type) + "pic");
    return value ? PreviewPath(Folder(), *value) : std::nullopt;
}
std::optional<std::filesystem::path> Definitions::SpritePicture(std::int32_t type) const {
    return SpritePicture(DecimalText(type));
}

Colour LookUpObjectColour(const Definitions& defs, std::uint8_t tile1, std::uint8_t tile2,
                          Colour backgroundColour) {
    return defs.ObjectColour(tile1, tile2, backgroundColour);
}

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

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

void Definitions::ScanEntries() {
    ObjectEntries.emplace();
    SpriteEntries.emplace();
    std::string sectionName;
    std::optional<std::int16_t> sectionNumber = 0;
    bool isFieldSection = false;
    const std::string_view text = Content;
    ForEachLine(text, [&](std::size_t begin, std::size_t end) {
        const std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.front() == '[') {
            isFieldSection = FieldsSectionType(LowerAscii(line)).has_value();
            sectionName = line.size() >= 2 ? std::string(line.substr(1, line.size() - 2)) : std::string();
            sectionNumber = WholeInt16(NumberFromText(sectionName));
            return;
        }
        if (isFieldSection || line.empty() || line.front() == ';') return;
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
        if (sectionName == SpritesSection) {
            SpriteEntries->push_back(std::move(entry));
        } else if (sectionNumber) {
            entry.Tile2 = *sectionNumber;
            ObjectEntries->push_back(std::move(entry));
        }
    });
}

void Definitions::ScanSpriteFields() {
    std::vector<std::pair<std::size_t, std::string>> faults;  // line, fault
    std::unordered_map<std::int32_t, std::vector<SpriteField>> fields;
    std::vector<std::int32_t> refused;
    std::optional<std::int32_t> type;  // the field section the line is in
    std::size_t lineNumber = 0;
    const std::string_view text = Content;
    ForEachLine(text, [&](std::size_t begin, std::size_t end) {
        ++lineNumber;
        const std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.front() == ';') return;
        if (line.find('[') != std::string_view::npos) {
            // As for the lookup: a header opens a section, any other line with "[" closes it.
            const std::string lower = LowerAscii(line);
            type = lower.size() >= 2 && lower.front() == '[' && lower.back() == ']' ? FieldsSectionType(lower)
                                                                                    : std::nullopt;
            if (type == -1) {
                faults.emplace_back(lineNumber, Quoted(line) + " names no sprite type (0 to 65535)");
                type.reset();
            }
            return;
        }
        const std::size_t equals = line.find('=');
        if (!type || equals == std::string_view::npos) return;
        std::variant<SpriteField, std::string> parsed = ParseSpriteField(line.substr(equals + 1));
        if (auto* fault = std::get_if<std::string>(&parsed)) {
            faults.emplace_back(lineNumber, std::move(*fault));
            refused.push_back(*type);
            return;
        }
        SpriteField& field = std::get<SpriteField>(parsed);
        field.Line = lineNumber;
        std::vector<SpriteField>& typeFields = fields[*type];
        for (const SpriteField& earlier : typeFields) {
            if (SpriteFieldsClash(earlier, field)) {
                faults.emplace_back(lineNumber, "the bits of " + Quoted(field.Name) + " overlap those of " +
                                                    Quoted(earlier.Name) + " (line " +
                                                    std::to_string(earlier.Line) + ")");
                refused.push_back(*type);
                break;
            }
        }
        typeFields.push_back(std::move(field));
    });
    for (const std::int32_t bad : refused) fields.erase(bad);
    FieldsByType = std::move(fields);
    std::stable_sort(faults.begin(), faults.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [line, fault] : faults) {
        FileProblems.push_back(FilePath.string() + ", line " + std::to_string(line) + ": " + fault);
    }
}

const std::vector<SpriteField>& Definitions::SpriteFields(std::int32_t type) const {
    static const std::vector<SpriteField> none;
    const auto found = FieldsByType.find(type);
    return found == FieldsByType.end() ? none : found->second;
}

std::optional<std::vector<DefinitionEntry>> ScanDefinitionEntries(const std::filesystem::path& file,
                                                                  DefinitionMode mode) {
    return Definitions::Load(file, MissingFile::Leave).Entries(mode);
}

}  // namespace tessary
