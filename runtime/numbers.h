#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace runtime {

// Reads text as a number: blanks around it, an optional sign, decimal digits with at
// most one decimal point, an optional exponent. Nothing else, whatever the locale.
// Values too large for a double come back as an infinity of their sign.
std::optional<double> toNumber(QStringView text);

inline constexpr double smallestWhole32 = -2147483648.0;
inline constexpr double largestWhole32 = 2147483647.0;

// Rounds to the nearest whole number, halves to even.
double roundHalfEven(double value);

// The value rounded to a whole number and written in base 8; a negative value as its
// 32-bit two's complement. Nothing for a NaN or a value outside the signed 32-bit range.
std::optional<QString> toOctal(double value);

// Plain digits for a whole number below 10^15; other values in the shortest form
// that reads back to the same number.
QString numberToText(double value);

// Rounds towards minus infinity, not towards zero: -2.5 gives -3.
double integerPart(double value);

float single(double value);

} // namespace runtime
