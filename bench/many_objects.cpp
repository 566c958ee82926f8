// bench-libs: calvetro_docobjects calvetro_document calvetro_analysis calvetro_filters calvetro_app
// calvetro_norvaly calvetro_dravune calvetro_ostrel calvetro_framework
// Many analysis objects on one 640 x 480 image: loading a collection of N spots, or of one polygon
// area of N points, into the document, redrawing the image's objects (all selected, so that every
// handle is drawn), and resetting the collection, each for N = 1,000 and 10,000. After the runs it
// prints, for each operation, the time for 10,000 over the time for 1,000 (CPU time of the one
// thread): about 10 is linear growth, about 100 quadratic.
// Then the real program, on one core, with its own session bus and XDG folders, does the same as a
// user would over D-Bus: it opens an image whose collection holds N spots (ISequence.OpenFrames),
// idles for two seconds (its CPU use is printed), answers ISequence.Length, and loads an empty
// collection (IFrameWork.LoadCollection), which deletes every spot; each call is timed from the
// client, for N = 1,000 and 10,000, with the ratio. `--program=0` leaves that run out.
#include "BenchProgramSession.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocDrawContext.h"
#include "document/ThermoDocZoom.h"
#include "platform/dravune/COStreamText.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/SyntheticScenes.h"

#include "document/ImageConnexions.h"
#include "platform/norvaly/CNorvaly.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sched.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace tessaro;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_many_objects";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

// `count` spots spread over the image.
std::vector<std::unique_ptr<AnaObject>> Spots(AnaObjectOwner* owner, int count)
{
    std::vector<std::unique_ptr<AnaObject>> spots;
    for (int i = 0; i < count; ++i)
        spots.push_back(std::make_unique<AnaPointObj>(
            owner, -1, QPoint(2 + (i * 7) % (kWidth - 4), 2 + (i * 7 / (kWidth - 4) * 3) % (kHeight - 4))));
    return spots;
}

enum class Content
{
    Spots,
    Polygon
};

// A document showing the image at 100 % and the collection record of `count` spots or of one
// polygon of `count` points.
struct Scene
{
    Scene(Content content, int count)
    {
        EnsureApplication();
        CRefcountPtr<CPreMemoryImage> image =
            CPreMemoryImage::Create(SyntheticScenes::HeatingFrame(kWidth, kHeight, 100, 10));
        image->SetSingleImagePath("bench.irt");
        ok = document.GetImageSequence().AppendImages({CPreloadImagePtr(image)}, WorkflowKindSingleFrame) &&
             document.SelectFrame(0);
        if (!ok)
            return;
        ThermoDocZoom::Of(document).SetZoomPercent(100);
        AnaObjectOwner* owner = GetDocumentObjectOwner(document);
        std::vector<std::unique_ptr<AnaObject>> objects;
        if (content == Content::Spots) {
            objects = Spots(owner, count);
        } else {
            // A comb: teeth up and down across the image, every side long enough to be a side.
            std::vector<QPoint> points;
            for (int i = 0; i < count; ++i) {
                const int x = 20 + (i / 2) * (kWidth - 40) / (count / 2);
                points.emplace_back(x, (i / 2) % 2 == i % 2 ? 40 : kHeight - 40);
            }
            objects.push_back(std::make_unique<AnaHistObj>(owner, std::move(points)));
        }
        document.GetAnalysisObjects().AddRange(std::move(objects));
        COStreamText out;
        ok = document.GetCollection().SaveStream(out);
        record = QByteArray(out.GetString().GetString());
    }

    bool Load() { return document.GetCollection().LoadData(record); }

    ThermoDoc document;
    QByteArray record;
    bool ok = false;
};

Content ContentOf(const benchmark::State& state)
{
    return state.range(1) == 0 ? Content::Spots : Content::Polygon;
}

void BM_Load(benchmark::State& state)
{
    Scene scene(ContentOf(state), int(state.range(0)));
    if (!scene.ok) {
        state.SkipWithError("the document cannot be made");
        return;
    }
    for (auto _ : state) {
        if (!scene.Load()) {
            state.SkipWithError("the collection does not read back");
            return;
        }
    }
}

void BM_Redraw(benchmark::State& state)
{
    Scene scene(ContentOf(state), int(state.range(0)));
    if (!scene.ok || !scene.Load()) {
        state.SkipWithError("the document cannot be made");
        return;
    }
    AnalysisObjects& objects = scene.document.GetAnalysisObjects();
    for (AnaObject* object : objects.GetObjects())
        objects.SetSelected(object, true);
    QImage view(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.fill(Qt::gray);
        QPainter painter(&view);
        ThermoDocDrawContext(scene.document, 96, 7).Draw(painter, view.rect());
        for (const AnaObject* object : objects.GetObjects())
            benchmark::DoNotOptimize(object->GetBoundingRect());
        painter.end();
        benchmark::DoNotOptimize(view.constBits());
    }
}

void BM_Reset(benchmark::State& state)
{
    Scene scene(ContentOf(state), int(state.range(0)));
    if (!scene.ok) {
        state.SkipWithError("the document cannot be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool loaded = scene.Load();
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the collection does not read back");
            return;
        }
        scene.document.GetCollection().Reset();
    }
}

// Arguments: the count, then 0 for spots or 1 for one polygon of that many points.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"n", "polygon"});
    for (int content : {0, 1})
        for (int count : {1000, 10000})
            benchmark->Args({count, content});
    benchmark->Unit(benchmark::kMillisecond);
}

// The console output, and the CPU time of every run kept by operation, content and count.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name + " " + run.run_name.args] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> times;
};

// ---- The real program over D-Bus
// ------------------------------------------------------------------------------------------------

using bench::kProgram;
using bench::kService;

struct ProgramTimes
{
    double open = 0;     // ms, ISequence.OpenFrames of the image with its spots
    double openCpu = 0;  // ms of the program's CPU time during that call
    double idleCpu = 0;  // % of one core over two idle seconds
    double idleCall = 0; // ms, ISequence.Length
    double reset = 0;    // ms, IFrameWork.LoadCollection of an empty collection
    double resetCpu = 0; // ms of the program's CPU time during that call
    QString error;
};

// The image `imagePath` with `count` spots in its collection block, and an empty collection file.
bool WriteFiles(const QString& imagePath, const QString& emptyPath, int count)
{
    EnsureApplication();
    CString error;
    if (!CNorvaly::Save(*SyntheticScenes::HeatingFrame(kWidth, kHeight, 100, 10), CString(imagePath), nullptr,
                        error))
        return false;
    ThermoDoc document;
    if (!document.OnOpenDocument(CString(imagePath)) ||
        !document.GetCollection().SaveFile(CString(emptyPath), false))
        return false;
    document.GetAnalysisObjects().AddRange(Spots(GetDocumentObjectOwner(document), count));
    COStreamText out;
    if (!document.GetCollection().SaveStream(out))
        return false;
    try {
        CNorvaly::WriteConnexionBlocks(CString(imagePath), {{QByteArray(ImageConnexions::CollectionKey),
                                                             QByteArray(out.GetString().GetString())}});
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// User plus system CPU time of the process, in seconds.
double CpuSeconds(qint64 pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    double ticks = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n)
        if (n >= 14)
            ticks += std::stod(field);
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// The last processor this process may run on: the program is pinned to it.
int LastProcessor()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 0;
    int last = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            last = cpu;
    return last;
}

ProgramTimes RunProgram(int count)
{
    ProgramTimes times;
    bench::BenchProgramSession session;
    if (!session.Error().isEmpty()) {
        times.error = session.Error();
        return times;
    }
    const QString image = session.FilePath("spots.irt");
    const QString empty = session.FilePath("empty.clt");
    if (!WriteFiles(image, empty, count)) {
        times.error = QStringLiteral("the image and the collections cannot be written");
        return times;
    }
    const int cpu = LastProcessor();
    session.Start({QStringLiteral("--Automation")}, [cpu] {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
    });
    QProcess& program = session.Program();

    const auto run = [&] {
        QDBusConnection connection =
            QDBusConnection::connectToBus(session.BusAddress(), QStringLiteral("many-objects"));
        if (!session.WaitForBusName(connection, 60000))
            return QStringLiteral("the program did not take its bus name");
        QDBusInterface sequence(QLatin1String(kService), QStringLiteral("/org/calvetro/Sequence"),
                                QStringLiteral("org.calvetro.ISequence"), connection);
        QDBusInterface framework(QLatin1String(kService), QStringLiteral("/org/calvetro/FrameWork"),
                                 QStringLiteral("org.calvetro.IFrameWork"), connection);
        sequence.setTimeout(600000);
        framework.setTimeout(600000);
        QElapsedTimer timer;
        const qint64 pid = program.processId();
        // Each call, timed from the client, with the program's CPU time during it (which a loaded
        // machine stretches less); the name of the one that failed, or empty.
        double unusedCpu = 0;
        const auto timed = [&timer, pid](QDBusInterface& object, const char* method, const QVariant& argument,
                                         double& ms, double& cpuMs) -> QString {
            const double cpuBefore = CpuSeconds(pid);
            timer.start();
            const QDBusMessage reply = argument.isValid() ? object.call(QLatin1String(method), argument)
                                                          : object.call(QLatin1String(method));
            ms = double(timer.nsecsElapsed()) / 1e6;
            cpuMs = (CpuSeconds(pid) - cpuBefore) * 1000.0;
            return reply.type() == QDBusMessage::ErrorMessage
                       ? QLatin1String(method) + QStringLiteral(": ") + reply.errorMessage()
                       : QString();
        };
        QString failed = timed(sequence, "OpenFrames", QStringList{image}, times.open, times.openCpu);
        if (!failed.isEmpty())
            return failed;
        const double before = CpuSeconds(pid);
        QThread::msleep(2000);
        times.idleCpu = (CpuSeconds(pid) - before) / 2.0 * 100.0;
        failed = timed(sequence, "Length", QVariant(), times.idleCall, unusedCpu);
        if (!failed.isEmpty())
            return failed;
        return timed(framework, "LoadCollection", empty, times.reset, times.resetCpu);
    };
    times.error = run();
    QDBusConnection::disconnectFromBus(QStringLiteral("many-objects"));
    return times;
}

} // namespace

BENCHMARK(BM_Load)->Apply(Sizes);
BENCHMARK(BM_Redraw)->Apply(Sizes);
BENCHMARK(BM_Reset)->Apply(Sizes);

int main(int argc, char** argv)
{
    // `--program=0` is ours: taken out before the benchmark library reads the rest.
    bool program = true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--program=0") == 0) {
            program = false;
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * std::size_t(argc - i));
            --argc;
            --i;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-10s %-8s %12s %12s %8s\n", "operation", "objects", "1,000 (ms)", "10,000 (ms)", "ratio");
    for (const char* operation : {"BM_Load", "BM_Redraw", "BM_Reset"}) {
        for (const auto& [content, polygon] : {std::pair{"spots", "0"}, std::pair{"polygon", "1"}}) {
            const std::string small = std::string(operation) + " n:1000/polygon:" + polygon;
            const std::string large = std::string(operation) + " n:10000/polygon:" + polygon;
            if (!reporter.times.count(small) || !reporter.times.count(large))
                continue;
            const double a = reporter.times[small];
            const double b = reporter.times[large];
            std::printf("%-10s %-8s %12.2f %12.2f %8.1f\n", operation + 3, content, a, b,
                        a > 0 ? b / a : 0.0);
        }
    }

    if (program) {
        std::map<int, ProgramTimes> runs;
        for (int count : {1000, 10000}) {
            runs[count] = RunProgram(count);
            if (!runs[count].error.isEmpty()) {
                std::printf("\nthe program run with %d spots failed: %s\n", count,
                            qPrintable(runs[count].error));
                program = false;
            }
        }
        if (program) {
            std::printf("\n%-10s %-12s %12s %12s %8s\n", "program", "spots", "1,000", "10,000", "ratio");
            const struct
            {
                const char* name;
                const char* unit;
                double ProgramTimes::*value;
            } rows[] = {{"open", "(ms)", &ProgramTimes::open},
                        {"open", "(CPU ms)", &ProgramTimes::openCpu},
                        {"idle", "(% of core)", &ProgramTimes::idleCpu},
                        {"idle call", "(ms)", &ProgramTimes::idleCall},
                        {"reset", "(ms)", &ProgramTimes::reset},
                        {"reset", "(CPU ms)", &ProgramTimes::resetCpu}};
            for (const auto& row : rows) {
                const double a = runs[1000].*row.value;
                const double b = runs[10000].*row.value;
                std::printf("%-10s %-12s %12.2f %12.2f %8.1f\n", row.name, row.unit, a, b,
                            a > 0 ? b / a : 0.0);
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
