// bench-libs: calvetro_norvaly calvetro_dravune calvetro_framework
// Opens a large float TIFF (4096 x 4096 temperatures by default) in the real program, as a user
// of its automation would: the program starts with its main window on Qt's offscreen platform,
// its own session bus (dbus-daemon) and its own XDG folders, and settles; then the benchmark
// reads the resident size (VmRSS of /proc/<pid>/status), starts the peak (VmHWM) anew from it,
// opens the file with ISequence.OpenFrames, waits until the program has shown it and settled
// again, and reads the peak once more. It prints the growth of the peak over the resident size before the
// open, per pixel: what the open needed at its worst. The image needs its values, its temperatures and its
// display indices; the growth should stay at most 9 bytes per pixel. Also the peak of the whole program per
// pixel, and the machine's load.
//   bench_image_open_program [--side=N] [--runs=N]
#include "BenchProgramSession.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/norvaly/ThermoTiff.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

using namespace tessaro;

namespace {

using bench::kProgram;
using bench::kService;
constexpr const char* kConnection = "image-open-program";

// A field of /proc/<pid>/status in bytes; 0 when it cannot be read.
long long StatusBytes(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// User plus system CPU time of the process, in clock ticks.
long long CpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// Waits until the process used no CPU time over a whole quiet span (at most `limitMs`); false
// when it never settled.
bool WaitUntilIdle(qint64 pid, int quietMs = 1500, int limitMs = 120000)
{
    QElapsedTimer waited;
    waited.start();
    long long last = CpuTicks(pid);
    QElapsedTimer quiet;
    quiet.start();
    while (waited.elapsed() < limitMs) {
        QThread::msleep(100);
        const long long now = CpuTicks(pid);
        if (now < 0)
            return false;
        if (now != last) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return true;
        }
    }
    return false;
}

struct Figures
{
    long long idleRss = 0;  // bytes, resident once the program settled
    long long openPeak = 0; // bytes, the peak after the open
    long long openRss = 0;  // bytes, resident after the open
    double openSeconds = 0; // the OpenFrames call, timed from the client
    QString error;
};

Figures RunProgram(const QString& image)
{
    Figures figures;
    bench::BenchProgramSession session;
    if (!session.Error().isEmpty()) {
        figures.error = session.Error();
        return figures;
    }
    session.Start({});

    const auto run = [&]() -> QString {
        QDBusConnection connection =
            QDBusConnection::connectToBus(session.BusAddress(), QLatin1String(kConnection));
        if (!session.WaitForBusName(connection, 120000))
            return QStringLiteral("the program did not take its bus name");
        const qint64 pid = session.Program().processId();
        if (!WaitUntilIdle(pid))
            return QStringLiteral("the program did not settle after its start");
        figures.idleRss = StatusBytes(pid, "VmRSS");
        // The peak starts again from the resident size, so that a higher one of the start-up
        // does not hide the open's.
        QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(pid));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            return QStringLiteral("the program's resident peak cannot be reset");
        clear.close();

        QDBusInterface sequence(QLatin1String(kService), QStringLiteral("/org/calvetro/Sequence"),
                                QStringLiteral("org.calvetro.ISequence"), connection);
        sequence.setTimeout(600000);
        QElapsedTimer timer;
        timer.start();
        const QDBusMessage reply = sequence.call(QStringLiteral("OpenFrames"), QStringList{image});
        figures.openSeconds = double(timer.nsecsElapsed()) / 1e9;
        if (reply.type() == QDBusMessage::ErrorMessage)
            return QStringLiteral("OpenFrames: ") + reply.errorMessage();
        const QDBusReply<int> length = sequence.call(QStringLiteral("Length"));
        if (!length.isValid() || length.value() != 1)
            return QStringLiteral("the image is not the program's document after the open");
        // What the open left to do (the first picture painted, the preview) runs after the call.
        if (!WaitUntilIdle(pid))
            return QStringLiteral("the program did not settle after the open");
        figures.openPeak = StatusBytes(pid, "VmHWM");
        figures.openRss = StatusBytes(pid, "VmRSS");
        return QString();
    };
    figures.error = run();
    QDBusConnection::disconnectFromBus(QLatin1String(kConnection));
    return figures;
}

std::optional<int> Option(int argc, char** argv, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
            return std::atoi(argv[i] + length + 1);
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int side = Option(argc, argv, "--side").value_or(4096);
    const int runs = Option(argc, argv, "--runs").value_or(3);

    QTemporaryDir folder;
    const QString image = folder.filePath(QStringLiteral("large.tif"));
    {
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(ThermoTiff::Write(*SyntheticScenes::TemperatureGradient(side, side))) <= 0) {
            std::fprintf(stderr, "the image cannot be written\n");
            return 1;
        }
    }
    const double pixels = double(side) * side;
    const double mb = 1024.0 * 1024.0;
    std::printf("Opening a %d x %d float TIFF in the program (%s) over D-Bus\n", side, side, kProgram);
    std::printf("%-5s %10s %10s %10s %12s %12s %12s %8s  %s\n", "run", "idle MB", "peak MB", "after MB",
                "growth B/px", "peak B/px", "held B/px", "open s", "load");
    int failures = 0;
    for (int run = 1; run <= runs; ++run) {
        const Figures figures = RunProgram(image);
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        if (!figures.error.isEmpty()) {
            std::printf("%-5d failed: %s\n", run, qPrintable(figures.error));
            ++failures;
            continue;
        }
        std::printf("%-5d %10.1f %10.1f %10.1f %12.2f %12.2f %12.2f %8.2f  %.2f %.2f %.2f\n", run,
                    double(figures.idleRss) / mb, double(figures.openPeak) / mb, double(figures.openRss) / mb,
                    double(figures.openPeak - figures.idleRss) / pixels, double(figures.openPeak) / pixels,
                    double(figures.openRss - figures.idleRss) / pixels, figures.openSeconds, load[0], load[1],
                    load[2]);
    }
    std::printf("growth: the peak after the open over the resident size before it (target at most 9 B/px)\n");
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
