// Video clips over a document's frames: the proposed frame rate, one clip frame per sequence frame
// drawn on the clip's clock with measurements at the update rate, cancel and failure, and the
// clips of a profile window written through the window's own export.
#include "reports/AviExporter.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/ImageOpeningWaitBox.h"
#include "common/TestImages.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeDiagramWndProfile.h"
#include "diagrams/DiagramExporter.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ImageSequence.h"
#include "document/NorvalyImage3DWindow.h"
#include "document/ThermoDoc.h"
#include "platform/brannet/ClipProbe.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/CDiagramStyler.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/ModalRunner.h"
#include "reports/AviExporterDrawer.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <deque>
#include <limits>

// A namespace of its own: the folder's tests are compiled as one unit.
namespace tessaro::avi_exporter_test {
namespace {

// Exports short synthetic sequences to video clips and checks both what the drawer saw and what
// the clip holds when read back. The fixture replaces the progress box and the message display
// with recorders, loads frames of known temperature and time, and puts the process-wide settings
// back afterwards. RecordingDrawer logs clock, frame and measurement state at each picture, so
// timing can be checked without decoding video. The last two tests reach the same export through
// real windows and answer its frame-rate dialog by script.
constexpr int Width = 40;
constexpr int Height = 30;

// Frame k: a horizontal gradient k degrees warmer than frame 0, stamped k x spacing seconds after
// a fixed time.
CPreloadImagePtr GradientFrame(int k, double spacingSeconds)
{
    // The gradient keeps its span of 20 degrees and only shifts with k: frame 3 runs from 23 to
    // 43.
    CThermoPtr thermo =
        test::TemperatureImage(Width, Height, test::HorizontalGradient(20.0 + k, 40.0 + k, Width),
                               test::TemperatureArrays::SourceAndComputed);
    // Rounded to whole milliseconds, because 0.04 has no exact binary form: k = 3 at 0.04 s is
    // stamped 120 ms after the start.
    thermo->SetUTCDateTime(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)
                               .addMSecs(qint64(std::llround(k * spacingSeconds * 1000.0))));
    const QByteArray name = "frame" + QByteArray::number(k);
    return test::InMemoryFrame(name.constData(), thermo);
}

// The progress box of a test: records what it is set to and answers Cancel at its n-th update
// below 100 (0: never).
struct ProgressLog
{
    bool begun = false;
    std::vector<int> percents;
    int cancelAt = 0;
};

class ScriptedProgressBox : public ImageOpeningWaitBox
{
public:
    explicit ScriptedProgressBox(ProgressLog& log) : m_log(log) {}
    void BeginWait(const CString&) override { m_log.begun = true; }
    bool UpdateWait(int percent) override
    {
        m_log.percents.push_back(percent);
        // True means go on. The current update is already in the list, so cancelAt = 3 accepts two
        // updates and refuses from the third on; an update to 100 is accepted even after a cancel.
        return percent >= 100 || m_log.cancelAt == 0 || int(m_log.percents.size()) < m_log.cancelAt;
    }

private:
    // A reference into the fixture, because the box is handed over as a unique_ptr and its record
    // must still be readable once the box is gone.
    ProgressLog& m_log;
};

struct Message
{
    QString text;
    unsigned type;
};

// What a drawer saw at each picture: the clip's clock, the current frame and whether the
// measurements were up to date.
struct Drawn
{
    std::int64_t milliseconds;
    int frame;
    bool measured;
};

class RecordingDrawer : public AviExporterDrawer
{
public:
    RecordingDrawer(const AviExporter& exporter, ThermoDoc& document, bool everyFrame, QSize size)
        : m_exporter(exporter), m_document(document), m_everyFrame(everyFrame), m_size(size)
    {}
    bool MeasureEveryFrame() const override { return m_everyFrame; }
    QImage Render() override
    {
        // Logged before the picture is made, so a drawer of size 0 x 0 leaves an entry too.
        drawn.push_back({m_exporter.GetTimeSource().GetTime(), m_document.GetCurrentFrame(),
                         m_document.IsMeasurementUpToDate()});
        QImage picture(m_size, QImage::Format_RGB32);
        picture.fill(QColor(20 * m_document.GetCurrentFrame(), 80, 160));
        return picture;
    }

    std::vector<Drawn> drawn;

private:
    // The exporter and the document must outlive the drawer, which reads both at each Render.
    const AviExporter& m_exporter;
    ThermoDoc& m_document;
    bool m_everyFrame;
    QSize m_size;
};

// Answers the frame-rate question with `rate` (0: Cancel), noting the proposed rate.
ModalRunner::Player AnswerFrameRate(int rate, int& proposed)
{
    // `proposed` is captured by reference and written while the dialog is open, so the caller's
    // variable must outlive the player.
    return PlayDialog<QDialog>([&proposed, rate](QDialog& dialog) {
        auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("FrameRate"));
        // Without the spin box the question is rejected and `proposed` keeps the caller's initial
        // 0, which the expected rates rule out.
        if (!spin)
            return int(QDialog::Rejected);
        // Noted before the rate is looked at, so a cancelled question reports its proposal as
        // well.
        proposed = spin->value();
        if (rate == 0)
            return int(QDialog::Rejected);
        spin->setValue(rate);
        return int(QDialog::Accepted);
    });
}

class AviExporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The hooks are static and capture this fixture, so TearDown has to clear them before the
        // fixture is destroyed.
        AviExporter::SetInteractionForTesting(
            {[this] { return std::make_unique<ScriptedProgressBox>(progress); },
             [this](const CString& text, unsigned type) {
                 messages.push_back({text.toQString(), type});
             }});
        // The rate is shared by all documents. The earlier value is kept for TearDown, and 500 ms
        // gives the tests a known interval whatever ran before.
        m_updateRate = ThermoDoc::GetMeasurementUpdateRateMs();
        ThermoDoc::SetMeasurementUpdateRateMs(500);
    }
    void TearDown() override
    {
        AviExporter::SetInteractionForTesting({});
        ThermoDoc::SetMeasurementUpdateRateMs(m_updateRate);
        // The loop walks a copy of the list, so it stays valid even if deleting a window changes
        // the factory's own list.
        for (CPeDiagramWindow* window : std::deque<CPeDiagramWindow*>(factory.GetWindows()))
            delete window;
        // The windows go first, since a profile window may still be bound to one of these objects.
        document.GetAnalysisObjects().RemoveIf([](const AnaObject*) { return true; });
    }

    // `count` frames `spacing` seconds apart in time order, frame `current` shown.
    void LoadFrames(int count, double spacing, int current)
    {
        CPreloadImageList frames;
        for (int k = 0; k < count; ++k)
            frames.push_back(GradientFrame(k, spacing));
        ImageSequence& sequence = document.GetImageSequence();
        // The order is chosen before the frames arrive. With a positive spacing, sorting by time
        // leaves frame k at index k, which the tests rely on.
        ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortByTime));
        ASSERT_TRUE(sequence.AppendImages(frames, WorkflowKindSequence));
        ASSERT_TRUE(document.SelectFrame(current));
    }

    QTemporaryDir dir;
    CPeDiagramFactory factory;
    ThermoDoc document;
    ProgressLog progress;
    std::vector<Message> messages;

private:
    int m_updateRate = 500;
};

TEST(AviExporterFrameRateTest, ADiagramRoundsTheSequencesRateA3DViewTruncatesItAndBothStayIn1To100)
{
    // Several rates appear in both modes. 24.5 becomes 25 rounded and 24 truncated; 0.4 would
    // become 0 either way and is raised to 1; 100.5 would round to 101 and is held at 100.
    // Not-a-number, which has no place in any range, must still give 1.
    const struct
    {
        double estimated;
        bool truncate;
        int proposed;
    } cases[] = {
        {0.4, false, 1},     {250.0, false, 100}, {24.5, false, 25},
        {24.4, false, 24},   {0.4, true, 1},      {250.0, true, 100},
        {24.5, true, 24},    {99.9, true, 99},    {100.4, false, 100},
        {100.5, false, 100}, {0.0, false, 1},     {std::numeric_limits<double>::quiet_NaN(), false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AviExporter::ProposeFrameRate(c.estimated, c.truncate), c.proposed)
            << c.estimated << (c.truncate ? " truncated" : " rounded");
}

TEST_F(AviExporterTest, EachFrameIsDrawnOnTheClipsClockAndTheShownFrameComesBack)
{
    if (!test::HaveClipTools())
        GTEST_SKIP() << "ffprobe is needed to read the clip back";
    // Frame 2 is neither the first nor the last one drawn, so finding it current again at the end
    // means it was restored.
    LoadFrames(6, 0.04, 2);
    AviExporter exporter(document, MakeStandardDpiSource());
    RecordingDrawer drawer(exporter, document, true, QSize(48, 32));
    const QString path = dir.filePath(QStringLiteral("clip.avi"));

    ASSERT_TRUE(exporter.WriteFrames(25.0, drawer, CString(path)));

    // One picture to learn the size, then one per frame, frame 3 at 3 x 40 ms.
    ASSERT_EQ(drawer.drawn.size(), 7u);
    // The picture of frame k is entry k + 1, behind the sizing picture. At 25 frames per second a
    // clip frame lasts 1000 / 25 = 40 ms.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(drawer.drawn[std::size_t(k + 1)].frame, k);
        EXPECT_EQ(drawer.drawn[std::size_t(k + 1)].milliseconds, 40 * k);
    }
    EXPECT_EQ(drawer.drawn[4].milliseconds, 120);
    EXPECT_EQ(document.GetCurrentFrame(), 2);
    EXPECT_TRUE(progress.begun);
    // Progress is k x 100 / 6 cut to whole percents: 4 of 6 gives 66, not 67. The closing 100 is
    // an update of its own, so six frames make seven entries.
    EXPECT_EQ(progress.percents, (std::vector<int>{0, 16, 33, 50, 66, 83, 100}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Images were successfully exported to '%1'.").arg(path));
    EXPECT_EQ(messages[0].type, unsigned(PE_MB_ICONINFORMATION));

    const test::ClipFacts facts = test::ProbeClip(path);
    EXPECT_EQ(facts.frames, 6);
    EXPECT_EQ(facts.width, 48);
    EXPECT_EQ(facts.height, 32);
    EXPECT_EQ(facts.rate, QStringLiteral("25/1"));
}

TEST_F(AviExporterTest, MeasurementsFollowTheUpdateRateOnTheClipsClockUnlessTheDrawerWantsEveryFrame)
{
    LoadFrames(30, 0.04, 0);
    // 500 ms at 25 frames per second: a recompute every 12.5 frames of the clip.
    const struct
    {
        bool everyFrame;
        std::vector<int> measured;
    } cases[] = {
        {false, {0, 13, 26}},
        {true, {}},
    };
    for (const auto& c : cases) {
        AviExporter exporter(document, MakeStandardDpiSource());
        RecordingDrawer drawer(exporter, document, c.everyFrame, QSize(16, 16));
        // Both cases write to the same path. Only the drawer's log is examined here, so no clip
        // tools are needed.
        ASSERT_TRUE(exporter.WriteFrames(25.0, drawer, CString(dir.filePath(QStringLiteral("m.avi")))));
        ASSERT_EQ(drawer.drawn.size(), 31u);
        std::vector<int> measured;
        // Starts at 1 to leave out the sizing picture, which is no frame of the clip.
        for (std::size_t k = 1; k < drawer.drawn.size(); ++k)
            if (drawer.drawn[k].measured)
                measured.push_back(drawer.drawn[k].frame);
        if (c.everyFrame)
            EXPECT_EQ(measured.size(), 30u);
        else
            EXPECT_EQ(measured, c.measured);
    }
}

TEST_F(AviExporterTest, CancellingAfterKFramesKeepsAClipOfKFramesWithoutAMessage)
{
    if (!test::HaveClipTools())
        GTEST_SKIP() << "ffprobe is needed to read the clip back";
    LoadFrames(6, 0.1, 4);
    const QString path = dir.filePath(QStringLiteral("short.avi"));
    // The updates run 0, 16, 33, so the third one belongs to frame 2. That frame is still written,
    // and frames 0 to 2 make the clip's three.
    progress.cancelAt = 3;
    AviExporter exporter(document, MakeStandardDpiSource());
    RecordingDrawer drawer(exporter, document, true, QSize(32, 24));

    EXPECT_FALSE(exporter.WriteFrames(10.0, drawer, CString(path)));

    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(document.GetCurrentFrame(), 4);
    // The progress is closed with 100 after a cancel as well, so the last entry does not tell a
    // finished export from a cancelled one; the return value does.
    EXPECT_EQ(progress.percents.back(), 100);
    const test::ClipFacts facts = test::ProbeClip(path);
    EXPECT_EQ(facts.frames, 3);
    EXPECT_EQ(facts.rate, QStringLiteral("10/1"));
}

TEST_F(AviExporterTest, AnUnwritablePathShowsTheErrorCodeAndNothingToDrawWritesNothing)
{
    LoadFrames(3, 0.1, 1);
    const QString file = dir.filePath(QStringLiteral("kept.avi"));
    // A plain file stands where the path below needs a folder, so opening the clip fails with
    // ENOTDIR whatever rights the user has.
    AtomicFile::WriteAll(file, "old");
    const QString below = file + QStringLiteral("/clip.avi");
    AviExporter exporter(document, MakeStandardDpiSource());
    RecordingDrawer drawer(exporter, document, true, QSize(32, 24));

    EXPECT_FALSE(exporter.WriteFrames(10.0, drawer, CString(below)));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Saving video to '%1' ended with error %2.").arg(below).arg(ENOTDIR));
    EXPECT_EQ(messages[0].type, unsigned(PE_MB_ICONERROR));
    // The failure comes before the progress box is begun, so there is nothing to close.
    EXPECT_FALSE(progress.begun);
    EXPECT_EQ(document.GetCurrentFrame(), 1);

    // A first picture of no size ends the export at once, without a word.
    messages.clear();
    RecordingDrawer nothing(exporter, document, true, QSize(0, 0));
    const QString path = dir.filePath(QStringLiteral("empty.avi"));
    EXPECT_FALSE(exporter.WriteFrames(10.0, nothing, CString(path)));
    // The drawer was asked once, for the size, and no frame followed. The result is false without
    // a message, just as after a cancel, so callers cannot tell the two apart by it.
    EXPECT_EQ(nothing.drawn.size(), 1u);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(AviExporterTest, AProfileWindowsExportWritesItsClipAtTheWidenedWindowSizeAtTheChosenRate)
{
    if (!test::HaveClipTools())
        GTEST_SKIP() << "ffprobe is needed to read the clip back";
    LoadFrames(4, 0.04, 1);
    AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(document);
    ASSERT_NE(owner, nullptr);
    // The line runs along row 5, in the direction of the gradient, so its profile rises from left
    // to right and lies one degree higher with each frame.
    auto line =
        std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine, std::vector<QPoint>{{2, 5}, {36, 5}});
    // Taken before the move, after which the document's collection owns the object and this
    // pointer is the only way to reach it here.
    AnaProfObj* object = line.get();
    document.GetAnalysisObjects().Add(std::move(line));
    ObjectsUpdateArea all;
    all.full = true;
    document.UpdateObjects(all, {object});
    auto* window = new CPeDiagramWndProfile(document);
    window->BindObject(object);
    ASSERT_TRUE(window->CreateAndShow(0x0040));
    window->GetStyler()->SetClientRect(QRect(0, 0, 301, 180));

    int proposed = 0;
    // Makes a new player for each question: 0 cancels the first export, 5 accepts the second.
    const auto answer = [&proposed](int rate) { return AnswerFrameRate(rate, proposed); };
    const QString path = dir.filePath(QStringLiteral("profile.avi"));
    {
        // Cancelling the question writes nothing.
        const ModalPlayerScope player(answer(0));
        EXPECT_FALSE(window->ExportToFile(CString(path), MakeStandardDpiSource(), 32));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(messages.empty());
    }
    {
        // 5 differs from the proposed 25, so the clip's rate shows that the answer is used and not
        // the proposal.
        const ModalPlayerScope player(answer(5));
        ASSERT_TRUE(window->ExportToFile(CString(path), MakeStandardDpiSource(), 32));
    }
    EXPECT_EQ(proposed, 25); // frames 40 ms apart
    EXPECT_EQ(document.GetCurrentFrame(), 1);
    // The export's clock must not stay set in the window's colourer once the export is over.
    EXPECT_EQ(window->GetColorer().GetTimeSource(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, unsigned(PE_MB_ICONINFORMATION));

    const test::ClipFacts facts = test::ProbeClip(path);
    EXPECT_EQ(facts.frames, 4);
    // The remainder itself is added, 301 + 301 % 4 = 302, and not the gap to the next multiple of
    // 4, which would give 304.
    EXPECT_EQ(facts.width, 302); // 301 widened by its remainder by 4
    EXPECT_EQ(facts.height, 180);
    EXPECT_EQ(facts.rate, QStringLiteral("5/1"));
    // Each frame shows its own profile: the first and the last frame differ.
    const std::vector<QImage> frames = test::DecodeClipFrames(path, dir.path());
    // Must stop the test on failure, because frames 0 and 3 are indexed below.
    ASSERT_EQ(frames.size(), 4u);
    // Video compression shifts colours a little, so a pixel counts only when it is outside the
    // tolerance of 40, and more than 50 of the 302 x 180 are required.
    int differing = 0;
    for (int y = 0; y < frames[0].height(); ++y)
        for (int x = 0; x < frames[0].width(); ++x)
            differing += test::CloseColour(frames[0].pixel(x, y), frames[3].pixel(x, y), 40) ? 0 : 1;
    EXPECT_GT(differing, 50);
}

TEST_F(AviExporterTest, A3DWindowsExportWritesTheViewOverTheFramesAtTheTruncatedRate)
{
    if (!test::HaveClipTools())
        GTEST_SKIP() << "ffprobe is needed to read the clip back";
    if (!C3DNorvalyImageView::IsOpenGLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this display: the view cannot be drawn";
    // 1 / 0.4 = 2.5 frames per second tells the two modes apart: rounding would propose 3,
    // truncating proposes 2.
    LoadFrames(3, 0.4, 2);
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    // A static pointer to a local object: it is set back to null below, before the area is
    // destroyed.
    NorvalyImage3DWindow::SetFallbackMdiArea(&area);
    auto made = std::make_unique<NorvalyImage3DWindow>(document);
    ASSERT_TRUE(made->CreateFrame());
    NorvalyImage3DWindow* window = made.release(); // the MDI area owns it
    const QString path = dir.filePath(QStringLiteral("scene.avi"));
    int proposed = 0;
    {
        const ModalPlayerScope player(AnswerFrameRate(2, proposed));
        EXPECT_TRUE(window->ExportTo(CString(path), "avi"));
    }
    window->CloseWindow();
    // Deferred deletes wait for an event loop, which does not run here. Sending them now destroys
    // a window closed that way while the document and the MDI area still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NorvalyImage3DWindow::SetFallbackMdiArea(nullptr);

    EXPECT_EQ(proposed, 2); // 2.5 frames per second, truncated
    EXPECT_EQ(document.GetCurrentFrame(), 2);
    const test::ClipFacts facts = test::ProbeClip(path);
    EXPECT_EQ(facts.frames, 3);
    EXPECT_EQ(facts.rate, QStringLiteral("2/1"));
}

} // namespace
} // namespace tessaro::avi_exporter_test
