// bench-libs: calvetro_diagrams calvetro_panes calvetro_corrections calvetro_docobjects
// calvetro_document calvetro_analysis calvetro_filters calvetro_app calvetro_norvaly calvetro_dravune
// calvetro_ostrel calvetro_framework A profile diagram after a frame step: a 10-frame 320 x 240 sequence with
// a 300-pixel profile line, stepped frame by frame with a profile window open (the window re-reads the line's
// profile and lays out its chart), beside the same step without a window.
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeDiagramWndProfile.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDiagramStyler.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tessaro;

namespace {

// A QApplication is needed here because the benchmark opens a widget window; the offscreen
// platform must be set before it is constructed.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_diagrams";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

// Writes the sequence on the first call and returns the same path afterwards, so repeated
// benchmark runs share one file. The directory is static too, since QTemporaryDir deletes its
// contents when destroyed, and it is declared first because the lambda uses it.
const QString& SequencePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("bench.irs"));
        auto writer = CNorvalySqManager::GetSequenceWriter("irs");
        writer->Create(CString(file), 1);
        for (int i = 0; i < 10; ++i)
            writer->AddFrame(*SyntheticScenes::HeatingFrame(320, 240, i * 50, 10));
        // The file is closed before its path is handed out, so readers open it only after writing
        // has ended.
        writer->Close();
        return file;
    }();
    return path;
}

void BM_ProfileDiagramAfterFrameStep(benchmark::State& state)
{
    EnsureApplication();
    CPeDiagramFactory factory;
    ThermoDoc document;
    CPreloadImageList frames;
    for (const auto& frame : CNorvalySqManager::OpenFrames(CString(SequencePath())))
        frames.push_back(CPreloadImagePtr(frame));
    // The empty test comes first and also protects the modulo in the timed loop from a zero frame
    // count.
    if (frames.empty() || !document.GetImageSequence().AppendImages(frames, WorkflowKindSingleFrame) ||
        !document.SelectFrame(0)) {
        state.SkipWithError("the sequence cannot be opened");
        return;
    }
    // From x = 10 to x = 309 the line spans 300 columns, and both ends lie inside the 320 x 240
    // frame.
    auto line = std::make_unique<AnaProfObj>(GetDocumentObjectOwner(document), -1, AnaProfObj::KindLine,
                                             std::vector<QPoint>{{10, 20}, {309, 200}});
    // Kept because the unique_ptr is moved into the collection, while the line is still needed for
    // the update, the window and the counter.
    AnaProfObj* lineRaw = line.get();
    document.GetAnalysisObjects().Add(std::move(line));
    ObjectsUpdateArea all;
    all.full = true;
    document.UpdateObjects(all, {lineRaw});
    // Declared after the document, so it is destroyed first, while the document it was built on
    // still exists. It stays null for argument 0, the baseline.
    std::unique_ptr<CPeDiagramWndProfile> window;
    if (state.range(0)) {
        window = std::make_unique<CPeDiagramWndProfile>(document);
        // The unique_ptr owns the window; if closing also deleted it, it would be freed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->BindObject(lineRaw);
        window->CreateAndShow(0x40);
        window->resize(700, 260);
    }
    int frame = 0;
    for (auto _ : state) {
        // Starts with frame 1 and wraps from 9 to 0, so with ten frames each step selects a
        // different frame from the one before.
        frame = (frame + 1) % int(frames.size());
        document.SelectFrame(frame);
        // No event loop runs between steps, so the update is requested explicitly to have its cost
        // fall inside the timed step.
        if (window)
            window->GetStyler()->UpdateLazyDataNow();
    }
    state.counters["steps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["points"] = double(lineRaw->GetValues().size());
}

} // namespace

// Argument 0 times the bare frame step and 1 the step with a window; their difference is the cost
// of the window.
BENCHMARK(BM_ProfileDiagramAfterFrameStep)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("window")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
