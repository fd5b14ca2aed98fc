/*
 * Feeds pasted entries to the guessing window and checks each outcome against expectedMainNumber,
 * an oracle that turns an entry into the main number a guess must show, or into a refusal. judge
 * pastes one entry, presses the lucky button through pressLucky, and compares message boxes,
 * window state and labels with the oracle's answer. The data-driven test first pins the oracle to
 * hand-worked answers and then judges those rows. The generated test judges thousands of entries
 * from a fixed-seed EntryGenerator. Every fixture comes from formForOneGuess, so the draws behind
 * each guess are known in advance.
 */
#include "formfixture.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

// Entries pasted into the field bypass the typed-character filter, so the guess has to
// stand up to anything a clipboard can hold. Each entry is judged by this test's own
// reading rule, written independently of the program's.

namespace {

constexpr float mainDraw = 0.65f; // floor(0.65 * 5) = 3
constexpr float digitDraw = 0.8f; // floor(0.8 * 9) = 7
// Pairs with mainDraw: the oracle multiplies by this constant instead of asking the fixture, so it
// must stay equal to the 3 that draw yields, or every expected main number is wrong.
constexpr int mainMultiple = 3;
// The digit label a guess must show, the 7 that digitDraw yields; judge compares Label3 with it
// after every guess.
const QString expectedDigit = QStringLiteral("7");

// What the reading rule makes of an entry: the main number a guess must show, or
// nothing where the guess must be refused.
std::optional<QString> expectedMainNumber(const QString &entry)
{
    // Possessive quantifiers: a 100,000-digit numeral followed by junk would otherwise
    // backtrack for hours.
    static const QRegularExpression numeral(QRegularExpression::anchoredPattern(
        QStringLiteral("[ \\t]*+([+-]?+)((?:[0-9]++(?:\\.[0-9]*+)?+|\\.[0-9]++))"
                       "(?:[eE]([+-]?+[0-9]++))?+[ \\t]*+")));
    // anchoredPattern makes the whole entry match or nothing does, so a stray character before or
    // after the numeral, such as a newline or a no-break space, refuses the guess; only space and
    // tab count as blanks.
    const QRegularExpressionMatch match = numeral.match(entry);
    if (!match.hasMatch())
        return std::nullopt;

    // Group 2 is the unsigned mantissa and group 3 the exponent with its own sign; the leading
    // sign, group 1, is applied only once the magnitude is known.
    const std::string mantissa = match.captured(2).toStdString();
    const std::string exponent = match.captured(3).toStdString();
    // Rebuilt without sign or blanks so from_chars sees one plain decimal numeral, e.g. " -7.5E+2"
    // becomes "7.5e+2".
    const std::string text = mantissa + (exponent.empty() ? "" : "e" + exponent);
    double magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The pattern and from_chars must agree on where a numeral ends; if from_chars stops short,
    // the oracle itself is broken, so the run aborts instead of judging by a wrong rule.
    if (end != text.data() + text.size())
        qFatal("the reading rule let through %s", text.c_str());
    // from_chars leaves magnitude untouched when the result overflows or underflows a double, so
    // the size has to be worked out from the text.
    if (error == std::errc::result_out_of_range) {
        // Out of range for a double: the count of digits before the point, with the
        // exponent added, tells whether the number is huge or vanishingly small.
        const auto point = std::min(mantissa.find('.'), mantissa.size());
        const auto firstNonZero = mantissa.find_first_not_of("0.");
        // With the point at index p and the first significant digit at index d, there are p - d
        // digits before the point; when that digit comes after the point the point itself was
        // counted, hence the +1. Example: "0.001" gives 1 - 4 + 1 = -2, and 0.001 lies between
        // 10^-3 and 10^-2.
        long long magnitudeDigits = static_cast<long long>(point) - static_cast<long long>(firstNonZero);
        if (firstNonZero > point)
            ++magnitudeDigits;
        long long power = 0;
        // The cap keeps power * 10 inside long long however many exponent digits a paste holds,
        // and is far beyond any mantissa length, so the sign of the sum is unchanged.
        for (const char c : exponent) {
            if (c >= '0' && c <= '9')
                power = std::min(power * 10 + (c - '0'), 1'000'000'000'000LL);
        }
        magnitudeDigits += exponent.starts_with('-') ? -power : power;
        // Example: "1e999999999999" gives 1 + 999999999999 > 0, so HUGE_VAL, refused by the range
        // check; "1e-999999999999" gives a negative count, so zero and the main number 0.
        magnitude = magnitudeDigits > 0 ? HUGE_VAL : 0.0;
    }
    // Negating only the magnitude means "-0" and a tiny negative become -0.0, which rounds to zero
    // and passes the range check.
    const double value = match.captured(1) == u"-" ? -magnitude : magnitude;

    // The default rounding mode takes halves to the even neighbour.
    const double whole = std::nearbyint(value);
    // The negated conjunction refuses anything not inside the int32 range, infinities included.
    // Example: 2147483647.5 rounds to the even 2147483648 and is refused; -2147483648.5 rounds to
    // the even -2147483648 and stays.
    if (!(whole >= double(INT32_MIN) && whole <= double(INT32_MAX)))
        return std::nullopt;
    // Going through int32 to uint32 keeps the two's-complement bit pattern, so negatives print as
    // large octal numbers: -1 becomes 37777777777.
    const auto pattern = static_cast<std::uint32_t>(static_cast<std::int32_t>(whole));
    char octal[16];
    // Sixteen bytes hold the longest 32-bit octal text, eleven digits, with its terminator.
    std::snprintf(octal, sizeof octal, "%o", unsigned(pattern));
    // The octal digits are read back as a decimal number and multiplied: 100 is octal 144, so 3 *
    // 144 = 432; -1 gives 3 * 37777777777 = 113333333331.
    return QString::number(mainMultiple * std::stoull(octal));
}

QString printable(const QString &entry)
{
    QString shown;
    for (const QChar c : entry.left(60)) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            shown += c;
        else
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    }
    if (entry.size() > 60)
        shown += QStringLiteral("... (%1 characters)").arg(entry.size());
    return u'"' + shown + u'"';
}

// A window whose one guess draws the values above.
std::unique_ptr<FormFixture> formForOneGuess()
{
    auto f = std::make_unique<FormFixture>();
    // Only two draws are scripted, enough for the one guess a window allows; the generated test
    // builds a new fixture after each guess for that reason.
    f->random.values = {mainDraw, digitDraw};
    return f;
}

// Presses the lucky button and closes whatever warning comes up.
struct Outcome
{
    // How many message boxes the click raised and the icon the closer reports; judge wants exactly
    // one Warning for a refusal and none for a guess.
    int warnings = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

Outcome pressLucky(FormFixture &f)
{
    // Created before the click so it is in place for any box the click raises; its tallies are
    // read once click() has returned.
    fakes::ModalCloser closer;
    f.command1()->click();
    return {closer.boxes, closer.icon};
}

// Checks one entry against the reading rule; an empty answer means all went as it must.
QString judge(FormFixture &f, const QString &pasted, bool *guessMade)
{
    f.paste(pasted);
    // Taken after the paste, so a refusal is measured against a window that already holds the
    // entry.
    const FormState before = f.state();
    const Outcome outcome = pressLucky(f);
    // The field keeps what fits, and that is what the guess reads.
    const QString entry = pasted.left(runtime::maxEntryLength);
    const std::optional<QString> expected = expectedMainNumber(entry);
    *guessMade = !f.command1()->isEnabled();

    // guessMade is set before any check returns, so the caller knows whether the fixture is spent
    // even when a problem is reported. A refusal must raise one Warning box and leave window state
    // and entry text untouched.
    if (!expected) {
        if (outcome.warnings != 1 || outcome.icon != QMessageBox::Warning)
            return QStringLiteral("%1 should be refused with one warning, got %2 message box(es)")
                .arg(printable(entry)).arg(outcome.warnings);
        if (f.state() != before)
            return QStringLiteral("refusing %1 changed the window from %2 to %3")
                .arg(printable(entry), before.describe(), f.state().describe());
        if (f.text1()->text() != entry)
            return QStringLiteral("refusing %1 changed the entry").arg(printable(entry));
        return {};
    }
    // A guess raises no box, shows the oracle's number and the scripted digit, reveals Labels 2 to
    // 4, disables both buttons and keeps the panel hidden; the first mismatch is returned.
    if (outcome.warnings != 0)
        return QStringLiteral("%1 should make a guess, but a message box came up").arg(printable(entry));
    const FormState after = f.state();
    if (after.label1Text != *expected || after.label3Text != expectedDigit)
        return QStringLiteral("%1 should show %2 and %3, shows %4 and %5")
            .arg(printable(entry), *expected, expectedDigit, after.label1Text, after.label3Text);
    if (after.label2Hidden || after.label3Hidden || after.label4Hidden)
        return QStringLiteral("%1 made a guess without showing Label2, Label3 and Label4").arg(printable(entry));
    if (after.command1Enabled || after.command2Enabled)
        return QStringLiteral("%1 made a guess, yet a button stays enabled").arg(printable(entry));
    if (!after.picture1Hidden)
        return QStringLiteral("%1 made a guess and opened the panel").arg(printable(entry));
    return {};
}

QString repeated(QChar c, int count)
{
    return QString(count, c);
}

// Characters that look like, or sit next to, the parts of a numeral.
const QList<QChar> &nastyCharacters()
{
    // Built once on first use and shared by junk and mutated, which both index into it.
    static const QList<QChar> characters = [] {
        QList<QChar> list;
        for (const char c : QByteArrayView("0123456789+-.eE \t\n\r\v\f,_xXnNaAiIfF#$%&'()*/:;<=>?@[\\]^`{|}~dD"))
            list.append(QLatin1Char(c));
        // Control characters, blanks, signs and points of other kinds, other scripts'
        // digits, invisible characters and lone surrogate halves.
        for (const char16_t c : {0x0000, 0x0001, 0x001b, 0x007f, 0x00a0, 0x2212, 0x2009, 0x3000, 0x0660, 0x0663,
                                 0x0669, 0x066b, 0x06f5, 0xff10, 0xff15, 0xff19, 0xff0e, 0x0966, 0x096f, 0x00b2,
                                 0x2155, 0x221e, 0xfeff, 0x200b, 0xd800, 0xdc00, 0xfffd, 0x00e9})
            list.append(QChar(c));
        return list;
    }();
    return characters;
}

class EntryGenerator
{
public:
    explicit EntryGenerator(quint32 seed) : m_random(seed) {}

    QString next()
    {
        // Eight equal slots: in-range wholes and plain numerals get two each, so they make up half
        // the entries, while edges, mutated numerals, words and junk get one each.
        switch (m_random.bounded(8)) {
        case 0:
        case 1:
            return wholeInRange();
        case 2:
            return nearTheEdges();
        case 3:
        case 4:
            return numeral();
        case 5:
            return mutated(numeral());
        case 6:
            return word();
        default:
            // The upper bound is exclusive, so junk is 1 to 39 characters long.
            return junk(int(m_random.bounded(1, 40)));
        }
    }

    // Public because the generated test also asks for a few 20,000-character strings directly.
    QString junk(int length)
    {
        const QList<QChar> &characters = nastyCharacters();
        QString text;
        for (int i = 0; i < length; ++i)
            text += characters.at(m_random.bounded(int(characters.size())));
        return text;
    }

private:
    QString blanks()
    {
        // Three of six choices are empty, so half the time a side has no blank; the others use
        // only space and tab, the blanks the reading rule accepts.
        static const QString choices[] = {{}, {}, {}, QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("  \t ")};
        return choices[m_random.bounded(int(std::size(choices)))];
    }

    QString sign()
    {
        // Half the draws give no sign, a quarter minus and a quarter plus.
        static const QString choices[] = {{}, {}, QStringLiteral("-"), QStringLiteral("+")};
        return choices[m_random.bounded(int(std::size(choices)))];
    }

    QString digits(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QChar(u'0' + m_random.bounded(10));
        return text;
    }

    QString wholeInRange()
    {
        // The upper bound is exclusive, hence the +1, so INT32_MAX itself can come up.
        const qint64 value = m_random.bounded(qint64(INT32_MIN), qint64(INT32_MAX) + 1);
        const int width = int(m_random.bounded(1, 11));
        qint64 modulus = 1;
        for (int i = 0; i < width; ++i)
            modulus *= 10;
        // The remainder keeps the dividend's sign, so the short form stays negative: -123456 with
        // width 2 gives -56. Either form lies in the int32 range.
        const qint64 small = value % modulus;
        return blanks() + QString::number(m_random.bounded(2) ? value : small) + blanks();
    }

    // Halves and neighbours of the two ends of the range, where rounding decides.
    QString nearTheEdges()
    {
        // Several need half-to-even rounding: 2147483646.5 becomes 2147483646, -2147483648.5 stays
        // at -2147483648, -2147483649.5 becomes -2147483650 and is refused.
        static const char *const choices[] = {
            "2147483647", "2147483647.4", "2147483647.5", "2147483648", "2147483646.5", "2147483647.49999",
            "-2147483648", "-2147483648.5", "-2147483649", "-2147483648.51", "-2147483647.5", "-2147483649.5",
            "2.147483647e9", "21474836475e-1", "-21474836485e-1", "0.5", "1.5", "2.5", "-0.5", "-1.5", "-0"};
        return blanks() + QLatin1String(choices[m_random.bounded(int(std::size(choices)))]) + blanks();
    }

    QString numeral()
    {
        QString text = blanks() + sign();
        const int whole = int(m_random.bounded(0, 13));
        const int fraction = int(m_random.bounded(0, 6));
        text += digits(whole);
        // With no whole digits a point and at least one fraction digit always follow, so the
        // mantissa is never empty; otherwise the point is optional and may carry no fraction, as
        // in "12.", which the pattern accepts.
        if (whole == 0 || m_random.bounded(2))
            text += u'.' + digits(whole == 0 ? std::max(fraction, 1) : fraction);
        if (m_random.bounded(3) == 0) {
            text += m_random.bounded(2) ? u'e' : u'E';
            text += sign();
            // Mostly short exponents, with a 13-digit one in five draws that usually pushes the
            // value outside a double and into the oracle's overflow path.
            static const int exponentLengths[] = {1, 1, 2, 3, 13};
            text += digits(exponentLengths[m_random.bounded(int(std::size(exponentLengths)))]);
        }
        return text + blanks();
    }

    QString mutated(QString text)
    {
        const QList<QChar> &characters = nastyCharacters();
        const int edits = int(m_random.bounded(1, 4));
        // Each of 1 to 3 edits inserts, replaces or removes one character at a position from 0 to
        // the length; replace and remove do nothing at the end position.
        for (int i = 0; i < edits; ++i) {
            const int at = int(m_random.bounded(int(text.size()) + 1));
            const QChar c = characters.at(m_random.bounded(int(characters.size())));
            switch (m_random.bounded(3)) {
            case 0:
                text.insert(at, c);
                break;
            case 1:
                if (at < text.size())
                    text[at] = c;
                break;
            default:
                if (at < text.size())
                    text.remove(at, 1);
                break;
            }
        }
        return text;
    }

    QString word()
    {
        static const char16_t *const words[] = {
            u"NaN", u"nan", u"-nan", u"inf", u"-inf", u"+Inf", u"Infinity", u"-Infinity", u"0x1F", u"0X1f",
            u"0x1p3", u"0b101", u"0o17", u"&H1F", u"&O17", u"1_000", u"1,5", u"1'000", u"1 000", u"١٢٣",
            u"٣٫٥", u"１２３", u"５８１３", u"१२३", u"۱۲۳", u"²", u"½", u"∞", u"−5", u"5−", u"five", u"e",
            u"E5", u"d5", u"1d5", u"1D2", u"5%", u"$5", u"(5)", u"5-", u"5+", u"++5", u"--5", u"+-5",
            u"1e", u"1e+", u"1e-", u"1e5.5", u"1.2.3", u"..5", u"5..", u".", u"+.", u"-.e1", u"true", u"null"};
        return blanks() + QString::fromUtf16(words[m_random.bounded(int(std::size(words)))]) + blanks();
    }

    // Seeded once in the constructor, so a given seed always yields the same entries and a failing
    // index can be reproduced.
    QRandomGenerator m_random;
};

} // namespace

class TestHostile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pastedEntriesAreGuessedOrRefusedAsTheReadingRuleSays_data();
    void pastedEntriesAreGuessedOrRefusedAsTheReadingRuleSays();
    void thousandsOfGeneratedEntriesFollowTheReadingRule();
};

namespace {
// The handler installed before initTestCase; the lambda below reaches it through this variable
// because only a capture-less lambda converts to a QtMessageHandler.
QtMessageHandler testLog = nullptr;
}

void TestHostile::initTestCase()
{
    // The offscreen platform says this of every message box; thousands of lines of it
    // would bury a real warning.
    testLog = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        // Only this exact text is dropped; every other message goes on to the earlier handler.
        if (text != QLatin1String("This plugin does not support propagateSizeHints()"))
            testLog(type, context, text);
    });
}

void TestHostile::pastedEntriesAreGuessedOrRefusedAsTheReadingRuleSays_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("mainNumber"); // empty where the guess must be refused

    // An empty expected number marks a refusal, matching the value_or(QString()) comparison in the
    // test.
    const QString refused;
    QTest::newRow("empty") << QString() << refused;
    QTest::newRow("blanks only") << QStringLiteral(" \t ") << refused;
    QTest::newRow("sign alone") << QStringLiteral("-") << refused;
    QTest::newRow("point alone") << QStringLiteral(".") << refused;
    QTest::newRow("exponent without digits") << QStringLiteral("1e+") << refused;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << refused;
    QTest::newRow("two signs") << QStringLiteral("+-1") << refused;
    QTest::newRow("NaN") << QStringLiteral("NaN") << refused;
    QTest::newRow("nan") << QStringLiteral("nan") << refused;
    QTest::newRow("inf") << QStringLiteral("inf") << refused;
    QTest::newRow("Infinity") << QStringLiteral("-Infinity") << refused;
    QTest::newRow("hexadecimal") << QStringLiteral("0x1F") << refused;
    QTest::newRow("decimal comma") << QStringLiteral("1,5") << refused;
    QTest::newRow("Arabic-Indic digits") << QStringLiteral(u"\u0661\u0662\u0663") << refused;
    QTest::newRow("fullwidth reserved code") << QStringLiteral(u"\uff15\uff18\uff11\uff13") << refused;
    QTest::newRow("Devanagari digits") << QStringLiteral(u"\u0967\u0968") << refused;
    QTest::newRow("minus sign character") << QStringLiteral(u"\u22125") << refused;
    QTest::newRow("no-break space before") << QStringLiteral(u"\u00a05") << refused;
    QTest::newRow("newline after") << QStringLiteral("5\n") << refused;
    QTest::newRow("carriage return after") << QStringLiteral("5\r") << refused;
    QTest::newRow("NUL after") << QString(QStringLiteral("5") + QChar(0)) << refused;
    QTest::newRow("NUL before") << QString(QChar(0) + QStringLiteral("5")) << refused;
    QTest::newRow("escape character") << QStringLiteral("\x1b[5") << refused;
    QTest::newRow("lone surrogate") << QString(QStringLiteral("5") + QChar(0xd800)) << refused;
    // from_chars overflows, so digit counting decides: 1 + 999999999999 is positive, hence
    // infinite and refused, with or without the minus.
    QTest::newRow("huge exponent") << QStringLiteral("1e999999999999") << refused;
    QTest::newRow("huge negative") << QStringLiteral("-1e999999999999") << refused;
    QTest::newRow("100,000 digits") << QString(u'9' + repeated(u'0', 99'999)) << refused;
    QTest::newRow("long junk") << repeated(u'x', 50'000) << refused;
    // Possessive quantifiers make this match fail fast instead of retrying every split of the
    // 50,000 sevens.
    QTest::newRow("digits then long junk") << QString(repeated(u'7', 50'000) + repeated(u'.', 50'000)) << refused;
    QTest::newRow("above the range") << QStringLiteral("2147483648") << refused;
    QTest::newRow("half above the top rounds up to even") << QStringLiteral("2147483647.5") << refused;
    // In double precision this reads as exactly 2147483647.5.
    QTest::newRow("just under the half reads as the half") << QStringLiteral("2147483647.49999999") << refused;
    // Rounds to the even neighbour -2147483650, one below INT32_MIN.
    QTest::newRow("half below the bottom rounds to even") << QStringLiteral("-2147483649.5") << refused;

    // +7.5 rounds half to even, to 8, octal 10, times 3 gives 30.
    QTest::newRow("blanks and tabs around") << QStringLiteral(" \t+7.5e0\t ") << QStringLiteral("30");
    QTest::newRow("top of the range") << QStringLiteral("2147483647") << QStringLiteral("53333333331");
    QTest::newRow("under the half above the top") << QStringLiteral("2147483647.4") << QStringLiteral("53333333331");
    // Rounds to the even 2147483646, octal 17777777776, times 3 gives 53333333328.
    QTest::newRow("half below the top rounds to even") << QStringLiteral("2147483646.5") << QStringLiteral("53333333328");
    // INT32_MIN has the bit pattern 0x80000000, octal 20000000000, times 3.
    QTest::newRow("bottom of the range") << QStringLiteral("-2147483648") << QStringLiteral("60000000000");
    QTest::newRow("half below the bottom rounds up to even") << QStringLiteral("-2147483648.5") << QStringLiteral("60000000000");
    QTest::newRow("minus one is all ones") << QStringLiteral("-1") << QStringLiteral("113333333331");
    QTest::newRow("half rounds to even zero") << QStringLiteral("0.5") << QStringLiteral("0");
    QTest::newRow("negative zero") << QStringLiteral("-0") << QStringLiteral("0");
    QTest::newRow("huge negative exponent") << QStringLiteral("1e-999999999999") << QStringLiteral("0");
    // 21474836470000 * 10^-4 is exactly 2147483647, so the exponent is applied before the range
    // check.
    QTest::newRow("exponent brings it into range") << QStringLiteral("21474836470000e-4") << QStringLiteral("53333333331");
    // Leading zeros carry no weight: the value is 7, octal 7, times 3 gives 21.
    QTest::newRow("100,000 digits with leading zeros") << QString(repeated(u'0', 99'999) + u'7') << QStringLiteral("21");
    QTest::newRow("100,000 fraction digits") << QString(QStringLiteral("1.") + repeated(u'4', 99'998)) << QStringLiteral("3");
    QTest::newRow("reserved code with a blank is a guess") << QStringLiteral(" 5813") << QStringLiteral("39795");
}

void TestHostile::pastedEntriesAreGuessedOrRefusedAsTheReadingRuleSays()
{
    QFETCH(QString, entry);
    QFETCH(QString, mainNumber);

    // The oracle is checked against the hand-worked answers before it judges thousands.
    const std::optional<QString> rule = expectedMainNumber(entry);
    QCOMPARE(rule.value_or(QString()), mainNumber);

    const auto f = formForOneGuess();
    // Pasted here as well as in judge so the reference picture already shows the entry; a refusal
    // must then leave the grabbed image pixel for pixel the same.
    f->paste(entry);
    const QImage before = f->form.grab().toImage();
    bool guessMade = false;
    const QString problem = judge(*f, entry, &guessMade);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    if (mainNumber.isEmpty())
        QVERIFY2(f->form.grab().toImage() == before, "a refused entry changed what the window shows");
}

void TestHostile::thousandsOfGeneratedEntriesFollowTheReadingRule()
{
    EntryGenerator generator(20261214);
    QList<QString> entries;
    for (int i = 0; i < 5000; ++i)
        entries.append(generator.next());
    // A few giants; thousands of them would only repeat what a few show.
    for (int i = 0; i < 4; ++i) {
        entries.append(generator.junk(20'000));
        // 100,000-character numerals: 1 then 99,999 zeros, 2 then ones, 3 then twos, 4 then
        // threes.
        entries.append(QString(QChar(u'1' + i) + QString(99'999, QChar(u'0' + i))));
    }
    // Judged like every entry after truncation to the field's limit, whatever part of this
    // underflowing value that leaves.
    entries.append(QStringLiteral("-0.") + QString(100'000, u'0') + u'1');
    entries.append(QString(100'000, u'9') + QStringLiteral("e-99995"));

    auto f = formForOneGuess();
    int guesses = 0;
    int refusals = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        // Exactly the reserved code opens the panel instead; the panel has tests of its own.
        if (entry == Form1::reservedCode)
            continue;
        bool guessMade = false;
        const QString problem = judge(*f, entry, &guessMade);
        if (!problem.isEmpty())
            QFAIL(qPrintable(QStringLiteral("entry %1: %2").arg(i).arg(problem)));
        // A guess disables both buttons for the rest of that window's run, so the next entry needs
        // a new fixture; a refusal leaves the window as it was, which judge has just checked, so
        // the fixture is reused.
        if (guessMade) {
            ++guesses;
            f = formForOneGuess();
        } else {
            ++refusals;
        }
    }
    // A generator that drifted into only one kind of entry would prove little.
    QVERIFY2(guesses > 500 && refusals > 500,
             qPrintable(QStringLiteral("%1 guesses, %2 refusals").arg(guesses).arg(refusals)));
}

// Builds main for this test object; the moc include supplies the Q_OBJECT code of TestHostile,
// which is declared in this file.
QTEST_MAIN(TestHostile)
#include "test_hostile.moc"
