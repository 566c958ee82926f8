// The RTP streamer of automation mode: its configuration text, what a frame carries, its start
// and stop, and the measurements it asks the condition monitor for. Frames are handed to it as the
// live-frame worker does; they go to a UDP socket on 127.0.0.1 read with the stream reassembler.
#include "automation/RawImageStreamer.h"

#include "acquisition/LiveTestSupport.h"
#include "acquisition/NorvalyAutomationExtra.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/LogRecorder.h"
#include "app/Project.h"
#include "app/SystemLog.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/OneFrameSource.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/RtspImageStreamer.h"
#include "automation/StreamConfigurationCheck.h"
#include "common/LoopbackPorts.h"
#include "common/TestData.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "platform/framework/Exceptions.h"
#include "platform/vossik/ImageStreamReassembler.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionMeasurement.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "platform/zentaro/ThreadedThermoSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

namespace tessaro::raw_streamer_test {
namespace {

// One scene serves every test, built on the first call. Tests render the same index a second time
// to get reference pixels, so a rendering must depend on the index alone.
const SimulatedScene& Scene()
{
    static const SimulatedScene scene(SimulatedSceneSettings{32, 24, 5, 10.0, 0.0});
    return scene;
}

// The event log's output for the test's lifetime, with the informations besides the errors.
class InfoRecorder final : public test::LogRecorder
{
public:
    // Informations are kept here as well, and every entry still goes on to the base recorder,
    // which is what keeps its errors list filled for the tests that check it.
    void MessageOutput(int kind, const CString& text, const CDateTime& time, const CDateTime& local) override
    {
        if (kind == SystemLog::kindInformation)
            infos.push_back(text);
        LogRecorder::MessageOutput(kind, text, time, local);
    }

    std::vector<CString> infos;
};

// The port must be even, because a text with an odd BasePort is refused (see the row with 7103).
int PortBase()
{
    return test::LoopbackPortBase();
}

// Text that switches the stream on towards this machine. DestPort is base + 4, the port the frame
// test binds its receiver to: base 7200 gives BasePort 7200 and DestPort 7204. The extra lines
// come last and must be plain keys to stay in the global section.
CString EnabledText(int base, const char* more = "")
{
    return FormatString("Enabled = 1\r\nBasePort = %d\r\nDestAddresses = 127.0.0.1\r\nDestPort = %d\r\n%s",
                        base, base + 4, more);
}

// The probe name and the code are joined into one source text, which BuildStreamGroups takes apart
// again: "area 1" with the minimum code ends up as item "area 1" with the value "min".
NorvalyMeasurementValue Value(const char* probe, int code, double value)
{
    return {MakeThermoProbeMeasurementSource(probe, code), value};
}

TEST(RawImageStreamerConfiguration, TextsGiveTheirOptionsOrTheirError)
{
    struct Case
    {
        const char* what;
        CString text;
        const char* error; // empty: valid
        StreamContentOptions options;
    };
    const Case cases[] = {
        {"default text", ImageStreamerDefaultIni, "", {true, true, 0}},
        {"comments only: no global keys",
         "; Measurements = 1\r\n; ImagePixels = 1\r\n",
         "",
         {false, false, 0}},
        {"float pixels", "ImagePixels = 1\r\nPixelType = float", "", {false, false, 1}},
        {"word pixels", "Measurements = 2\r\nImagePixels = 1\r\nPixelType = word", "", {true, false, 2}},
        {"ImagePixels 2 sends no pixels",
         "Conditions = 1\r\nImagePixels = 2\r\nPixelType = word",
         "",
         {false, true, 0}},
        {"keys of a named section are not read", "[Other]\r\nMeasurements = 1\r\n", "", {false, false, 0}},
        {"pixel type compared with case",
         "ImagePixels = 1\r\nPixelType = Float",
         "RTP stream: Required field 'PixelType' is missing or has a wrong value.",
         {}},
        {"pixel type missing",
         "ImagePixels = 1",
         "RTP stream: Required field 'PixelType' is missing or has a wrong value.",
         {}},
        {"odd base port", "BasePort = 7103", "RTP stream: 'BasePort' must be an even number.", {}},
        {"host name",
         "DestAddresses = 127.0.0.1;example.org",
         "RTP stream: 'example.org' in 'DestAddresses' is no IPv4 address.",
         {}},
        {"broken line",
         "Measurements = 1\r\nMeasurements\r\n",
         "RTP stream: Line 2: a line must be 'key = value'.",
         {}},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that a successful parse which leaves an old error in place fails the
        // comparison with the empty text.
        CString error = "stale";
        ImageServerConfiguration configuration;
        // Starts with everything on, so an option the parser forgets to set shows up in the rows
        // that expect false or 0.
        StreamContentOptions options{true, true, 2};
        const bool ok = RawImageStreamer::ParseStreamConfiguration(c.text, error, configuration, options);
        // The first character decides: an empty expected error means the text is valid.
        EXPECT_EQ(ok, *c.error == 0) << c.what;
        EXPECT_EQ(error.str(), c.error) << c.what;
        // Validation must agree with parsing in both the result and the error text, so that a text
        // accepted by one is not refused by the other.
        CString validated;
        EXPECT_EQ(RawImageStreamer::ValidateStreamConfiguration(c.text, validated), ok) << c.what;
        EXPECT_EQ(validated, error) << c.what;
        // Rows with an error leave their options blank, so options are compared only after a
        // successful parse.
        if (ok)
            EXPECT_EQ(options, c.options) << c.what;
    }
    // Without a global section the options stay as they were.
    StreamContentOptions options{true, true, 2};
    CString error;
    // This differs from ParseStreamConfiguration, where the row with only comments turns options
    // that started as true, true, 2 into false, false, 0. Here the caller's values survive.
    EXPECT_TRUE(RawImageStreamer::ParseStreamContentOptions("; nothing\r\n", options, error));
    EXPECT_EQ(options, (StreamContentOptions{true, true, 2}));
}

// Texts of every kind (the fuzz target's corpus) are read as valid with values in their ranges or
// refused with their reason.
TEST(RawImageStreamerConfiguration, EveryCorpusTextReadsCleanly)
{
    const QDir corpus(test::SourcePath(QStringLiteral("tests/automation/rtp_config_corpus")));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // With an empty or missing folder the loop below would check nothing and the test would pass.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        bool ok = false;
        // The result starts as false, so a throw also fails the files that must be valid. The
        // conversion through std::string keeps the full length, zero bytes included.
        EXPECT_NO_THROW(ok = test::CheckStreamConfiguration(CString(bytes.toStdString())));
        // Only the files named here and below have a fixed verdict; for the others it is enough
        // that the check does not throw.
        if (name == QLatin1String("default") || name == QLatin1String("pixels_word") ||
            name == QLatin1String("latin1") || name == QLatin1String("addresses_mixed"))
            EXPECT_TRUE(ok);
        if (name == QLatin1String("pixels_wrong_case") || name == QLatin1String("address_name") ||
            name == QLatin1String("nul_bytes"))
            EXPECT_FALSE(ok);
    }
}

TEST(RawImageStreamerGroups, MeasurementsByProbeNameAndConditionsInStateOrder)
{
    NorvalyAutomationState state;
    // The order is mixed on purpose, one source does not parse as a probe, and "Area 1" and "area
    // 1" differ only in case.
    state.measurementValues = {Value("spot 2", ThermoProbeMeasurementValue, 30.5),
                               Value("area 1", ThermoProbeMeasurementMax, 41.0),
                               {"no probe source", 7.0},
                               Value("Area 1", ThermoProbeMeasurementMin, 12.0),
                               Value("area 1", ThermoProbeMeasurementMin, 20.0)};
    state.conditionStates = {
        {"Hot", 1, {}}, {ActionCondition::ConstTrueConditionName, 1, {}}, {"Cold", -1, {}}};

    // Items come out sorted by name with case respected, so "Area 1" precedes "area 1" and the two
    // are not merged. The two values of "area 1" share one item, and the source that does not
    // parse is dropped. Conditions keep their input order, the constant-true condition is left
    // out, and a state is sent as a number, such as -1.0 for "Cold".
    const std::vector<SIGroup> expected = {
        {"Measurements",
         {{"Area 1", {{"min", 1, "", 12.0}}},
          {"area 1", {{"max", 1, "", 41.0}, {"min", 1, "", 20.0}}},
          {"spot 2", {{"val", 1, "", 30.5}}}}},
        {"Conditions", {{"Hot", {{"state", 1, "", 1.0}}}, {"Cold", {{"state", 1, "", -1.0}}}}}};
    EXPECT_EQ(RawImageStreamer::BuildStreamGroups(state, true, true), expected);
    // Each flag removes its own group and leaves the other unchanged.
    EXPECT_EQ(RawImageStreamer::BuildStreamGroups(state, false, true), std::vector<SIGroup>{expected[1]});
    EXPECT_EQ(RawImageStreamer::BuildStreamGroups(state, true, false), std::vector<SIGroup>{expected[0]});

    // Nothing measured and no condition: no group; only sources that do not parse: an empty group.
    EXPECT_TRUE(RawImageStreamer::BuildStreamGroups(NorvalyAutomationState{}, true, true).empty());
    NorvalyAutomationState unparsed;
    unparsed.measurementValues = {{"nothing", 1.0}};
    EXPECT_EQ(RawImageStreamer::BuildStreamGroups(unparsed, true, true),
              (std::vector<SIGroup>{{"Measurements", {}}}));
}

TEST(RawImageStreamerGroups, TheAlarmFlagIsTwoWhenAnAttachedAlarmOutputIsOn)
{
    const CThermoPtr plain = Scene().Render(1);
    // A frame without any attached automation data counts as having no alarm.
    EXPECT_EQ(RawImageStreamer::HasAlarmOn(*plain), 0);
    const CThermoPtr frame = Scene().Render(2);
    NorvalyAutomationExtra* extra = GetOrCreateAutomationExtra(frame.Get());
    ASSERT_NE(extra, nullptr);
    extra->alarmActuatorStates.resize(2);
    EXPECT_EQ(RawImageStreamer::HasAlarmOn(*frame), 0);
    // One output is enough: the first of the two is still off, yet the result changes from 0 to 2.
    extra->alarmActuatorStates[1].on = 1;
    EXPECT_EQ(RawImageStreamer::HasAlarmOn(*frame), 2);
}

// Gives each test its own process-control mode, session and idle streamer. The live document is
// made only by tests that call Connect, so teardown must cope with a null document.
class RawImageStreamerTest : public ::testing::Test
{
protected:
    RawImageStreamerTest()
    {
        // The program's mode an earlier test of this process made would follow the document too.
        ProcessControlMode::DestroyInstance();
        // A minimal environment: section lookups give a null profile, the clock stands still at 0
        // and message pumping does nothing, so the mode depends on no project settings or real
        // time.
        ProcessControlMode::Environment env;
        env.sharedSection = [](const CString&) {
            return CRefcountPtr<SettingsProfile>(new SettingsProfileNull());
        };
        env.tickMs = [] { return std::int64_t(0); };
        env.pumpMessages = [](int) {};
        mode = std::make_unique<ProcessControlMode>(std::move(env));
        session = new ProcessControlSession();
    }
    ~RawImageStreamerTest() override
    {
        // The order matters. The streamer may hold a pointer to the mode's condition monitor, so
        // it goes before the mode. The monitor is stopped and the supply taken off the document
        // before the document itself is destroyed.
        streamer.reset();
        mode->GetConditionMonitor().Stop();
        if (document && GetRealtimeSupply(*document))
            SetRealtimeSupply(*document, nullptr);
        document.reset();
        mode.reset();
    }

    // The live document with its one area "area 1".
    RealtimeSupply* Connect()
    {
        document = std::make_unique<ThermoDoc>();
        ThermoImageSourcePtr source = std::make_unique<test::OneFrameSource>(Scene());
        // On failure the document already exists but has no supply; callers must check for null
        // before going on.
        if (!source->Connect({}, 0))
            return nullptr;
        RealtimeSupply* supply =
            RealtimeSupply::Create(test::SupplyParameters(std::move(source), 50, 50, 10));
        // The area is the heated object's rectangle drawn in by one pixel on each side, so a 10 by
        // 8 rectangle gives an 8 by 6 area.
        if (AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(*document))
            document->GetAnalysisObjects().Add(std::make_unique<AnaHistObj>(
                owner, -1, AnaHistObj::KindRect, Scene().HeatingObjectRect().adjusted(1, 1, -1, -1)));
        return supply;
    }

    // Lists the sources in set order and keeps duplicates, so a measurement added twice can be
    // noticed.
    std::vector<std::string> Sources() const
    {
        std::vector<std::string> sources;
        const ActionMeasurementSet& set = *session->GetMeasurementSet();
        for (int i = 0; i < set.Count(); ++i)
            sources.push_back(set.Get(i)->GetSource().str());
        return sources;
    }

    // Declared first and therefore destroyed last, so it outlives the objects below that may still
    // log while they are torn down.
    InfoRecorder logged;
    std::unique_ptr<ProcessControlMode> mode;
    CRefcountPtr<ProcessControlSession> session;
    std::unique_ptr<ThermoDoc> document;
    // Without a monitor this streamer gets no frames by itself; tests call OnFrameProcessed
    // directly or replace it with one that has a monitor.
    std::unique_ptr<RawImageStreamer> streamer = std::make_unique<RawImageStreamer>(nullptr);
};

TEST_F(RawImageStreamerTest, StartFollowsTheTextAndStopUndoesIt)
{
    const int base = PortBase();
    struct Case
    {
        const char* what;
        CString text;
        const char* thrown; // empty: no exception
        bool running;
    };
    const Case cases[] = {
        {"default text: idle", ImageStreamerDefaultIni, "", false},
        {"no destinations", "Enabled = 1\r\nDestAddresses =\r\n",
         "There are no RTP stream destinations defined.", false},
        {"invalid text", "Enabled = 1\r\nImagePixels = 1\r\nPixelType = Float\r\n",
         "RTP stream: Required field 'PixelType' is missing or has a wrong value.", false},
        {"enabled", EnabledText(base), "", true},
    };
    for (const Case& c : cases) {
        // Cleared for every row, so the counts below cover one start and one stop.
        logged.infos.clear();
        CString thrown;
        try {
            streamer->Start(*session, c.text);
        } catch (const CCustomException& e) {
            thrown = e.GetErrorMessage();
        }
        EXPECT_EQ(thrown.str(), c.thrown) << c.what;
        EXPECT_EQ(streamer->IsRunning(), c.running) << c.what;
        // A running streamer is registered with the session as a user of filtered images. An idle
        // or failed start must leave no registration behind.
        EXPECT_EQ(session->HasFilteredImageUsers(), c.running) << c.what;
        EXPECT_EQ(logged.infos,
                  c.running ? std::vector<CString>{"RTP image stream started."} : std::vector<CString>{})
            << c.what;
        // Also called for rows that never started: it must then log nothing, while the running row
        // ends with two entries, started and stopped.
        streamer->Stop();
        EXPECT_FALSE(session->HasFilteredImageUsers()) << c.what;
        EXPECT_EQ(logged.infos.size(), c.running ? 2u : 0u) << c.what;
    }
    // This relies on the running row being the last one; after any other row the list would be
    // empty and back() invalid.
    EXPECT_EQ(logged.infos.back(), "RTP image stream stopped.");
}

TEST_F(RawImageStreamerTest, ProcessingFramesReachTheReceiverWithGroupsPixelsAndAlarm)
{
    const int base = PortBase();
    QUdpSocket receiver;
    // Bound before the streamer starts, so that no datagram is sent to a port nobody listens on
    // yet.
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, quint16(base + 4)));
    // Conditions are switched off although every frame carries the state of "Hot", so a conditions
    // group in the received image would be an error.
    streamer->Start(*session, EnabledText(base, "Measurements = 1\r\nConditions = 0\r\nImagePixels = 1\r\n"
                                                "PixelType = word\r\n"));
    ASSERT_TRUE(streamer->IsRunning());

    const auto frameWith = [](bool processing, int index) {
        CThermoPtr frame = Scene().Render(std::uint64_t(index));
        NorvalyAutomationState state;
        state.processing = processing;
        // The average equals the frame index, which lets the receiver tell which frame arrived.
        state.measurementValues = {Value("area 1", ThermoProbeMeasurementAvg, index)};
        state.conditionStates = {{"Hot", 1, {}}};
        frame->SetAutomationState(state);
        GetOrCreateAutomationExtra(frame.Get())->alarmActuatorStates.push_back({{}, 1, 1, 1, 255});
        return frame;
    };
    test::ImageStreamReassembler reassembler;
    // The count is the total since the start of the test, not the number of new frames: receive(2,
    // 100) succeeds once one more frame follows the first. It gives up at the deadline.
    const auto receive = [&](std::size_t count, int waitMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (reassembler.frames.size() < count && std::chrono::steady_clock::now() < end) {
            if (!receiver.waitForReadyRead(20))
                continue;
            // One readiness signal can stand for several datagrams, so the queue is emptied each
            // time.
            while (receiver.hasPendingDatagrams()) {
                QByteArray datagram(int(receiver.pendingDatagramSize()), Qt::Uninitialized);
                receiver.readDatagram(datagram.data(), datagram.size());
                reassembler.AddPacket(reinterpret_cast<const std::uint8_t*>(datagram.constData()),
                                      std::size_t(datagram.size()));
            }
        }
        return reassembler.frames.size() >= count;
    };
    const auto feed = [&](bool processing, int index) {
        ProcessFrameArgs args;
        args.frame = frameWith(processing, index);
        streamer->OnFrameProcessed(nullptr, &args);
    };
    feed(true, 1);
    ASSERT_TRUE(receive(1, 5000));
    feed(false, 2); // no processing frame: never sent
    // The sender may still be busy with the first frame's measurement track, which skips a frame:
    // the third is handed in again until it arrives (bounded).
    for (int attempt = 0; attempt < 50 && !receive(2, 100); ++attempt)
        feed(true, 3);
    ASSERT_EQ(reassembler.frames.size(), 2u);
    EXPECT_EQ(reassembler.broken, 0);
    for (std::size_t i = 0; i < 2; ++i) {
        const StreamedImage& image = reassembler.frames[i].image;
        // The second image must be frame 3. Had frame 2 been sent, its average and pixels would
        // not match here.
        const double index = i == 0 ? 1 : 3;
        EXPECT_EQ(image.groups,
                  (std::vector<SIGroup>{{"Measurements", {{"area 1", {{"avg", 1, "", index}}}}}}));
        EXPECT_EQ(image.alarm, 2);
        const CThermoPtr frame = Scene().Render(std::uint64_t(index));
        EXPECT_EQ(image.width, std::uint32_t(frame->GetWidth()));
        ASSERT_EQ(image.wordPixels.size(), std::size_t(frame->PixelCount()));
        EXPECT_TRUE(std::equal(image.wordPixels.begin(), image.wordPixels.end(), frame->RawData()));
    }
    EXPECT_TRUE(logged.errors.empty());
}

TEST_F(RawImageStreamerTest, StartingBothStreamersAndReattachingAddsEachMeasurementOnce)
{
    RealtimeSupply* supply = Connect();
    ASSERT_NE(supply, nullptr);
    streamer = std::make_unique<RawImageStreamer>(&mode->GetConditionMonitor());
    RtspImageStreamer rtsp;
    // The project is shared by the whole process, so the text written here is deleted again at the
    // end; otherwise later tests would read it.
    const CRefcountPtr<SettingsProfile> section =
        Project::Instance().GetSection(RawImageStreamer::SectionName);
    ASSERT_TRUE(section);
    section->SetString(RawImageStreamer::IniParametersKey, EnabledText(PortBase()));
    ASSERT_TRUE(ImageStreamersAutoStart(*streamer, rtsp, *session));
    ASSERT_TRUE(streamer->IsRunning());

    ActionFunctionMonitor& monitor = mode->GetConditionMonitor();
    monitor.Start(false, *session);
    monitor.EnableProcessing(); // the monitor tells its listeners of the document
    const std::vector<std::string> first = Sources();
    for (const char* source : {"area 1 min", "area 1 max", "area 1 avg"})
        EXPECT_NE(std::find(first.begin(), first.end(), source), first.end()) << source;
    // A set drops duplicates, so equal sizes mean that no source was added twice.
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());

    // The live source goes and comes back: the monitor attaches the document again.
    document->Send(AppMsg::LiveSourceDetaching, 0, nullptr, document.get());
    document->Send(AppMsg::LiveSourceAttached, 0, nullptr, document.get());
    // The listener is also called directly, on top of the messages, so attaching the same document
    // again must leave the list unchanged, order included.
    streamer->OnDocumentAttached(&monitor, document.get(), session);
    EXPECT_EQ(Sources(), first);

    section->DeleteValue(RawImageStreamer::IniParametersKey);
    streamer->Stop();
    EXPECT_FALSE(session->HasFilteredImageUsers());
}

TEST_F(RawImageStreamerTest, AutoStartReadsTheProjectTextAndLogsAFailure)
{
    const CRefcountPtr<SettingsProfile> section =
        Project::Instance().GetSection(RawImageStreamer::SectionName);
    ASSERT_TRUE(section);
    // Removes any stored text so that the default applies. The default does not enable the stream,
    // and having nothing to start counts as success.
    section->DeleteValue(RawImageStreamer::IniParametersKey);
    EXPECT_TRUE(RawImageStreamerAutoStart(*streamer, *session)) << "the default text starts nothing";
    EXPECT_FALSE(streamer->IsRunning());
    EXPECT_TRUE(logged.errors.empty());
    EXPECT_TRUE(logged.infos.empty());

    // A lone separator holds no address and gives the same error as an empty list.
    section->SetString(RawImageStreamer::IniParametersKey, "Enabled = 1\r\nDestAddresses = ;\r\n");
    // Start reports this by throwing; the automatic start turns it into a false result and one log
    // entry that quotes the message.
    EXPECT_FALSE(RawImageStreamerAutoStart(*streamer, *session));
    EXPECT_FALSE(streamer->IsRunning());
    EXPECT_EQ(logged.errors,
              (std::vector<CString>{
                  "RTP stream auto-start failed. Error:\n'There are no RTP stream destinations defined.'"}));
    section->DeleteValue(RawImageStreamer::IniParametersKey);
}

} // namespace
} // namespace tessaro::raw_streamer_test
