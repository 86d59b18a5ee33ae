// What the two patch windows share: reading a whole file, a CRC-32 as the windows show it, the
// test whether two names are one file, and the busy cursor over long work.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "gui/widgets/FilePaths.h"

class QWidget;

namespace tessary::dialogs {

// A file that cannot be read; what() is the reason ("No such file or directory").
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole file at `path`. Throws FileReadError.
std::vector<std::uint8_t> ReadWholeFile(const QString& path);

// "1A2B3C4D": eight upper-case hexadecimal digits.
QString CrcText(std::uint32_t crc);

using widgets::ToPath;
using widgets::ToQString;

// Whether `a` and `b` name the same file (through links too); names that do not exist compare
// by their absolute, cleaned forms.
bool IsSameFile(const QString& a, const QString& b);

// A patch window's first place: wide enough for a path of about 60 characters where the screen
// has the room, centred over the window it belongs to.
void PlaceFirst(QWidget& window);

// The wait cursor while it lives.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace tessary::dialogs
