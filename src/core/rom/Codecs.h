// Byte and number codecs shared by every part that touches binary data or numeric text:
// little-endian decoding and encoding, hexadecimal and decimal text, and the lenient number reader.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessary {

// Little-endian unsigned 32-bit value of exactly four bytes; any other length gives 0.
std::uint32_t BytesToLong(std::span<const std::uint8_t> bytes);

// b[0] + b[1] * 256 (0..65535, never negative); bytes beyond the first two are ignored.
// Fewer than two bytes give 0.
std::int32_t BytesToInt(std::span<const std::uint8_t> bytes);

// The little-endian 16-bit form of a value 0..65535, low byte first.
// Throws std::out_of_range for anything outside 0..65535, so that no caller can write a
// truncated value; signed 16-bit fields go through Int16Pattern first.
std::array<std::uint8_t, 2> IntToBytes(std::int32_t value);

// The stored 16-bit pattern (0..65535) of a signed 16-bit field: -1 gives 65535.
constexpr std::int32_t Int16Pattern(std::int16_t value) {
    return static_cast<std::uint16_t>(value);
}

// The signed 16-bit field that holds a stored 16-bit pattern as two's complement: 65535 gives -1.
// Only the low 16 bits of the argument are used.
constexpr std::int16_t Int16FromPattern(std::int32_t pattern) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(pattern));
}

// Upper-case hexadecimal digits of value (negative values in 8-digit two's complement),
// padded with zeros on the left and cut to the rightmost `width` characters.
// A negative width gives empty text.
std::string ZeroPadHex(std::int32_t value, int width);

// Bit 31 is the sign bit; bits 0..30 test value AND 2^bit. Bits outside 0..31 are never set.
bool IsBitSet(std::int32_t value, int bit);

// The lenient reading of a number typed into a text box or used as a definitions key:
// blanks, tabs and line feeds are removed wherever they stand, then the longest leading
// decimal number (sign, digits, point, digits, exponent) is read; "&H" (or "&O") introduces
// hexadecimal (or octal) digits. Nothing is rejected: text without a leading number gives 0.
// A value too large for a double gives infinity (with its sign); one too close to zero for a
// double, whether by its exponent or by the zeros after its point, gives 0.
// The decimal separator is always ".", whatever the locale.
double NumberFromText(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// Decimal text of a number: no leading zeros, blanks or "+"; a fractional part only when the
// value has one (up to 15 significant digits); no "0" before the point between -1 and 1
// (0.5 gives ".5", -0.0625 gives "-.0625"). Independent of the locale.
std::string DecimalText(double value);
std::string DecimalText(std::int64_t value);
inline std::string DecimalText(int value) {
    return DecimalText(static_cast<std::int64_t>(value));
}

// A count with its thousands grouped, as messages write counts: "3,276", "32,767".
std::string GroupedDecimalText(std::uint64_t value);

}  // namespace tessary
