// Writes the bundled sample files: deterministic synthetic scenes in the image library's formats.
// Usage: make-samples [output folder]   (default: data/samples under the current folder)
#include "analysis/AnaHistObj.h"
#include "analysis/AnaLabelObj.h"
#include "analysis/AnaLineObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/DrawArrowObj.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeTrendSourceBoxLines.h"
#include "diagrams/CPeTrendWndBoxLine.h"
#include "diagrams/CPeTrendWndMinMax.h"
#include "diagrams/CPeTrendWndPoints.h"
#include "diagrams/TrendDataCollectorBoxEnvelope.h"
#include "diagrams/TrendDataCollectorMultiObject.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "docobjects/AnalysisExtrema.h"
#include "document/CCollection.h"
#include "document/ImageConnexions.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "modes/CEStatisticsWindow.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CVisualImage.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeTrendDataBuffer.h"
#include "platform/zentaro/ThermoProbeTrendFileFormat.h"
#include "platform/zentaro/ThermoProbeTrendFilePathWriter.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>

using namespace tessaro;

namespace {

void SaveImage(const CThermo& image, const QString& path)
{
    CString error;
    if (!CNorvaly::Save(image, CString(path), nullptr, error))
        throw CCustomException(error);
    std::printf("wrote %s\n", qPrintable(path));
}

// Beside the image: an analysis collection with measured areas, an arrow, a label and the
// automatic hot and cold spots, loaded whenever the image is opened.
void SaveMeasuredCollection(const QString& imagePath)
{
    ThermoDoc document;
    if (!document.OnOpenDocument(CString(imagePath)))
        throw CCustomException("cannot open the measured sample");
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    AnalysisObjects& objects = document.GetAnalysisObjects();
    auto rect = std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(40, 120, 80, 60));
    AnaObject* measured = rect.get();
    objects.Add(std::move(rect));
    objects.Add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindEllipse, QRect(160, 30, 110, 60)));
    objects.Add(std::make_unique<AnaHistObj>(owner, std::vector<QPoint>{{170, 130}, {300, 140}, {240, 225}}));
    auto arrow = std::make_unique<DrawArrowObj>(owner, QRect(20, 20, 1, 1));
    arrow->SetPoints({{20, 20}, {60, 40}, {75, 110}});
    objects.Add(std::move(arrow));
    auto label = std::make_unique<AnaLabelObj>(owner, QPointF(80, 120), QPointF(0, -30));
    label->SetCaption(CString("Power stage"));
    label->SetDisplayedValues({"max", "avr"});
    AnaObject* labelRaw = label.get();
    objects.Add(std::move(label));
    objects.LinkLabel(measured, labelRaw);
    ExtremaState state;
    state.parameters.seek_hot = 1;
    state.parameters.seek_cold = 1;
    state.parameters.spots_number = 2;
    if (AnalysisExtrema* extrema = document.GetExtension<AnalysisExtrema>())
        extrema->SetState(state);
    // The collection goes into the image file itself, as its collection block.
    COStreamText out;
    if (!document.GetCollection().SaveStream(out))
        throw CCustomException(document.GetCollection().GetLastError());
    CNorvaly::WriteConnexionBlocks(CString(imagePath), {{QByteArray(ImageConnexions::CollectionKey),
                                                         QByteArray(out.GetString().GetString())}});
    std::printf("wrote the collection into %s\n", qPrintable(imagePath));
}

// Beside the sequence: an analysis collection for it with three spots, a line and an area over
// the heated part of the scene, and a trend window of each kind: the spots' point trend, a mixed
// trend of two spots, the line's maximum and the area's average and maximum, and the area's
// trend; the area's box-line trend with the current frame's minimum and maximum and a cursor on
// the area's marker, and the line's profile trend envelope with the frame's profile. It is not named after
// the sequence, so opening the sequence alone does not read it; a copy of the sequence with the collection
// named after it does.
void SaveSequenceCollection(const QString& sequencePath, const QString& collectionPath)
{
    CPeDiagramFactory factory;
    ThermoDoc document;
    CPreloadImageList frames;
    for (const auto& frame : CNorvalySqManager::OpenFrames(CString(sequencePath)))
        frames.push_back(CPreloadImagePtr(frame));
    // Shown without reading a collection that may lie beside the sequence: the sample starts empty.
    if (!document.GetImageSequence().AppendImages(frames, WorkflowKindSequence) ||
        !document.SelectFrameNoLeave(0))
        throw CCustomException("cannot open the sample sequence");
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    auto rect = std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(55, 40, 50, 40));
    AnaObject* area = rect.get();
    document.GetAnalysisObjects().Add(std::move(rect));
    std::vector<AnaObject*> added{area};
    std::vector<std::unique_ptr<AnaObject>> more;
    for (const QPoint at : {QPoint(80, 90), QPoint(62, 70), QPoint(120, 50)})
        more.push_back(std::make_unique<AnaPointObj>(owner, -1, at));
    more.push_back(std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                                std::vector<QPoint>{{10, 90}, {150, 90}}));
    for (std::unique_ptr<AnaObject>& object : more) {
        added.push_back(object.get());
        document.GetAnalysisObjects().Add(std::move(object));
    }
    ObjectsUpdateArea everything;
    everything.full = true;
    document.UpdateObjects(everything, added);
    auto trend = std::make_unique<CPeTrendWndMinMax>(document, area);
    auto points = std::make_unique<CPeTrendWndPoints>(document);
    CPeTrendSelectedObjects spots;
    spots.SelectObjectsWithValues({added[1], added[2], added[3]}, {0});
    points->ApplySelectionToWindow(spots);
    auto mixed = std::make_unique<CPeTrendWndMixed>(document);
    CPeTrendSelectedObjects chosen;
    chosen.SelectObjectsWithValues({added[1], added[3]}, {0});
    chosen.SetValues(CPeTrendSelectedObjects::KeyOf(added[4]), {CPeTrendMinMax::ValueMaximum});
    chosen.SetValues(CPeTrendSelectedObjects::KeyOf(area),
                     {CPeTrendMinMax::ValueAverage, CPeTrendMinMax::ValueMaximum});
    mixed->ApplySelectionToWindow(chosen);
    AddLineMarker(dynamic_cast<AnaLineObj&>(*area), 20);
    auto boxLine = std::make_unique<CPeTrendWndBoxLine>(document, area);
    boxLine->ToggleFrameCurve(CPeTrendSourceBoxLines::KindMinimum);
    boxLine->ToggleFrameCurve(CPeTrendSourceBoxLines::KindMaximum);
    auto envelope = std::make_unique<CPeTrendWndBoxLine>(document, added[4]);
    envelope->ToggleFrameCurve(CPeTrendSourceBoxLines::KindValue);
    if (!trend->CreateAndShow(0) || !points->CreateAndShow(0) || !mixed->CreateAndShow(0) ||
        !boxLine->CreateAndShow(0) || !envelope->CreateAndShow(0))
        throw CCustomException("cannot make the sample trends");
    trend->setGeometry(340, 0, 560, 320);
    points->setGeometry(0, 330, 560, 320);
    mixed->setGeometry(570, 330, 560, 320);
    boxLine->setGeometry(0, 660, 560, 320);
    envelope->setGeometry(570, 660, 560, 320);
    trend->GetTrendModel().GetCollector()->FinishPlotting();
    boxLine->GetTrendModel().GetCollector()->FinishPlotting();
    // The statistics window: the spots' values, the line's maximum, the area's maximum and average.
    auto statistics = std::make_unique<CEStatisticsWindow>(document);
    CEStatsData selection(document);
    const std::pair<int, std::vector<CString>> columns[] = {
        {0, {"value"}}, {1, {"max"}}, {2, {"max", "avr"}}};
    for (const auto& [group, ids] : columns) {
        selection.GetGroup(group).GetPropertyIds() = ids;
        for (const AnaObject* object : added)
            if (selection.GetGroup(group).GetPredicate()(object))
                selection.GetGroup(group).SetObjectSelected(object->GetIndex(), true);
    }
    statistics->SetSelection(
        CEStatsData({selection.GetGroupRef(0), selection.GetGroupRef(1), selection.GetGroupRef(2)}, true));
    if (!document.GetCollection().SaveFile(CString(collectionPath), false))
        throw CCustomException(document.GetCollection().GetLastError());
    std::printf("wrote %s\n", qPrintable(collectionPath));
}

// A recorded trend of a heating process in both trend-file formats: ten minutes, one record per
// second, written in batches of five as the recorder does; the area probe has no value for ten
// seconds (the object left the view), which the files keep as empty values.
void SaveTrendFiles(const QDir& out)
{
    const std::vector<NorvalyMeasurementValue> format = {
        {MakeThermoProbeMeasurementSource("point 1", ThermoProbeMeasurementValue), ThermoProbeTrendNoValue},
        {MakeThermoProbeMeasurementSource("area 1", ThermoProbeMeasurementMax), ThermoProbeTrendNoValue},
        {MakeThermoProbeMeasurementSource("area 1", ThermoProbeMeasurementMin), ThermoProbeTrendNoValue},
    };
    // Whole milliseconds, which both formats keep exactly.
    const double startMs = std::round(CDateTime::FromFields(2026, 3, 12, 8, 0, 0).GetDays() * 86400000.0);
    constexpr int Records = 600;
    constexpr int Batch = 5;
    for (int fileFormat : {ThermoProbeTrendFileBinary, ThermoProbeTrendFileCsv}) {
        const QString path =
            out.filePath(QStringLiteral("heating-trend.") + GetTrendFileExtension(fileFormat).toQString());
        // A trend-file writer never replaces a file: the old sample goes first.
        QFile::remove(path);
        ThermoProbeTrendFilePathWriter writer(CString(path), format, fileFormat, 0);
        ThermoProbeTrendDataBuffer batch(int(format.size()));
        for (int second = 0; second < Records; ++second) {
            const double heating = 22.0 + 58.0 * (1.0 - std::exp(-second / 180.0));
            const bool areaLost = second >= 300 && second < 310;
            // Whole hundredths of a kelvin, as a camera reports them.
            const auto hundredths = [](double value) { return std::round(value * 100.0) / 100.0; };
            batch.AddRecord(CDateTime((startMs + 1000.0 * second) / 86400000.0),
                            {hundredths(heating + 0.3 * std::sin(second * 0.7)),
                             areaLost ? ThermoProbeTrendNoValue : hundredths(heating + 4.5),
                             areaLost ? ThermoProbeTrendNoValue : hundredths(21.5 + 0.002 * second)});
            if (batch.GetRecordCount() == Batch) {
                writer.AddRecords(batch, 0, Batch);
                batch.Clear();
            }
        }
        writer.Close();
        std::printf("wrote %s\n", qPrintable(path));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Picture encoders are plug-ins found through the application; the measured sample's objects
    // measure text, which needs a (window-less) GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data/samples");
    try {
        if (!QDir().mkpath(folder))
            throw CCustomException("cannot create the output folder");
        const QDir out(folder);
        CNorvaly::Initialize();

        CThermoPtr board = SyntheticScenes::CircuitBoard(320, 240);
        board->SetVisualImage(CVisualImage::FromImage(SyntheticScenes::CircuitBoardVisual(640, 480), true));
        SaveImage(*board, out.filePath(QStringLiteral("circuit-board.irt")));
        // The same board once more, measured: its collection is kept inside the image file.
        SaveImage(*board, out.filePath(QStringLiteral("circuit-board-measured.irt")));
        SaveMeasuredCollection(out.filePath(QStringLiteral("circuit-board-measured.irt")));

        CThermoPtr wall = SyntheticScenes::HouseWall(320, 240);
        wall->SetVisualImage(CVisualImage::FromImage(SyntheticScenes::HouseWallVisual(320, 240), false));
        // What a camera records with a picture: its serial number and a few settings.
        wall->SetSerialNumber(CString("TV-320-04711"));
        wall->SetMetadata({{QStringLiteral("Camera"), QStringLiteral("TV 320")},
                           {QStringLiteral("Lens"), QStringLiteral("24 deg")},
                           {QStringLiteral("Focus distance"), QStringLiteral("3.5 m")},
                           {QStringLiteral("Firmware"), QStringLiteral("2.14")}});
        SaveImage(*wall, out.filePath(QStringLiteral("house-wall.irt")));

        // A super-frame image: four sub-frames of a turning rotor.
        SaveImage(*SyntheticScenes::RotorSubFrames(240, 180, 4),
                  out.filePath(QStringLiteral("rotor-subframes.irt")));

        SaveImage(*SyntheticScenes::TemperatureGradient(160, 120),
                  out.filePath(QStringLiteral("temperature-gradient.tif")));

        constexpr int Frames = 200;
        const QString sequencePath = out.filePath(QStringLiteral("heating-process.irs"));
        // A sequence writer never replaces a file: the old sample goes first.
        QFile::remove(sequencePath);
        auto writer = CNorvalySqManager::GetSequenceWriter("irs");
        writer->Create(CString(sequencePath), 9);
        for (int i = 0; i < Frames; ++i)
            writer->AddFrame(*SyntheticScenes::HeatingFrame(160, 120, i, Frames));
        writer->Close();
        std::printf("wrote %s\n", qPrintable(sequencePath));
        SaveSequenceCollection(sequencePath, out.filePath(QStringLiteral("heating-process-trends.cltsq")));
        SaveTrendFiles(out);
        CNorvaly::Terminate();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-samples: %s\n", error.what());
        return 1;
    }
    return 0;
}
