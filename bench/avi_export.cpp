// bench-libs: calvetro_reports
// Video clips, as multiples of real time at 25 frames per second (counter "realtime"): the clip
// writer alone taking 640 x 480 diagram-like pictures (target 20x), and the whole export of a
// 640 x 480 profile window over a 25-frame 320 x 240 sequence, each frame made current, its
// profile drawn and written (target 4x).
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/ImageOpeningWaitBox.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeDiagramWndProfile.h"
#include "diagrams/DiagramExporter.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "platform/brannet/AVWriter.h"
#include "platform/dravune/CDiagramStyler.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "reports/AviExporter.h"
#include "reports/AviExporterDrawerDiagram.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace tessaro;

namespace {

constexpr double kRealTimeRate = 25.0;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_avi_export";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

// A picture like a diagram: white, a grid, a curve and some labels.
QImage DiagramLikePicture(int phase)
{
    QImage picture(640, 480, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QColor(220, 220, 220));
    for (int x = 40; x < 640; x += 60)
        painter.drawLine(x, 20, x, 440);
    for (int y = 20; y < 440; y += 42)
        painter.drawLine(40, y, 620, y);
    painter.setPen(QPen(Qt::blue, 2));
    QPointF last(40, 230);
    for (int x = 41; x < 620; ++x) {
        const QPointF next(x, 230 + 150 * std::sin((x + 7 * phase) / 40.0));
        painter.drawLine(last, next);
        last = next;
    }
    painter.setPen(Qt::black);
    for (int k = 0; k < 10; ++k)
        painter.drawText(40 + 60 * k, 460, QString::number(20 + k + phase));
    return picture;
}

void BM_AviWriterAlone640x480(benchmark::State& state)
{
    EnsureApplication();
    QTemporaryDir dir;
    std::vector<QImage> pictures;
    for (int phase = 0; phase < 8; ++phase)
        pictures.push_back(DiagramLikePicture(phase));
    AVWriter writer(CString(dir.filePath(QStringLiteral("bench.avi"))), 640, 480, kRealTimeRate);
    std::size_t index = 0;
    for (auto _ : state) {
        if (writer.WriteFrame(pictures[index++ % pictures.size()]) != 0) {
            state.SkipWithError("the frame could not be written");
            break;
        }
    }
    writer.Close();
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) / kRealTimeRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AviWriterAlone640x480)->Unit(benchmark::kMillisecond);

class SilentProgressBox : public ImageOpeningWaitBox
{
public:
    void BeginWait(const CString&) override {}
    bool UpdateWait(int) override { return true; }
};

void BM_ProfileWindowClip640x480(benchmark::State& state)
{
    EnsureApplication();
    constexpr int kFrames = 25;
    AviExporter::SetInteractionForTesting(
        {[] { return std::make_unique<SilentProgressBox>(); }, [](const CString&, unsigned) {}});
    QTemporaryDir dir;
    CPeDiagramFactory factory;
    ThermoDoc document;
    CPreloadImageList frames;
    for (int k = 0; k < kFrames; ++k) {
        auto image = CPreMemoryImage::Create(SyntheticScenes::HeatingFrame(320, 240, k * 40, 10));
        image->SetSingleImagePath(CString(QStringLiteral("frame%1").arg(k)));
        frames.push_back(CPreloadImagePtr(image));
    }
    if (!document.GetImageSequence().AppendImages(frames, WorkflowKindSequence) || !document.SelectFrame(0)) {
        state.SkipWithError("the sequence cannot be opened");
        return;
    }
    auto line = std::make_unique<AnaProfObj>(GetDocumentObjectOwner(document), -1, AnaProfObj::KindLine,
                                             std::vector<QPoint>{{10, 20}, {309, 200}});
    AnaProfObj* lineRaw = line.get();
    document.GetAnalysisObjects().Add(std::move(line));
    ObjectsUpdateArea all;
    all.full = true;
    document.UpdateObjects(all, {lineRaw});
    auto window = std::make_unique<CPeDiagramWndProfile>(document);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->BindObject(lineRaw);
    window->GetStyler()->SetClientRect(QRect(0, 0, 640, 480));

    const CString path(dir.filePath(QStringLiteral("profile.avi")));
    for (auto _ : state) {
        AviExporter exporter(document, MakeStandardDpiSource());
        AviExporterDrawerDiagram drawer(*window, MakeStandardDpiSource());
        if (!exporter.WriteFrames(kRealTimeRate, drawer, path)) {
            state.SkipWithError("the clip could not be written");
            break;
        }
    }
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * kFrames / kRealTimeRate, benchmark::Counter::kIsRate);
    window.reset();
    document.GetAnalysisObjects().RemoveIf([](const AnaObject*) { return true; });
    AviExporter::SetInteractionForTesting({});
}
BENCHMARK(BM_ProfileWindowClip640x480)->Unit(benchmark::kMillisecond);

} // namespace
