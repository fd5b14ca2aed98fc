// Start-up as a user lives it: Vantiro and the floor window, each launched as a whole
// process, in turn, and watched by the same probe (probe.h). For each measure the
// median of every run, side by side:
//   launch to first frame        from starting the process to its first painted frame
//   longest GUI-thread stall     the longest gap of a 2 ms timer in the second after it
//   peak memory                  VmHWM at the end of that second
//   first panel opening          Vantiro only: typing the code and clicking, until
//                                every picture of the panel is painted
//
// Runs on Qt's offscreen platform with a 1280x1024 screen unless QT_QPA_PLATFORM
// says otherwise.
//
//     vantiro_bench [runs]       runs of each program, 25 unless given

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;
constexpr int defaultRuns = 25;

constexpr double firstFrameTarget = 1.00;
constexpr double stallTargetMs = 8.0;
constexpr double memoryTarget = 1.10;
constexpr double panelTargetMs = 16.0;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

struct Runs
{
    std::vector<double> firstFrameMs, stallMs, peakKb, panelMs;
};

void launch(const QString &program, Runs &runs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = monotonicNs();
    child.start(program, {});
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        std::exit(1);
    }
    const QList<QByteArray> words = child.readAllStandardOutput().simplified().split(' ');
    if (words.size() != 8 || words[0] != "frame") {
        std::fprintf(stderr, "%s printed no report\n", qPrintable(program));
        std::exit(1);
    }
    runs.firstFrameMs.push_back(double(words[1].toLongLong() - started) / 1e6);
    runs.stallMs.push_back(words[3].toDouble());
    runs.peakKb.push_back(words[5].toDouble());
    runs.panelMs.push_back(words[7].toDouble());
}

// The offscreen platform's screen is 800x600 unless a configuration file names
// another; the children inherit the choice.
std::unique_ptr<QTemporaryFile> chooseOffscreenScreen()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return nullptr;
    auto config = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/vantiro-bench-XXXXXX.json"));
    if (!config->open()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return nullptr;
    }
    config->write(QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                      .arg(screenWidth)
                      .arg(screenHeight)
                      .toUtf8());
    config->flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config->fileName()));
    return config;
}

void row(const char *measure, const char *floor, const char *program, const char *ratio, const char *target,
         const char *verdict)
{
    std::printf("| %-34s | %10s | %10s | %6s | %9s | %-4s |\n", measure, floor, program, ratio, target, verdict);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QTemporaryFile> screenConfig = chooseOffscreenScreen();
    QCoreApplication app(argc, argv);
    // Without one, every child prints Qt's warning about a missing runtime directory.
    QTemporaryDir runtimeDir;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    }
    const int runs = std::max(1, app.arguments().value(1).toInt() > 0 ? app.arguments().value(1).toInt() : defaultRuns);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString floorProgram = dir + QStringLiteral("/vantiro_bench_floor");
    const QString program = dir + QStringLiteral("/vantiro_bench_program");

    std::printf("platform %s; %d whole-process runs of each, in turn\n", qgetenv("QT_QPA_PLATFORM").constData(),
                runs);
    // One of each first, uncounted, so that neither alone pays for a cold disk cache.
    Runs floor, vantiro, warmUp;
    launch(floorProgram, warmUp);
    launch(program, warmUp);
    for (int run = 0; run < runs; ++run) {
        launch(floorProgram, floor);
        launch(program, vantiro);
    }

    const auto ms = [](double value) { return QByteArray::number(value, 'f', 2) + " ms"; };
    const auto kb = [](double value) { return QByteArray::number(value, 'f', 0) + " kB"; };
    const auto times = [](double value) { return QByteArray::number(value, 'f', 3) + "x"; };
    const auto verdict = [](bool pass) { return pass ? "PASS" : "MISS"; };

    const double floorFrame = median(floor.firstFrameMs);
    const double frame = median(vantiro.firstFrameMs);
    // The ratio of each pair of neighbouring runs, so that a drift in the machine's
    // speed shows in neither side alone.
    std::vector<double> frameRatios;
    for (size_t i = 0; i < floor.firstFrameMs.size(); ++i)
        frameRatios.push_back(vantiro.firstFrameMs[i] / floor.firstFrameMs[i]);
    const double frameRatio = median(frameRatios);
    const double floorStall = median(floor.stallMs);
    const double stall = median(vantiro.stallMs);
    const double floorPeak = median(floor.peakKb);
    const double peak = median(vantiro.peakKb);
    const double panel = median(vantiro.panelMs);

    std::printf("\nmedians of %d runs each\n", runs);
    row("measure", "floor", "Vantiro", "ratio", "target", "");
    row("----------------------------------", "----------", "----------", "------", "---------", "----");
    row("launch to first frame", ms(floorFrame), ms(frame), times(frameRatio), "<= 1.00x",
        verdict(frameRatio <= firstFrameTarget));
    row("longest GUI stall, 1 s after frame", ms(floorStall), ms(stall), times(stall / floorStall), "<= 8 ms",
        verdict(stall <= stallTargetMs));
    row("peak memory (VmHWM) after 1 s", kb(floorPeak), kb(peak), times(peak / floorPeak), "<= 1.10x",
        verdict(peak / floorPeak <= memoryTarget));
    row("first opening of the credits panel", "-", ms(panel), "-", "<= 16 ms", verdict(panel <= panelTargetMs));
    // The two medians come from different runs, so their quotient can disagree with the
    // paired ratio on a noisy machine; both are shown so that neither hides the other.
    std::printf("\nlaunch to first frame: the ratio is the median of the %d paired runs' ratios; "
                "the ratio of the two medians is %.3fx\n",
                runs, frame / floorFrame);
    std::printf("launch to first frame, fastest and slowest: floor %.2f to %.2f ms, Vantiro %.2f to %.2f ms\n",
                *std::min_element(floor.firstFrameMs.begin(), floor.firstFrameMs.end()),
                *std::max_element(floor.firstFrameMs.begin(), floor.firstFrameMs.end()),
                *std::min_element(vantiro.firstFrameMs.begin(), vantiro.firstFrameMs.end()),
                *std::max_element(vantiro.firstFrameMs.begin(), vantiro.firstFrameMs.end()));
    return 0;
}
