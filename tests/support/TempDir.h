// A fresh temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace tessary::testing {

// Claims a uniquely named directory on construction and owns it until destruction, handing out
// paths below it that the caller creates.
class TempDir {
public:
    TempDir() {
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            Root = base / ("tessary-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
            // False means the name already exists, so another is tried; other failures throw.
            if (std::filesystem::create_directory(Root)) break;
        }
    }
    ~TempDir() {
        std::error_code ignored;
        // Without owner rights on the folder, its entries could not be deleted; rights inside
        // subfolders are not restored.
        std::filesystem::permissions(Root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(Root, ignored);
    }
    // A copy would delete the same folder twice, the first time while the other object still uses
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return Root; }
    std::filesystem::path operator/(const std::string& name) const { return Root / name; }

private:
    std::filesystem::path Root;
};

}  // namespace tessary::testing
