/*
 * Pins the sequence of LcgRandom: a positive argument advances the state, zero repeats the last
 * value, and a negative argument sets a new state from the argument, read in single precision.
 * Every value drawn is the state divided by 2^24, and the state must stay below 2^24. A
 * full-period walk checks every value of the cycle and that the state comes back to initialState.
 */
#include "runtime/random.h"

#include <QList>
#include <QTest>

using runtime::LcgRandom;

namespace {
// 2^24 = 16,777,216; a float has 24 significant bits, so state / 2^24 is exact in single
// precision.
constexpr std::uint32_t stateRange = 1u << 24;

// QCOMPARE on floats forgives a relative difference of 10^-5, far more than a step
// of the state.
QString exactly(double value)
{
    return QString::number(value, 'g', 17);
}
} // namespace

class TestRandom : public QObject
{
    Q_OBJECT
private slots:
    void drawsFollowTheFixedSequence_data();
    void drawsFollowTheFixedSequence();
    void everyValueOfTheFullPeriodIsTheStateOverTwoToThe24();
    void negativeArgumentsAreReadInSinglePrecision_data();
    void negativeArgumentsAreReadInSinglePrecision();
};

void TestRandom::drawsFollowTheFixedSequence_data()
{
    QTest::addColumn<QList<double>>("arguments");
    QTest::addColumn<double>("expected");

    QTest::newRow("first value") << QList<double>{1} << 0.7055475115776062;
    QTest::newRow("second value") << QList<double>{1, 1} << 0.5334240198135376;
    // With no earlier draw, zero gives 327680 / 2^24 = 0.01953125.
    QTest::newRow("zero before any draw gives the start state") << QList<double>{0} << 327680.0 / stateRange;
    QTest::newRow("zero repeats the last value") << QList<double>{1, 0} << 0.7055475115776062;
    QTest::newRow("zero does not advance") << QList<double>{1, 0, 0, 1} << 0.5334240198135376;
    QTest::newRow("a huge positive argument is just positive") << QList<double>{1e300} << 0.7055475115776062;
    QTest::newRow("a tiny positive argument is just positive") << QList<double>{1e-300, 7.5} << 0.5334240198135376;
    QTest::newRow("minus one") << QList<double>{-1} << 0.2240070104598999;
    // A negative argument sets the state anew, so three earlier draws leave no trace.
    QTest::newRow("minus one forgets the draws before it") << QList<double>{1, 1, 1, -1} << 0.2240070104598999;
    QTest::newRow("minus one half") << QList<double>{-0.5} << 0.7240070104598999;
    QTest::newRow("a positive draw goes on from a negative one") << QList<double>{-1, 1} << 0.035845816135406494;
}

void TestRandom::drawsFollowTheFixedSequence()
{
    QFETCH(QList<double>, arguments);
    QFETCH(double, expected);

    LcgRandom random;
    float value = -1;
    for (double argument : arguments)
        value = random.draw(argument);
    QCOMPARE(exactly(value), exactly(expected));
    // The bound is checked after every row, whatever the arguments.
    QVERIFY2(random.state() < stateRange, "the state must stay below 2^24");
}

// A value computed in single precision from anything wider than the 24-bit state
// rounds up to exactly 1 near the top of the range.
void TestRandom::everyValueOfTheFullPeriodIsTheStateOverTwoToThe24()
{
    LcgRandom random;
    // One draw per state, 16,777,216 in all.
    for (std::uint32_t i = 0; i < stateRange; ++i) {
        const float value = random.draw(1);
        // Multiplying the value by 2^24 in double is exact, so this compares against the state
        // with no tolerance; the negated form also fails on NaN.
        if (!(value >= 0.0f && value < 1.0f) || double(value) * stateRange != double(random.state()))
            QFAIL(qPrintable(QStringLiteral("draw %1 gave %2 for state %3")
                                 .arg(i).arg(double(value), 0, 'g', 17).arg(random.state())));
    }
    // After one full period the state is back where a new generator starts.
    QCOMPARE(random.state(), LcgRandom::initialState);
}

void TestRandom::negativeArgumentsAreReadInSinglePrecision_data()
{
    QTest::addColumn<double>("argument");
    QTest::addColumn<double>("sameInSinglePrecision");

    // Each pair rounds to the same float: -123456789 becomes -123456792, since floats near 2^27
    // lie 8 apart.
    QTest::newRow("minus one") << -1.0 << -1.0000000001;
    QTest::newRow("minus a tenth") << -0.1 << -0.10000000000000002;
    QTest::newRow("a large negative") << -123456789.0 << -123456792.0;
    QTest::newRow("the smallest 32-bit whole") << -2147483648.0 << -2147483600.0;
}

void TestRandom::negativeArgumentsAreReadInSinglePrecision()
{
    QFETCH(double, argument);
    QFETCH(double, sameInSinglePrecision);
    // Checks the row itself before trusting its two arguments.
    QVERIFY2(float(argument) == float(sameInSinglePrecision), "the row's two arguments must agree in single precision");

    LcgRandom first;
    LcgRandom second;
    // Only the first generator draws before the negative argument, so any effect of that earlier
    // draw would show as a difference.
    first.draw(1);
    const float a = first.draw(argument);
    const float b = second.draw(sameInSinglePrecision);
    QCOMPARE(exactly(a), exactly(b));
    QCOMPARE(first.state(), second.state());
    QVERIFY(a >= 0.0f && a < 1.0f);
}

// LcgRandom needs no application object, so none is created.
QTEST_APPLESS_MAIN(TestRandom)
#include "test_random.moc"
