// The sample ROM and its definitions file: a small DS image of our own content with a few level
// areas laid out like little playable levels, and the objdef.ini that names and colours them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::tools {

inline constexpr std::string_view SampleRomFileName = "sample.nds";

struct SampleFiles {
    std::vector<std::uint8_t> RomImage;  // the .nds image
    std::string DefinitionsText;         // objdef.ini, CR LF line ends
};

// The object file names of the sample's level areas, in the order the ROM lists them.
std::vector<std::string> SampleLevelFileNames();

// Builds the sample; the same bytes on every call and every machine.
SampleFiles BuildSample();

// Writes `folder`/sample.nds, `folder`/objdef.ini and the preview pictures its "pic" values name,
// PNG files in `folder`/previews, creating the folders when they are missing.
// Throws std::runtime_error (or std::filesystem::filesystem_error) when a file cannot be written.
void WriteSample(const std::filesystem::path& folder);

}  // namespace tessary::tools
