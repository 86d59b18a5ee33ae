// The LZ77 encoder: at each position the longest match that the hash chains of three-byte prefixes
// find in the 4,096-byte window, or a literal where no match of three bytes is found.
#include "lz77/Lz77Encoder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tessary::tools {

namespace {

constexpr std::size_t MinMatch = 3;
constexpr std::size_t MaxMatch = 18;
constexpr std::size_t WindowSize = 4096;
constexpr std::size_t HashBits = 15;
// How many earlier positions one search looks at. Bounds the time on inputs where many positions
// share a prefix but few go on matching; the window itself is 4096 positions.
constexpr int MaxChainSteps = 1024;
constexpr std::int32_t NoPosition = -1;

std::size_t HashAt(std::span<const std::uint8_t> data, std::size_t pos) {
    const std::uint32_t key = data[pos] | (data[pos + 1] << 8) | (data[pos + 2] << 16);
    return (key * 2654435761U) >> (32 - HashBits);
}

class MatchFinder {
public:
    explicit MatchFinder(std::span<const std::uint8_t> data)
        : data_(data), head_(std::size_t{1} << HashBits, NoPosition), previous_(data.size(), NoPosition) {}

    // Records `pos` as a match source for the positions after it.
    void Insert(std::size_t pos) {
        if (pos + MinMatch > data_.size()) return;
        const std::size_t hash = HashAt(data_, pos);
        previous_[pos] = head_[hash];
        head_[hash] = static_cast<std::int32_t>(pos);
    }

    struct Match {
        std::size_t Length = 0, Distance = 0;
    };

    // The longest match for the bytes at `pos` among the inserted positions of the window; the
    // nearest one of equal length, since any distance costs the same two bytes.
    Match Find(std::size_t pos) const {
        Match best;
        if (pos + MinMatch > data_.size()) return best;
        const std::size_t limit = std::min(MaxMatch, data_.size() - pos);
        std::int32_t candidate = head_[HashAt(data_, pos)];
        for (int steps = 0; candidate != NoPosition && steps < MaxChainSteps; ++steps) {
            const auto from = static_cast<std::size_t>(candidate);
            if (pos - from > WindowSize) break;
            std::size_t length = 0;
            // A source may run into the bytes being encoded: the decoder copies one byte at a time.
            while (length < limit && data_[from + length] == data_[pos + length]) ++length;
            if (length > best.Length) {
                best = {length, pos - from};
                if (length == limit) break;
            }
            candidate = previous_[from];
        }
        if (best.Length < MinMatch) best = {};
        return best;
    }

private:
    std::span<const std::uint8_t> data_;
    std::vector<std::int32_t> head_;      // the latest position of each hash
    std::vector<std::int32_t> previous_;  // the position before each one with the same hash
};

}  // namespace

std::vector<std::uint8_t> CompressLZ77(std::span<const std::uint8_t> data) {
    if (data.size() > MaxLz77InputSize) {
        throw std::invalid_argument("LZ77 input of " + std::to_string(data.size()) +
                                    " bytes is too large: the stream's size field holds at most " +
                                    std::to_string(MaxLz77InputSize) + " bytes");
    }
    const std::size_t size = data.size();
    std::vector<std::uint8_t> out = {0x10, static_cast<std::uint8_t>(size & 0xFF),
                                     static_cast<std::uint8_t>((size >> 8) & 0xFF),
                                     static_cast<std::uint8_t>((size >> 16) & 0xFF)};
    out.reserve(4 + size + size / 8 + 1);

    MatchFinder finder(data);
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t flagAt = out.size();
        out.push_back(0);
        for (int bit = 7; bit >= 0 && pos < size; --bit) {
            const MatchFinder::Match match = finder.Find(pos);
            if (match.Length == 0) {
                out.push_back(data[pos]);
                finder.Insert(pos);
                ++pos;
                continue;
            }
            out[flagAt] = static_cast<std::uint8_t>(out[flagAt] | (1 << bit));
            const std::size_t token = ((match.Length - MinMatch) << 12) | (match.Distance - 1);
            out.push_back(static_cast<std::uint8_t>(token >> 8));
            out.push_back(static_cast<std::uint8_t>(token & 0xFF));
            for (std::size_t n = 0; n < match.Length; ++n) finder.Insert(pos + n);
            pos += match.Length;
        }
    }
    return out;
}

}  // namespace tessary::tools
