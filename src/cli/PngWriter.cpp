// PNG output: 8-bit RGB rows with the Up filter, compressed by zlib a strip of rows at a time on a
// few threads. Each strip is a deflate stream of its own that ends on a byte boundary without
// ending the whole (as a flush leaves it), so the strips joined in order are the one zlib stream
// PNG wants, and its Adler-32 is combined from theirs: the file is the same whatever the number of
// threads. The file is put together in memory and then written through a temporary file, so that
// a full disk never leaves a truncated picture.
#include "cli/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliCommon.h"

namespace tessary::cli {

namespace {

// Threads that encode strips at once, the calling one among them.
constexpr unsigned MaxThreads = 4;
// Bytes of the zlib stream per IDAT chunk.
constexpr std::size_t IdatChunkSize = 1 << 20;
// Input handed to deflate per call, below zlib's 32-bit counts.
constexpr std::size_t DeflatePiece = 1 << 30;

constexpr std::uint8_t UpFilter = 2;

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: its length, type, data and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian32(out, static_cast<std::uint32_t>(crc32_z(0, out.data() + typeAt, out.size() - typeAt)));
}

// The picture's rows, handed to the strip encoders, which may ask from several threads at once,
// each with a canvas of its own.
class PictureRows {
public:
    virtual ~PictureRows() = default;
    // Makes rows top - 1 (when top > 0) up to top + count - 1 of the picture readable by Row.
    virtual void Prepare(std::int32_t top, std::int32_t count, Canvas& strip) const = 0;
    // Row y of the picture (0x00BBGGRR pixels), one of those Prepare made readable.
    virtual const Colour* Row(std::int32_t y, const Canvas& strip) const = 0;
};

class CanvasRows final : public PictureRows {
public:
    explicit CanvasRows(const Canvas& canvas) : canvas_(canvas) {}
    void Prepare(std::int32_t, std::int32_t, Canvas&) const override {}
    const Colour* Row(std::int32_t y, const Canvas&) const override {
        return canvas_.Pixels().data() +
               static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas_.Width());
    }

private:
    const Canvas& canvas_;
};

// Draws the strip's rows, and the row above them, which the Up filter of the strip's first row
// subtracts, into the encoder's canvas.
class DrawnRows final : public PictureRows {
public:
    DrawnRows(std::int32_t width, std::int64_t originX, std::int64_t originY, const DrawStrip& draw)
        : width_(width), originX_(originX), originY_(originY), draw_(draw) {}
    void Prepare(std::int32_t top, std::int32_t count, Canvas& strip) const override {
        const std::int32_t first = top > 0 ? top - 1 : 0;
        strip.Reset(width_, top + count - first, originX_, originY_ + first);
        draw_(strip);
    }
    const Colour* Row(std::int32_t y, const Canvas& strip) const override {
        const auto row = static_cast<std::size_t>(originY_ + y - strip.OriginY());
        return strip.Pixels().data() + row * static_cast<std::size_t>(width_);
    }

private:
    std::int32_t width_;
    std::int64_t originX_, originY_;
    const DrawStrip& draw_;
};

// One row of 0x00BBGGRR pixels as R, G, B bytes into `rgb`, which has room for one byte more than
// the row's. On a little-endian machine a pixel's four bytes in memory are R, G, B and 0, so each
// is stored whole and the next pixel's store covers the 0: one store per pixel instead of three.
void ToRgb(const Colour* source, std::size_t width, std::uint8_t* rgb) {
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t x = 0; x < width; ++x) std::memcpy(rgb + 3 * x, source + x, sizeof(Colour));
    } else {
        for (std::size_t x = 0; x < width; ++x) {
            rgb[3 * x] = RedOf(source[x]);
            rgb[3 * x + 1] = GreenOf(source[x]);
            rgb[3 * x + 2] = BlueOf(source[x]);
        }
    }
}

// What one thread needs to encode strips; kept from strip to strip.
class StripEncoder {
public:
    explicit StripEncoder(std::size_t width) : width_(width), above_(3 * width + 1), row_(3 * width + 1) {
        // Deflate's run-length strategy packs the flat runs of the view's pictures, which the Up
        // filter turns into zeros wherever a row repeats the one above, almost as well as its full
        // search at a third of the time; raw deflate, since the strips share one zlib wrapper.
        ready_ = deflateInit2(&stream_, 1, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK;
    }
    ~StripEncoder() {
        if (ready_) deflateEnd(&stream_);
    }
    StripEncoder(const StripEncoder&) = delete;
    StripEncoder& operator=(const StripEncoder&) = delete;

    bool Ready() const { return ready_; }

    // Filters and compresses rows top to top + count - 1 into `out`, ending the deflate stream
    // when `isLast`; returns the Adler-32 of the filtered bytes, false in `ok` when zlib failed.
    uLong Encode(const PictureRows& rows, std::int32_t top, std::int32_t count, bool isLast,
                 std::vector<std::uint8_t>& out, bool& ok) {
        rows.Prepare(top, count, strip_);
        const std::size_t rowBytes = 3 * width_ + 1;
        filtered_.resize(rowBytes * static_cast<std::size_t>(count));
        if (top > 0) {
            ToRgb(rows.Row(top - 1, strip_), width_, above_.data());
        } else {
            std::fill(above_.begin(), above_.end(), 0);
        }
        for (std::int32_t r = 0; r < count; ++r) {
            ToRgb(rows.Row(top + r, strip_), width_, row_.data());
            std::uint8_t* line = filtered_.data() + rowBytes * static_cast<std::size_t>(r);
            line[0] = UpFilter;
            for (std::size_t i = 0; i + 1 < rowBytes; ++i)
                line[i + 1] = static_cast<std::uint8_t>(row_[i] - above_[i]);
            std::swap(row_, above_);
        }
        const uLong adler = adler32_z(adler32_z(0, nullptr, 0), filtered_.data(), filtered_.size());
        ok = Compress(isLast, out);
        return adler;
    }

private:
    bool Compress(bool isLast, std::vector<std::uint8_t>& out) {
        out.clear();
        if (deflateReset(&stream_) != Z_OK) return false;
        std::size_t fed = 0;
        std::array<std::uint8_t, 64 * 1024> buffer{};
        for (;;) {
            const std::size_t piece = std::min(DeflatePiece, filtered_.size() - fed);
            stream_.next_in = filtered_.data() + fed;
            stream_.avail_in = static_cast<uInt>(piece);
            const bool lastPiece = fed + piece == filtered_.size();
            const int flush = !lastPiece ? Z_NO_FLUSH : isLast ? Z_FINISH : Z_SYNC_FLUSH;
            int result = Z_OK;
            do {
                stream_.next_out = buffer.data();
                stream_.avail_out = static_cast<uInt>(buffer.size());
                result = deflate(&stream_, flush);
                if (result == Z_STREAM_ERROR) return false;
                out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - stream_.avail_out));
            } while (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
            fed += piece;
            if (lastPiece) return true;
        }
    }

    std::size_t width_;
    z_stream stream_{};
    bool ready_ = false;
    Canvas strip_;
    std::vector<std::uint8_t> above_, row_, filtered_;
};

// Encodes the width × height picture into a PNG file's bytes; the strips of stripRows rows are
// taken by the threads in turn. What a strip's drawing throws passes through once every thread
// has stopped.
std::vector<std::uint8_t> EncodePng(std::int32_t width, std::int32_t height, const PictureRows& rows,
                                    std::int32_t stripRows, const std::string& name) {
    const auto stripCount =
        static_cast<std::size_t>((static_cast<std::int64_t>(height) + stripRows - 1) / stripRows);
    std::vector<std::vector<std::uint8_t>> compressed(stripCount);
    std::vector<uLong> adlers(stripCount);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    bool zlibFailed = false;
    std::exception_ptr thrown;
    std::mutex failure;  // guards zlibFailed and thrown

    const auto work = [&] {
        try {
            StripEncoder encoder(static_cast<std::size_t>(width));
            if (!encoder.Ready()) {
                const std::lock_guard lock(failure);
                zlibFailed = true;
                failed = true;
                return;
            }
            for (std::size_t s = next++; s < stripCount && !failed; s = next++) {
                const auto top = static_cast<std::int32_t>(s) * stripRows;
                const std::int32_t count = std::min(stripRows, height - top);
                bool ok = true;
                adlers[s] = encoder.Encode(rows, top, count, s + 1 == stripCount, compressed[s], ok);
                if (!ok) {
                    const std::lock_guard lock(failure);
                    zlibFailed = true;
                    failed = true;
                }
            }
        } catch (...) {
            const std::lock_guard lock(failure);
            if (!thrown) thrown = std::current_exception();
            failed = true;
        }
    };
    const unsigned threads = std::clamp<unsigned>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), stripCount), 1, MaxThreads);
    {
        std::vector<std::jthread> helpers;
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
        work();
    }
    if (thrown) std::rethrow_exception(thrown);
    if (zlibFailed) throw CliError(name + " could not be written: zlib ran out of memory");

    // The zlib stream: its header (deflate with a 32 KiB window, the fastest level), the strips,
    // and the Adler-32 of all filtered bytes.
    std::vector<std::uint8_t> stream = {0x78, 0x01};
    uLong adler = adlers[0];
    const auto rowBytes = static_cast<z_off_t>(3 * static_cast<std::int64_t>(width) + 1);
    for (std::size_t s = 0; s < stripCount; ++s) {
        stream.insert(stream.end(), compressed[s].begin(), compressed[s].end());
        compressed[s] = {};
        if (s > 0) {
            const std::int32_t count = std::min(stripRows, height - static_cast<std::int32_t>(s) * stripRows);
            adler = adler32_combine(adler, adlers[s], rowBytes * count);
        }
    }
    PutBigEndian32(stream, static_cast<std::uint32_t>(adler));

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian32(header, static_cast<std::uint32_t>(width));
    PutBigEndian32(header, static_cast<std::uint32_t>(height));
    // 8 bits per sample, RGB, deflate, adaptive filtering (each row names its filter), no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    png.reserve(stream.size() + stream.size() / IdatChunkSize * 12 + 64);
    PutChunk(png, "IHDR", header);
    for (std::size_t at = 0; at < stream.size(); at += IdatChunkSize) {
        PutChunk(png, "IDAT", std::span(stream).subspan(at, std::min(IdatChunkSize, stream.size() - at)));
    }
    PutChunk(png, "IEND", {});
    return png;
}

std::string FileName(const std::string& path) {
    return "The file \"" + path + "\"";
}

}  // namespace

void WritePng(const Canvas& canvas, const std::string& path) {
    const std::string name = FileName(path);
    if (canvas.Width() == 0 || canvas.Height() == 0) throw CliError(name + " would hold an empty picture");
    const CanvasRows rows(canvas);
    WriteOutputFile(path, EncodePng(canvas.Width(), canvas.Height(), rows, PngStripRows, name));
}

void WritePngInStrips(std::int32_t width, std::int32_t height, std::int64_t originX, std::int64_t originY,
                      const DrawStrip& draw, const std::string& path, std::int32_t stripRows) {
    const std::string name = FileName(path);
    if (width <= 0 || height <= 0) throw CliError(name + " would hold an empty picture");
    const DrawnRows rows(width, originX, originY, draw);
    WriteOutputFile(path, EncodePng(width, height, rows, std::max(stripRows, 1), name));
}

}  // namespace tessary::cli
