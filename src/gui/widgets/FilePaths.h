// File names between Qt's strings and the core's paths, in the encoding the system's file names
// use (so that a name that is no valid UTF-8 survives the round trip).
#pragma once

#include <QString>
#include <filesystem>

namespace tessary::widgets {

std::filesystem::path ToPath(const QString& path);
QString ToQString(const std::filesystem::path& path);

}  // namespace tessary::widgets
