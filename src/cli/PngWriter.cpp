// PNG output through libpng, encoded into memory and then written through a temporary file, so
// that a full disk never leaves a truncated picture. libpng reports errors by longjmp, so the part
// that runs under setjmp holds no object with a destructor; everything it needs is made before it,
// and the libpng structures belong to an owner in the caller's frame.
#include "cli/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "cli/CliCommon.h"

namespace tessary::cli {

namespace {

// Where libpng's error text goes, for the message of the CliError.
struct PngErrorText {
    char Text[200] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
    std::snprintf(error->Text, sizeof error->Text, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {
    // Warnings are about optional chunks this writer never uses.
}

// The encoded bytes grow in this buffer; a failed allocation is reported through libpng's error,
// raised once the exception is over so that the jump leaves no exception half handled.
void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bool full = false;
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full) png_error(png, "out of memory");
}

void OnPngFlush(png_structp) {}

// The picture's rows as 0x00BBGGRR pixels, asked for from the top down, each once. A row stays
// valid until the next is asked for; Row may throw.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual const Colour* Row(std::uint32_t y) = 0;
};

class CanvasRows final : public RowSource {
public:
    explicit CanvasRows(const Canvas& canvas) : canvas_(canvas) {}
    const Colour* Row(std::uint32_t y) override {
        return canvas_.Pixels().data() +
               static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas_.Width());
    }

private:
    const Canvas& canvas_;
};

// Draws the next strip whenever a row below the current one is asked for.
class StripRows final : public RowSource {
public:
    StripRows(std::int32_t width, std::int32_t height, std::int64_t originX, std::int64_t originY,
              const DrawStrip& draw, std::int32_t stripRows)
        : height_(height), originX_(originX), originY_(originY), stripRows_(stripRows), draw_(draw) {
        strip_.Reset(width, std::min(stripRows, height), originX, originY);
    }
    const Colour* Row(std::uint32_t y) override {
        const auto row = static_cast<std::int32_t>(y);
        if (!drawn_ || row < top_ || row >= top_ + strip_.Height()) {
            top_ = row - row % stripRows_;
            strip_.Reset(strip_.Width(), std::min(stripRows_, height_ - top_), originX_, originY_ + top_);
            draw_(strip_);
            drawn_ = true;
        }
        return strip_.Pixels().data() +
               static_cast<std::size_t>(row - top_) * static_cast<std::size_t>(strip_.Width());
    }

private:
    std::int32_t height_;
    std::int64_t originX_, originY_;
    std::int32_t stripRows_;
    const DrawStrip& draw_;
    Canvas strip_;
    std::int32_t top_ = 0;  // the picture row the strip begins at, once drawn
    bool drawn_ = false;
};

// The libpng structures of one encoding, destroyed however the encoding ends.
struct PngWriteHandles {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    PngWriteHandles() = default;
    PngWriteHandles(const PngWriteHandles&) = delete;
    PngWriteHandles& operator=(const PngWriteHandles&) = delete;
    ~PngWriteHandles() {
        if (Png != nullptr) png_destroy_write_struct(&Png, Info != nullptr ? &Info : nullptr);
    }
};

// One row of 0x00BBGGRR pixels as R, G, B bytes into `row`, which has room for one byte more than
// the row's. On a little-endian machine a pixel's four bytes in memory are R, G, B and 0, so each is
// stored whole and the next pixel's store covers the 0: one store per pixel instead of three.
void ToRgb(const Colour* source, png_uint_32 width, png_bytep row) {
    if constexpr (std::endian::native == std::endian::little) {
        for (png_uint_32 x = 0; x < width; ++x) std::memcpy(row + 3 * x, source + x, sizeof(Colour));
    } else {
        for (png_uint_32 x = 0; x < width; ++x) {
            row[3 * x] = RedOf(source[x]);
            row[3 * x + 1] = GreenOf(source[x]);
            row[3 * x + 2] = BlueOf(source[x]);
        }
    }
}

// Encodes the width × height picture into `out`; false with `error` filled when libpng failed.
// `row` holds room for one row of RGB bytes and one byte more.
bool WriteRows(PngWriteHandles& handles, std::vector<std::uint8_t>& out, png_uint_32 width,
               png_uint_32 height, RowSource& rows, png_bytep row, PngErrorText& error) {
    handles.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    if (handles.Png != nullptr) handles.Info = png_create_info_struct(handles.Png);
    if (handles.Png == nullptr || handles.Info == nullptr) {
        std::snprintf(error.Text, sizeof error.Text, "out of memory");
        return false;
    }
    png_structp png = handles.Png;
    png_infop info = handles.Info;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, OnPngWrite, OnPngFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The view's pictures are flat runs of few colours whose rows often repeat the row above. The
    // Up filter turns a repeated row into zeros, and deflate's run-length strategy packs runs of
    // one byte almost as well as its full search, at a third of the time (a 16x view is 200 MB
    // of RGB bytes). Choosing a filter per row would double the time again.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y) {
        ToRgb(rows.Row(y), width, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

void Encode(png_uint_32 width, png_uint_32 height, RowSource& rows, const std::string& path) {
    const std::string name = "The file \"" + path + "\"";
    if (width == 0 || height == 0) throw CliError(name + " would hold an empty picture");
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3 + 1);
    std::vector<std::uint8_t> encoded;
    PngErrorText error;
    {
        PngWriteHandles handles;
        if (!WriteRows(handles, encoded, width, height, rows, row.data(), error)) {
            throw CliError(name + " could not be written: " + error.Text);
        }
    }
    WriteOutputFile(path, encoded);
}

}  // namespace

void WritePng(const Canvas& canvas, const std::string& path) {
    CanvasRows rows(canvas);
    Encode(static_cast<png_uint_32>(canvas.Width()), static_cast<png_uint_32>(canvas.Height()), rows, path);
}

void WritePngInStrips(std::int32_t width, std::int32_t height, std::int64_t originX, std::int64_t originY,
                      const DrawStrip& draw, const std::string& path, std::int32_t stripRows) {
    if (width <= 0 || height <= 0) {
        throw CliError("The file \"" + path + "\" would hold an empty picture");
    }
    StripRows rows(width, height, originX, originY, draw, std::max(stripRows, 1));
    Encode(static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), rows, path);
}

}  // namespace tessary::cli
