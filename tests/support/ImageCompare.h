// Reading back what the windows paint: a grabbed picture's colours as the core spells them, and
// the comparison of a widget's painted pixels with a core canvas.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <sstream>

#include "core/gfx/Canvas.h"

namespace tessary::testing {

// A 0x00BBGGRR colour read from a grabbed picture.
inline Colour ColourOf(const QImage& image, int x, int y) {
    const QRgb pixel = image.pixel(x, y);
    return Rgb(static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
               static_cast<std::uint8_t>(qBlue(pixel)));
}

// Every pixel of `image` equals the canvas's pixel at the same place; the sizes agree. Reports the
// number of differing pixels and the first of them.
inline ::testing::AssertionResult ImageLike(const QImage& image, const Canvas& expected) {
    if (image.width() != expected.Width() || image.height() != expected.Height()) {
        return ::testing::AssertionFailure()
               << "picture is " << image.width() << " x " << image.height() << ", expected "
               << expected.Width() << " x " << expected.Height();
    }
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Colour got = ColourOf(image, x, y);
            const Colour want = expected.Pixel(expected.OriginX() + x, expected.OriginY() + y);
            if (got == want) continue;
            if (differing++ == 0)
                first << "first at (" << x << ", " << y << "): 0x" << std::hex << got << " instead of 0x"
                      << want;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ; " << first.str();
}

// Every pixel of `widget` as it paints itself equals the canvas's pixel at the same place; the
// sizes agree.
inline ::testing::AssertionResult PaintsLike(QWidget* widget, const Canvas& expected) {
    return ImageLike(widget->grab().toImage(), expected);
}

}  // namespace tessary::testing
