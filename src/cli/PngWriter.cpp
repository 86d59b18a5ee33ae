// PNG output through libpng, encoded into memory and then written through a temporary file, so
// that a full disk never leaves a truncated picture. libpng reports errors by longjmp, so the part
// that runs under setjmp holds no object with a destructor; everything it needs is made before it.
#include "cli/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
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

// The encoded bytes grow in this buffer; a failed allocation is reported through libpng's error.
void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void OnPngFlush(png_structp) {}

// Encodes the image into `out`; false with `error` filled when libpng failed. `row` holds room
// for one row of RGB bytes.
bool WriteRows(std::vector<std::uint8_t>& out, const Canvas& canvas, png_bytep row, PngErrorText& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    if (png == nullptr) {
        std::snprintf(error.Text, sizeof error.Text, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(error.Text, sizeof error.Text, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, OnPngWrite, OnPngFlush);
    const auto width = static_cast<png_uint_32>(canvas.Width());
    const auto height = static_cast<png_uint_32>(canvas.Height());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The view's pictures are flat runs of few colours, which deflate compresses as well without
    // row filters; choosing a filter per row would take half of the time of a 16× view.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    const Colour* pixels = canvas.Pixels().data();
    for (png_uint_32 y = 0; y < height; ++y) {
        const Colour* source = pixels + static_cast<std::size_t>(y) * width;
        for (png_uint_32 x = 0; x < width; ++x) {
            row[3 * x] = RedOf(source[x]);
            row[3 * x + 1] = GreenOf(source[x]);
            row[3 * x + 2] = BlueOf(source[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void WritePng(const Canvas& canvas, const std::string& path) {
    const std::string name = "The file \"" + path + "\"";
    if (canvas.Width() == 0 || canvas.Height() == 0) throw CliError(name + " would hold an empty picture");
    std::vector<png_byte> row(static_cast<std::size_t>(canvas.Width()) * 3);
    std::vector<std::uint8_t> encoded;
    PngErrorText error;
    if (!WriteRows(encoded, canvas, row.data(), error)) {
        throw CliError(name + " could not be written: " + error.Text);
    }
    WriteOutputFile(path, encoded);
}

}  // namespace tessary::cli
