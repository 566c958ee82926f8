// bench-libs: calvetro_docobjects calvetro_document calvetro_analysis calvetro_filters calvetro_app
// calvetro_norvaly calvetro_dravune calvetro_ostrel calvetro_framework
// The analysis collection of a document with 500 objects (spots and measured rectangles, a quarter of
// them connected in pairs): writing the record to a text stream, and reading it back into the
// document, which checks the whole record before the objects replace the document's.
#include "analysis/AnaPointObj.h"
#include "analysis/AnaRectObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/COStreamText.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tessaro;

namespace {

constexpr int kObjects = 500;

// Builds the application on the first call only. Its arguments are static because QCoreApplication
// refers to them for as long as it lives.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_collection_file";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        static QCoreApplication application(argc, argv);
}

// A 640 x 480 document holding the objects.
struct Scene
{
    // Returns early with no objects added when the image cannot be appended or selected, so users
    // of a Scene must test ok first.
    Scene()
    {
        EnsureApplication();
        CRefcountPtr<CPreMemoryImage> image =
            CPreMemoryImage::Create(SyntheticScenes::HeatingFrame(640, 480, 100, 10));
        image->SetSingleImagePath("bench.irt");
        // The && matters: frame 0 is selected only once the image has been appended.
        ok = document.GetImageSequence().AppendImages({CPreloadImagePtr(image)}, WorkflowKindSingleFrame) &&
             document.SelectFrame(0);
        if (!ok)
            return;
        AnaObjectOwner* owner = GetDocumentObjectOwner(document);
        AnalysisObjects& objects = document.GetAnalysisObjects();
        AnaObject* previous = nullptr;
        // The moduli keep everything inside the 640 x 480 image. Spot 20 lands at (100, 460),
        // since 740 % 640 is 100; a rectangle starts at most at (599, 439) and, being 30 x 20,
        // still fits.
        for (int i = 0; i < kObjects; ++i) {
            std::unique_ptr<AnaObject> object;
            if (i % 2 == 0)
                object = std::make_unique<AnaPointObj>(owner, -1, QPoint((i * 37) % 640, (i * 23) % 480));
            else
                object =
                    std::make_unique<AnaRectObj>(owner, -1, 8, QRect((i * 13) % 600, (i * 7) % 440, 30, 20));
            // Taken before the move below, which leaves the unique_ptr empty; the pointer is
            // needed for connecting.
            AnaObject* raw = object.get();
            objects.Add(std::move(object));
            // True for i = 1, 5, 9 and so on, so a rectangle is joined to the spot added just
            // before it: 1 to 0, 5 to 4, giving 125 connections.
            if (previous && i % 4 == 1)
                previous->Connect(raw, true);
            previous = raw;
        }
    }
    // The QByteArray copies the stream's text up to its terminating null, so the result stays
    // valid after the local stream is gone.
    QByteArray Record()
    {
        COStreamText out;
        document.GetCollection().SaveStream(out);
        return QByteArray(out.GetString().GetString());
    }

    ThermoDoc document;
    bool ok = false;
};

void BM_SaveCollection(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("the document cannot be made");
        return;
    }
    qsizetype bytes = 0;
    for (auto _ : state) {
        // The timed step covers creating the stream, writing the collection and copying the text
        // out.
        const QByteArray record = scene.Record();
        bytes = record.size();
        benchmark::DoNotOptimize(record.data());
    }
    state.counters["bytes"] = double(bytes);
    state.counters["objects"] = double(scene.document.GetAnalysisObjects().GetObjects().size());
}

void BM_LoadCollection(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("the document cannot be made");
        return;
    }
    // Made once outside the timed loop, so only reading is measured. Each pass loads the same
    // bytes into the document that the previous pass left.
    const QByteArray record = scene.Record();
    for (auto _ : state) {
        if (!scene.document.GetCollection().LoadData(record)) {
            // SkipWithError does not leave the loop by itself, hence the return.
            state.SkipWithError("the collection does not read back");
            return;
        }
    }
    // Counted after the loop, so it shows what the document holds once the last load is done.
    state.counters["objects"] = double(scene.document.GetAnalysisObjects().GetObjects().size());
}

} // namespace

BENCHMARK(BM_SaveCollection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCollection)->Unit(benchmark::kMillisecond);
