// Byte and number codecs: little-endian fields, hexadecimal and decimal text, lenient numbers.
#include "core/rom/Codecs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tessary {

std::uint32_t BytesToLong(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != 4) return 0;
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::int32_t BytesToInt(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return 0;
    return static_cast<std::int32_t>(bytes[0]) + static_cast<std::int32_t>(bytes[1]) * 256;
}

std::array<std::uint8_t, 2> IntToBytes(std::int32_t value) {
    if (value < 0 || value > 65535) {
        throw std::out_of_range("the value " + std::to_string(value) +
                                " does not fit into two bytes (0 to 65535)");
    }
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}

std::string ZeroPadHex(std::int32_t value, int width) {
    if (width <= 0) return {};
    static constexpr char Digits[] = "0123456789ABCDEF";
    auto bits = static_cast<std::uint32_t>(value);
    std::string hex;
    do {
        hex.insert(hex.begin(), Digits[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    const auto wanted = static_cast<std::size_t>(width);
    if (hex.size() >= wanted) return hex.substr(hex.size() - wanted);
    return std::string(wanted - hex.size(), '0') + hex;
}

bool IsBitSet(std::int32_t value, int bit) {
    if (bit < 0 || bit > 31) return false;
    return ((static_cast<std::uint32_t>(value) >> bit) & 1U) != 0;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

// The power of ten of the first non-zero digit of an unsigned decimal number (digits, an
// optional point and digits, an optional exponent): 0 for "5", -3 for "0.00125", 2 for "0.5e3".
// A number without a non-zero digit gives 0. Exponents saturate far beyond any double's range.
std::int64_t DecimalMagnitude(std::string_view number) {
    constexpr std::int64_t Saturation = 1'000'000'000;
    const std::size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
    const std::string_view mantissa = number.substr(0, exponentAt);
    const std::size_t pointAt = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t firstNonZero = mantissa.find_first_of("123456789");
    if (firstNonZero == std::string_view::npos) return 0;
    // Digits between the first non-zero one and the point, counted from the point.
    std::int64_t magnitude = firstNonZero < pointAt ? static_cast<std::int64_t>(pointAt - firstNonZero) - 1
                                                    : -static_cast<std::int64_t>(firstNonZero - pointAt);
    std::int64_t exponent = 0;
    bool isNegative = false;
    for (std::size_t i = exponentAt + 1; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '-' || c == '+') {
            isNegative = c == '-';
        } else if (IsDigit(c)) {
            exponent = std::min(exponent * 10 + (c - '0'), Saturation);
        }
    }
    magnitude += isNegative ? -exponent : exponent;
    return magnitude;
}

}  // namespace

double NumberFromText(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);
    }

    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        double value = 0;
        for (std::size_t i = 2; i < s.size(); ++i) {
            const int d = DigitValue(s[i], base);
            if (d < 0) break;
            value = value * base + d;
        }
        return value;
    }

    // Longest prefix of the form [+-] digits [. digits] [(E|e) [+-] digits]. Digits may be
    // missing on one side of the point (".5" and "5." are numbers), so that the decimal text
    // this program writes always reads back as the same number.
    std::size_t i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t mantissaStart = i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        std::size_t fraction = 0;
        while (j < s.size() && IsDigit(s[j])) ++j, ++fraction;
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0) return 0;
    std::size_t end = i;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const std::size_t expDigitsStart = j;
        while (j < s.size() && IsDigit(s[j])) ++j;
        if (j > expDigitsStart) end = j;
    }

    std::string number = s.substr(mantissaStart, end - mantissaStart);
    if (number.front() == '.') number.insert(number.begin(), '0');
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: too large saturates like a numeric overflow would,
        // too small is zero. Which of the two is told by the power of ten of the first non-zero
        // digit, since the mantissa alone ("0.000...01") can make a number tiny.
        value = DecimalMagnitude(number) < 0 ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5) return floor;
    if (diff > 0.5) return floor + 1.0;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::string DecimalText(std::int64_t value) {
    return std::to_string(value);
}

std::string GroupedDecimalText(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(',');
        text.push_back(digits[i]);
    }
    return text;
}

std::string DecimalText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return DecimalText(static_cast<std::int64_t>(value));
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    if (text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0)
        text.erase(1, 1);
    return text;
}

}  // namespace tessary
