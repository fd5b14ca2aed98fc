/*
 * Reads and writes numbers the same way whatever the user's locale. toNumber trims spaces and
 * tabs, accepts only a plain decimal numeral and only then hands it to strtod under a fixed C
 * locale. roundHalfEven is the rounding behind toOctal, which rejects NaN and whole values outside
 * the signed 32-bit range before taking the bits. numberToText prints whole values below 10^15 as
 * integers and anything else in shortest round-trip form.
 */
#include "runtime/numbers.h"

#include <QLocale>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace runtime {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Whether text (already trimmed) is a sign, digits with at most one point, and an
// optional exponent. QChar::isDigit would let other scripts' digits in.
bool isDecimalNumeral(QStringView text)
{
    // Examples: "-1.5e+3", ".5" and "5." pass; ".", "1e" and "1.2.3" fail.
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            break;
    }
    // A lone sign or point has no digits and is refused here.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < n && isDigit(text[i]))
            ++i;
        if (i == exponentStart)
            return false;
    }
    // Anything left over, such as a second point or a letter, leaves i short of n.
    return i == n;
}

// strtod follows the process locale, which Qt sets from the environment; a German
// desktop would then read "1.5" as 1.
double parseInCLocale(const std::string &numeral)
{
#ifdef _WIN32
    // Made once, on first call, and reused for every later parse.
    static const _locale_t c = _create_locale(LC_NUMERIC, "C");
    return _strtod_l(numeral.c_str(), nullptr, c);
#else
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return strtod_l(numeral.c_str(), nullptr, c);
#endif
}

} // namespace

std::optional<double> toNumber(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    // Only spaces and tabs are trimmed, so a newline makes the numeral fail.
    const QStringView numeral = text.sliced(begin, end - begin);
    if (!isDecimalNumeral(numeral))
        return std::nullopt;
    // toLatin1 loses nothing here, since the check admits only ASCII characters.
    return parseInCLocale(numeral.toLatin1().toStdString());
}

double roundHalfEven(double value)
{
    const double rounded = std::round(value);
    // Only an exact half takes this path: 2.5 gives 2*round(1.25) = 2, -2.5 gives -2 and 3.5 gives
    // 4.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return rounded;
}

std::optional<QString> toOctal(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    const double whole = roundHalfEven(value);
    if (whole < smallestWhole32 || whole > largestWhole32)
        return std::nullopt;
    // The cast is in range after the check above, so -1 becomes 0xFFFFFFFF and prints as
    // "37777777777".
    const auto pattern = std::bit_cast<std::uint32_t>(static_cast<std::int32_t>(whole));
    return QString::number(pattern, 8);
}

QString numberToText(double value)
{
    // Below 10^15 the qint64 cast is exact, so 3.0 prints as "3" rather than "3.0" or an exponent.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double integerPart(double value)
{
    return std::floor(value);
}

float single(double value)
{
    return static_cast<float>(value);
}

} // namespace runtime
