/*
 * Checks the runtime's number conversions: reading decimal numerals, rounding half to even,
 * writing octal and decimal text, taking the floor and rounding to single precision. Each check is
 * a Qt data-driven pair, where the _data slot declares columns and adds rows and the slot of the
 * same name fetches one row and compares. Doubles are compared as 17-digit text through exactly(),
 * and the QTest::toString specializations let failed comparisons of optionals print what each side
 * held. One check changes the process-wide Qt and C numeric locales and restores both when it
 * ends.
 */
#include "runtime/numbers.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>
#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

using runtime::toNumber;

namespace {

// Expected result of numerals whose value lies beyond the largest double, which read as infinity
// rather than as no number.
constexpr double infinity = std::numeric_limits<double>::infinity();

// QCOMPARE on doubles forgives a relative difference of 10^-12: 2^53 and 2^53 + 2
// would pass for the same number.
QString exactly(double value)
{
    // Seventeen significant digits give any two different finite doubles different texts, so
    // comparing these strings compares the values exactly.
    return QString::number(value, 'g', 17);
}

QString describe(std::optional<double> value)
{
    // Used in failure messages, so a missing result shows as words instead of a number.
    return value ? exactly(*value) : QStringLiteral("no number");
}

} // namespace

namespace QTest {
// QCOMPARE calls this to print both sides when a comparison of optional doubles fails; QTest frees
// the returned buffer with delete[], hence the copy made by qstrdup.
template<>
char *toString(const std::optional<double> &value)
{
    return qstrdup(qPrintable(describe(value)));
}
template<>
char *toString(const std::optional<QString> &value)
{
    // The quotes tell an empty result string apart from no result at all.
    return qstrdup(qPrintable(value ? u'"' + *value + u'"' : QStringLiteral("no result")));
}
} // namespace QTest

class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    void decimalNumeralsAreRead_data();
    void decimalNumeralsAreRead();
    void anythingButADecimalNumeralIsNoNumber_data();
    void anythingButADecimalNumeralIsNoNumber();
    void numeralsOfAnyLengthReadAsTheNearestDouble_data();
    void numeralsOfAnyLengthReadAsTheNearestDouble();
    void aGermanLocaleChangesNothing_data();
    void aGermanLocaleChangesNothing();

    void roundingTakesHalvesToEven_data();
    void roundingTakesHalvesToEven();
    void octalIsWrittenForSigned32BitWholesOnly_data();
    void octalIsWrittenForSigned32BitWholesOnly();

    void wholeNumbersAreWrittenAsPlainDigits_data();
    void wholeNumbersAreWrittenAsPlainDigits();
    void otherNumbersAreWrittenSoThatTheyReadBack_data();
    void otherNumbersAreWrittenSoThatTheyReadBack();
    void integerPartIsTheFloor_data();
    void integerPartIsTheFloor();
    void singleRoundsToTheNearestFloat_data();
    void singleRoundsToTheNearestFloat();
};

// Blanks are allowed only around the numeral, a point may stand without digits on one side, and
// overflow or underflow gives an infinity or zero rather than no number.
void TestNumbers::decimalNumeralsAreRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("digits") << "5813" << 5813.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("blanks around") << "  42 \t" << 42.0;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("minus sign") << "-17" << -17.0;
    QTest::newRow("fraction") << "1.5" << 1.5;
    QTest::newRow("no digit before the point") << ".25" << 0.25;
    QTest::newRow("no digit after the point") << "5." << 5.0;
    QTest::newRow("signed fraction") << "-0.125" << -0.125;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("capital exponent with sign") << "1E+3" << 1000.0;
    QTest::newRow("negative exponent") << "2.5e-1" << 0.25;
    QTest::newRow("exponent after a bare point") << "5.e2" << 500.0;
    QTest::newRow("above the 32-bit range") << "99999999999" << 99999999999.0;
    QTest::newRow("too large for a double") << "1e400" << infinity;
    QTest::newRow("too large for a double, negative") << "-1e400" << -infinity;
    // 10^-400 lies below the smallest positive double, so it reads as 0 and not as a failure.
    QTest::newRow("too small for a double") << "1e-400" << 0.0;
}

void TestNumbers::decimalNumeralsAreRead()
{
    QFETCH(QString, text);
    QFETCH(double, expected);

    const std::optional<double> value = toNumber(text);
    // QVERIFY2 returns from the slot on failure, so the dereference below is reached only when a
    // value was read.
    QVERIFY2(value, qPrintable(QStringLiteral("\"%1\" was not read").arg(text)));
    QCOMPARE(exactly(*value), exactly(expected));
}

// Only space and tab count as blanks; line feed, carriage return and vertical tab are refused, as
// are digits outside ASCII, separators, other bases and words for infinity or NaN.
void TestNumbers::anythingButADecimalNumeralIsNoNumber_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "  \t ";
    QTest::newRow("sign only") << "-";
    QTest::newRow("point only") << ".";
    QTest::newRow("sign and point") << "+.";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("two signs") << "--1";
    QTest::newRow("decimal comma") << "1,5";
    QTest::newRow("thousands separator") << "1,000";
    QTest::newRow("blank inside") << "1 000";
    QTest::newRow("underscore separator") << "1_000";
    QTest::newRow("C hex") << "0x10";
    QTest::newRow("BASIC hex") << "&H10";
    QTest::newRow("BASIC octal") << "&O17";
    QTest::newRow("double exponent letter") << "1d3";
    QTest::newRow("exponent without digits") << "1e";
    QTest::newRow("exponent with a sign only") << "1e+";
    QTest::newRow("exponent without mantissa") << "e5";
    QTest::newRow("fractional exponent") << "1e2.5";
    QTest::newRow("inf") << "inf";
    QTest::newRow("Infinity") << "-Infinity";
    QTest::newRow("nan") << "nan";
    QTest::newRow("currency") << "$5";
    QTest::newRow("trailing letter") << "12a";
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661\u0662\u0663");
    QTest::newRow("Devanagari digit") << QString::fromUtf8("\u0967");
    QTest::newRow("fullwidth digits") << QString::fromUtf8("\uFF11\uFF12");
    QTest::newRow("superscript two") << QString::fromUtf8("\u00B2");
    QTest::newRow("no-break space inside") << QString::fromUtf8("1\u00A0000");
    // The explicit length of 5 keeps the NUL and the digits after it, which a QString built from a
    // NUL-terminated literal would drop.
    QTest::newRow("embedded NUL") << QStringView(u"12\0" "34", 5).toString();
    QTest::newRow("trailing NUL") << QStringView(u"12\0", 3).toString();
    QTest::newRow("line feed after") << "12\n";
    QTest::newRow("carriage return before") << "\r12";
    QTest::newRow("vertical tab") << "\v12";
    // The literal is split so that the hex escape stops at 1b; written as \x1b2 the 2 would be
    // taken as another hex digit.
    QTest::newRow("escape inside") << "1\x1b" "2";
    QTest::newRow("delete") << "12\x7f";
}

void TestNumbers::anythingButADecimalNumeralIsNoNumber()
{
    QFETCH(QString, text);
    const std::optional<double> value = toNumber(text);
    // On failure the message shows the number that was wrongly read.
    QVERIFY2(!value, qPrintable(QStringLiteral("read as %1").arg(describe(value))));
}

void TestNumbers::numeralsOfAnyLengthReadAsTheNearestDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    // Numerals of 100,000 characters check that every digit is weighed, not only a leading
    // handful.
    constexpr qsizetype length = 100'000;
    const QString zeros(length, u'0');

    QTest::newRow("a one and 99,999 zeros") << (QStringLiteral("1") + zeros.left(length - 1)) << infinity;
    QTest::newRow("minus a one and 99,999 zeros") << (QStringLiteral("-1") + zeros.left(length - 1)) << -infinity;
    QTest::newRow("99,999 zeros after the point, then a one") << (QStringLiteral("0.") + zeros.left(length - 1) + QStringLiteral("1")) << 0.0;
    // 10^99999 times 10^-99999 is exactly 1, so the digit count and the exponent must be combined
    // before the value is judged too large.
    QTest::newRow("a one and 99,999 zeros, scaled back")
        << (QStringLiteral("1") + zeros.left(length - 1) + QStringLiteral("e-99999")) << 1.0;
    // Leading zeros add no value, however many there are.
    QTest::newRow("100,000 leading zeros") << (zeros + QStringLiteral("1.5")) << 1.5;
    // 2^53 + 1 lies half-way between two doubles: the digits far to its right decide.
    QTest::newRow("half-way, nothing after") << (QStringLiteral("9007199254740993.") + zeros) << 9007199254740992.0;
    // Doubles near 2^53 lie 2 apart, so the neighbours of 9007199254740993 are ...992 and ...994;
    // a 1 after 100,000 zeros puts the numeral just past half-way and it rounds up to ...994.
    QTest::newRow("just above half-way") << (QStringLiteral("9007199254740993.") + zeros + QStringLiteral("1")) << 9007199254740994.0;
    // A point followed by 100,000 nines stays below ...993, so the numeral rounds down to ...992.
    QTest::newRow("just below half-way")
        << (QStringLiteral("9007199254740992.") + QString(length, u'9')) << 9007199254740992.0;
}

void TestNumbers::numeralsOfAnyLengthReadAsTheNearestDouble()
{
    QFETCH(QString, text);
    QFETCH(double, expected);

    const std::optional<double> value = toNumber(text);
    QVERIFY2(value, "a long numeral was not read");
    QCOMPARE(exactly(*value), exactly(expected));
}

void TestNumbers::aGermanLocaleChangesNothing_data()
{
    QTest::addColumn<bool>("cLibrary");
    QTest::newRow("Qt's default locale") << false;
    QTest::newRow("the C library's numeric locale") << true;
}

// Reading must ignore both Qt's default locale and the C library's numeric locale.
void TestNumbers::aGermanLocaleChangesNothing()
{
    QFETCH(bool, cLibrary);

    const QLocale qtBefore;
    // The pointer setlocale returns may be overwritten by the next call, so the current name is
    // copied before the locale changes.
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    if (cLibrary) {
        // setlocale returns null when the system lacks the locale, and the row is skipped before
        // anything has changed.
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            QSKIP("this system has no de_DE.UTF-8 locale");
    } else {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // The guard restores both locales even when a check below fails and returns early, so later
    // slots run in the locales they started with.
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(qtBefore);
        std::setlocale(LC_NUMERIC, cBefore.c_str());
    });

    QCOMPARE(toNumber(u"1.5"), std::optional<double>(1.5));
    QCOMPARE(toNumber(u"-2.25e1"), std::optional<double>(-22.5));
    QVERIFY2(!toNumber(u"1,5"), "a decimal comma was read");
    // In German notation this would be one thousand and a half; it must be refused, not read.
    QVERIFY2(!toNumber(u"1.000,5"), "a German grouped numeral was read");
}

void TestNumbers::roundingTakesHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    // Exact halves go to the even neighbour: 0.5 to 0, 2.5 to 2, 3.5 to 4, and the same for
    // negatives.
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
    QTest::newRow("2.5") << 2.5 << 2.0;
    QTest::newRow("3.5") << 3.5 << 4.0;
    QTest::newRow("-2.5") << -2.5 << -2.0;
    QTest::newRow("-3.5") << -3.5 << -4.0;
    QTest::newRow("below a half") << 2.4999999999999996 << 2.0;
    QTest::newRow("above a half") << 2.5000000000000004 << 3.0;
    // floor(x + 0.5) gets these two wrong.
    QTest::newRow("largest double below one half") << 0.49999999999999994 << 0.0;
    // At 2^52 doubles are 1 apart, so 4503599627370497 + 0.5 is a tie that rounds to the even
    // ...498, and floor(x + 0.5) would move a number that is already whole.
    QTest::newRow("2^52 + 1") << 4503599627370497.0 << 4503599627370497.0;
    // The even neighbour 2147483648 lies one past the largest signed 32-bit whole, so the rounding
    // result must not be limited to that range.
    QTest::newRow("half above the 32-bit range") << 2147483647.5 << 2147483648.0;
    QTest::newRow("half below the 32-bit range") << -2147483648.5 << -2147483648.0;
    QTest::newRow("already whole") << -7.0 << -7.0;
    QTest::newRow("huge") << 1e300 << 1e300;
}

void TestNumbers::roundingTakesHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(exactly(runtime::roundHalfEven(value)), exactly(expected));
}

// The value is first rounded half to even, and text comes only when the result fits a signed
// 32-bit whole; negatives are written as their 32-bit two's complement pattern.
void TestNumbers::octalIsWrittenForSigned32BitWholesOnly_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<std::optional<QString>>("expected");

    auto octal = [](const char *digits) { return std::optional<QString>(QString::fromLatin1(digits)); };
    // An empty optional stands for the case where no octal text is produced.
    const std::optional<QString> none;

    QTest::newRow("0") << 0.0 << octal("0");
    QTest::newRow("8") << 8.0 << octal("10");
    QTest::newRow("100") << 100.0 << octal("144");
    QTest::newRow("largest 32-bit") << 2147483647.0 << octal("17777777777");
    // -1 is written with all 32 bits set, which takes eleven octal digits and starts with a 3.
    QTest::newRow("-1") << -1.0 << octal("37777777777");
    QTest::newRow("smallest 32-bit") << -2147483648.0 << octal("20000000000");
    QTest::newRow("2.5 rounds down to even") << 2.5 << octal("2");
    QTest::newRow("3.5 rounds up to even") << 3.5 << octal("4");
    QTest::newRow("7.5 rounds up to even") << 7.5 << octal("10");
    QTest::newRow("-0.5 rounds to zero") << -0.5 << octal("0");
    // -1.5 ties to the even -2, whose 32-bit pattern ends in octal 6.
    QTest::newRow("-1.5 rounds to -2") << -1.5 << octal("37777777776");
    QTest::newRow("half below the top rounds to even") << 2147483646.5 << octal("17777777776");
    // 2147483647.5 rounds to 2147483648, which is out of range, so no text is produced even though
    // the value before rounding was in range.
    QTest::newRow("half above the top rounds out") << 2147483647.5 << none;
    QTest::newRow("half below the bottom rounds in") << -2147483648.5 << octal("20000000000");
    // -2147483648.6 rounds to -2147483649, one below the smallest signed 32-bit whole.
    QTest::newRow("just below the bottom") << -2147483648.6 << none;
    QTest::newRow("one above the top") << 2147483648.0 << none;
    QTest::newRow("one below the bottom") << -2147483649.0 << none;
    QTest::newRow("unsigned 32-bit maximum") << 4294967295.0 << none;
    QTest::newRow("huge") << 1e300 << none;
    QTest::newRow("infinity") << infinity << none;
    QTest::newRow("minus infinity") << -infinity << none;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << none;
}

void TestNumbers::octalIsWrittenForSigned32BitWholesOnly()
{
    QFETCH(double, value);
    QFETCH(std::optional<QString>, expected);
    // This comparison prints through the toString specialization for optional strings above.
    QCOMPARE(runtime::toOctal(value), expected);
}

// Whole numbers up to 999999999999999 come out as bare digits with no exponent or point, and
// negative zero has no sign.
void TestNumbers::wholeNumbersAreWrittenAsPlainDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("a main number") << 71111111108.0 << "71111111108";
    QTest::newRow("one million") << 1e6 << "1000000";
    QTest::newRow("largest below 10^15") << 999999999999999.0 << "999999999999999";
    QTest::newRow("negative") << -2147483648.0 << "-2147483648";
}

void TestNumbers::wholeNumbersAreWrittenAsPlainDigits()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(runtime::numberToText(value), expected);
}

// For these values the text is not pinned; the check only requires that reading it back gives the
// same double, and 10^15 belongs here, so whole numbers from 10^15 up may use another form.
void TestNumbers::otherNumbersAreWrittenSoThatTheyReadBack_data()
{
    QTest::addColumn<double>("value");

    QTest::newRow("a tenth") << 0.1;
    QTest::newRow("a third") << 1.0 / 3.0;
    QTest::newRow("negative fraction") << -2.75;
    QTest::newRow("10^15") << 1e15;
    QTest::newRow("10^20") << 1e20;
    QTest::newRow("tiny") << 1.5e-7;
    QTest::newRow("largest double") << std::numeric_limits<double>::max();
}

void TestNumbers::otherNumbersAreWrittenSoThatTheyReadBack()
{
    QFETCH(double, value);
    const QString text = runtime::numberToText(value);
    // This compares two std::optional<double> with their == operator, which is exact, unlike
    // QCOMPARE on plain doubles.
    QCOMPARE(toNumber(text), std::optional<double>(value));
}

// The integer part rounds toward minus infinity: -2.3 gives -3, not -2.
void TestNumbers::integerPartIsTheFloor_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    QTest::newRow("positive fraction") << 3.99 << 3.0;
    QTest::newRow("negative fraction goes down") << -2.3 << -3.0;
    QTest::newRow("small negative") << -1e-9 << -1.0;
    QTest::newRow("whole negative stays") << -2.0 << -2.0;
    // 0.9999999999999999 is the largest double below 1, so the floor is 0.
    QTest::newRow("below one") << 0.9999999999999999 << 0.0;
}

void TestNumbers::integerPartIsTheFloor()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(exactly(runtime::integerPart(value)), exactly(expected));
}

// Above 2^24 floats lie 2 apart: 16777217 is a tie between ...216 and ...218 and goes to the even
// ...216, while 16777219 goes to ...220.
void TestNumbers::singleRoundsToTheNearestFloat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<float>("expected");

    QTest::newRow("a tenth") << 0.1 << 0.1f;
    QTest::newRow("half-way rounds to even, down") << 16777217.0 << 16777216.0f;
    QTest::newRow("half-way rounds to even, up") << 16777219.0 << 16777220.0f;
    QTest::newRow("just above half-way rounds up") << 16777217.5 << 16777218.0f;
}

void TestNumbers::singleRoundsToTheNearestFloat()
{
    QFETCH(double, value);
    QFETCH(float, expected);
    // The float is widened to double without loss, so exactly() compares it with no tolerance.
    QCOMPARE(exactly(runtime::single(value)), exactly(expected));
}

// No widget or window is needed, so the main function builds only a core application.
QTEST_GUILESS_MAIN(TestNumbers)
#include "test_numbers.moc"
