// bench-libs: calvetro_reports
// Video clips, as multiples of real time at 25 frames per second (counter "realtime"): the whole
// export of a 640 x 480 profile window over a 25-frame 320 x 240 sequence, each frame made
// current, its profile drawn and written (target 4x). The clip writer alone: avi_writer.cpp.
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
#include "platform/dravune/CDiagramStyler.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "reports/AviExporter.h"
#include "reports/AviExporterDrawerDiagram.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tessaro;

namespace {

// Serves both as the frame rate handed to the exporter and as the divisor that turns written
// frames into seconds of clip, so the counter stays a multiple of the clip's own playing time.
constexpr double kRealTimeRate = 25.0;

void EnsureApplication()
{
    // QApplication keeps references to argc and argv for its whole life, so they are static like
    // the application itself.
    static int argc = 1;
    static char name[] = "bench_avi_export";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        // The platform plugin is chosen while the application is constructed, so the variable has
        // to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

// Stands in for the progress window: it shows nothing, and every update answers true.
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
    // Set through a static call, not on one exporter, so it covers the exporter made in each
    // iteration and is replaced by an empty one at the end.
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
    // The collection takes ownership below; this pointer stays usable for the update and the
    // binding until the objects are removed.
    AnaProfObj* lineRaw = line.get();
    document.GetAnalysisObjects().Add(std::move(line));
    ObjectsUpdateArea all;
    all.full = true;
    document.UpdateObjects(all, {lineRaw});
    auto window = std::make_unique<CPeDiagramWndProfile>(document);
    // The unique_ptr owns the window; deletion on close would free it a second time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->BindObject(lineRaw);
    window->GetStyler()->SetClientRect(QRect(0, 0, 640, 480));

    const CString path(dir.filePath(QStringLiteral("profile.avi")));
    // Exporter and drawer are built inside the timed loop, so their setup counts, and each
    // iteration writes to the same path.
    for (auto _ : state) {
        AviExporter exporter(document, MakeStandardDpiSource());
        AviExporterDrawerDiagram drawer(*window, MakeStandardDpiSource());
        if (!exporter.WriteFrames(kRealTimeRate, drawer, path)) {
            state.SkipWithError("the clip could not be written");
            break;
        }
    }
    // kIsRate divides by the measured time. One iteration is 25 frames / 25 = 1 second of clip, so
    // 10 iterations in 2.5 s give 4.
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * kFrames / kRealTimeRate, benchmark::Counter::kIsRate);
    // The window goes first because it is bound to the line that the next call removes.
    window.reset();
    document.GetAnalysisObjects().RemoveIf([](const AnaObject*) { return true; });
    AviExporter::SetInteractionForTesting({});
}
BENCHMARK(BM_ProfileWindowClip640x480)->Unit(benchmark::kMillisecond);

} // namespace
