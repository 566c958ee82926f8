// bench-libs: calvetro_panes calvetro_docobjects calvetro_document calvetro_analysis calvetro_filters
// calvetro_app calvetro_norvaly calvetro_dravune calvetro_ostrel calvetro_framework
// The Analysis Objects pane after one frame step: a document of the sample sequence holds 200 objects
// (spots, lines and areas, a few connected); each iteration selects the next frame and refreshes the
// three lists, as the pane does on a new picture. The counter reports refreshes per second.
#include "analysis/AnaObject.h"
#include "analysis/AnaRectObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "app/AppMessageTypes.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "panes/CAnaAreasView.h"
#include "panes/CAnaLinesView.h"
#include "panes/CAnaSpotsView.h"
#include "panes/CAnalysisView.h"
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

// Creates the application object the widgets need, once per process. The arguments are static
// because QApplication keeps references to them for its whole life, and the platform variable is
// set first because the constructor reads it; "offscreen" lets the pane run without a display. If
// an application already exists, nothing is changed.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_analysis_lists";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

// Objects that measure the current thermogram over their rectangle, as the measuring classes do.
template <class Base>
class Measuring : public Base
{
public:
    using Base::Base;
    void GetMinMaxAvg(double& minimum, double& maximum, double& average) const override
    {
        minimum = maximum = average = 0.0;
        const CThermo* thermo = this->GetThermo();
        if (!thermo)
            return;
        // Clipping to the image keeps every D(x, y) inside the thermogram. If nothing overlaps,
        // the rectangle is empty, the loops do not run and all three results stay 0.
        const QRect rect = this->GetRect().intersected(thermo->GetImageRect());
        double sum = 0.0;
        long count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const double value = thermo->D(x, y);
                // The first pixel seeds both extremes; starting from the 0.0 above would give a
                // wrong minimum for all-positive values. Values 5 then 3 give minimum 3, maximum 5
                // and average 4.
                minimum = count == 0 ? value : std::min(minimum, value);
                maximum = count == 0 ? value : std::max(maximum, value);
                sum += value;
                ++count;
            }
        }
        average = count ? sum / double(count) : 0.0;
    }
    bool Connect(AnaObject* other, bool connect) override { return this->SetConnected(other, connect); }
};

// A 10-frame 320 x 240 sequence, written once into a temporary folder.
const QString& SequencePath()
{
    // Declared before the path, whose initializer uses it, and static so that the folder and its
    // file stay until the process exits.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("bench.irs"));
        auto writer = CNorvalySqManager::GetSequenceWriter("irs");
        writer->Create(CString(file), 1);
        for (int i = 0; i < 10; ++i)
            writer->AddFrame(*SyntheticScenes::HeatingFrame(320, 240, i * 50, 10));
        // Closed before the path is handed out, so no reader opens the file while it is still
        // being written.
        writer->Close();
        return file;
    }();
    return path;
}

// Fixes two of the base constructor's arguments. Measuring inherits this constructor, so a spot is
// made from owner and rectangle alone, while the other two kinds pass the full list.
class BenchSpot : public AnaObject
{
public:
    BenchSpot(AnaObjectOwner* owner, const QRect& rect) : AnaObject(owner, -1, 1, rect) {}
};

void BM_RefreshListsAfterFrameStep(benchmark::State& state)
{
    EnsureApplication();
    ThermoDoc document;
    CPreloadImageList frames;
    for (const auto& frame : CNorvalySqManager::OpenFrames(CString(SequencePath())))
        frames.push_back(CPreloadImagePtr(frame));
    // The order matters: frames are appended before frame 0 is selected, and the selection must
    // succeed because the thermogram is dereferenced right after this block. SkipWithError does
    // not leave the function, hence the explicit return.
    if (frames.empty() || !document.GetImageSequence().AppendImages(frames, WorkflowKindSingleFrame) ||
        !document.SelectFrame(0)) {
        state.SkipWithError("the sample sequence cannot be opened");
        return;
    }
    const QSize size = document.GetThermo(false)->GetImageRect().size();
    AnalysisObjects& objects = document.GetAnalysisObjects();
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    for (int i = 0; i < 200; ++i) {
        // Spreads the objects while keeping them inside the image: for 320 x 240, x stays within
        // 0..307 and y within 0..227, leaving room for an extent of 10 x 8. Object 50 lands at 350
        // % 308 = 42, 250 % 228 = 22. The image must be larger than 12 pixels each way, or the
        // modulus breaks.
        const int x = (i * 7) % (size.width() - 12);
        const int y = (i * 5) % (size.height() - 12);
        std::unique_ptr<AnaObject> object;
        // The 200 objects split into 67 spots, 67 lines and 66 areas.
        switch (i % 3) {
        case 0:
            object = std::make_unique<Measuring<BenchSpot>>(owner, QRect(x, y, 1, 1));
            break;
        case 1:
            object = std::make_unique<Measuring<AnaLineObj>>(owner, -1, 3,
                                                             std::vector<QPoint>{{x, y}, {x + 10, y + 8}});
            break;
        default:
            object = std::make_unique<Measuring<AnaRectObj>>(owner, -1, 8, QRect(x, y, 10, 8));
            break;
        }
        objects.Add(std::move(object));
    }
    CAnalysisView pane;
    pane.resize(400, 600);
    int frame = 0;
    for (auto _ : state) {
        // Advances before selecting, so the first pass moves from frame 0 to frame 1 and frame 9
        // wraps to 0. With ten frames, each iteration therefore selects a different picture from
        // the one before. The frame change is timed together with the refreshes.
        frame = (frame + 1) % int(frames.size());
        document.SelectFrame(frame);
        for (int group = 0; group < 3; ++group)
            pane.GetList(group)->RefreshAll();
    }
    // One count covers all three lists. As a rate it is divided by the elapsed time, which
    // UseRealTime below makes wall-clock time.
    state.counters["refreshes"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_RefreshListsAfterFrameStep)->Unit(benchmark::kMillisecond)->UseRealTime();
