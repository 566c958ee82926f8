// bench-libs: calvetro_automation
// The image composition on one core: four 640 x 480 cameras in one multi-camera frame are
// composed into the panels of a two-by-two layout, as the live-frame worker does for every
// received frame (the panel conditions evaluated, one of them per panel). "fps" is the highest
// sustained rate of composed frames; the goal is at least 120 (four cameras at 30 frames/s).
#include "automation/ComposingImageRecomposer.h"
#include "platform/dravune/ProfileObject.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/norvaly/CNorvalyTypeComposition.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionFunctionSetPlainPersist.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/SimulatedScene.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <oneapi/tbb/global_control.h>

#include <vector>

using namespace tessaro;

namespace {

void BM_ComposeFourCameras(benchmark::State& state)
{
    const tbb::global_control oneCore(tbb::global_control::max_allowed_parallelism, 1);
    QTemporaryDir dir;
    const CRefcountPtr<SettingsProfile> section(
        new SettingsProfileFile(dir.filePath(QStringLiteral("p.pproj"))));
    ImageRecomposerLayout layout;
    layout.enabled = true;
    for (int camera = 0; camera < 4; ++camera)
        layout.panels.push_back(ImageRecomposerPanel{CString(), 3 - camera, CString("Marked"), false});
    WriteProfileObject_Throw(*section, CString("Layout"), layout);
    ActionConditionSet conditions;
    CRefcountPtr<ActionCondition> marked(new ActionConditionImageHeader());
    marked->SetName("Marked");
    conditions.Add(marked);
    const ActionConditionFactory& factory = RealtimeFactory::Instance().GetActionConditionFactory();
    WriteProfileObject_Throw(*section, CString("Conditions"),
                             ActionFunctionSetPlainPersist(conditions, factory));
    const CRefcountPtr<ComposingImageRecomposer> recomposer(new ComposingImageRecomposer(section));
    recomposer->Start(nullptr, nullptr, 0);

    // A few different frames, each marked, so every panel takes a new image every time.
    std::vector<CThermoPtr> frames;
    for (int frame = 0; frame < 4; ++frame) {
        std::vector<CThermoPtr> cameras;
        for (int camera = 0; camera < 4; ++camera) {
            SimulatedSceneSettings settings;
            settings.width = 640;
            settings.height = 480;
            settings.seed = std::uint32_t(1 + camera);
            CThermoPtr image = SimulatedScene(settings).Render(std::uint64_t(frame));
            image->SetFlags(image->GetFlags() | CThermo::FlagMarker);
            cameras.push_back(image);
        }
        frames.push_back(CNorvalyTypeComposition::CreateMultiCameraFrame(cameras));
    }
    // The frames are composed into the two-by-two layout, not passed through.
    const CThermoPtr first = recomposer->ComposeFrame(frames[0]);
    if (!first || first.Get() == frames[0].Get() || first->GetWidth() != 2 * 640 ||
        first->GetHeight() != 2 * 480 || first->GetParts().size() != 4) {
        state.SkipWithError("the frames are not composed");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        CThermoPtr composed = recomposer->ComposeFrame(frames[next]);
        benchmark::DoNotOptimize(composed.Get());
        next = (next + 1) % frames.size();
    }
    recomposer->Stop();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposeFourCameras)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
