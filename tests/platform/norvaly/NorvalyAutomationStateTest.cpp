// The automation state a frame carries through image records: named condition states with their
// sub-states and the measured values survive a write and a read; records of the first layout
// (condition ids with states) still read; a later layout leaves the frame without a state; and
// counts that overrun the chunk are refused with the program's format error.
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyByteIO.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/norvaly/ThermoRecord.h"
#include "tests/common/TestData.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace tessaro {
namespace {

QByteArray RecordWithoutState()
{
    QByteArray record;
    ThermoRecord::Write(*SyntheticScenes::HouseWall(8, 6), record, 0);
    return record;
}

// The record of a plain image with one "AUTO" chunk appended whose body `body` writes.
QByteArray RecordWithAutomationChunk(const std::function<void(NorvalyByteWriter&)>& body)
{
    QByteArray record = RecordWithoutState();
    NorvalyByteWriter w(record);
    const qsizetype chunk = w.BeginChunk("AUTO");
    body(w);
    w.EndChunk(chunk);
    return record;
}

TEST(NorvalyAutomationState, NamedStatesSubStatesAndValuesSurviveARecord)
{
    CThermoPtr image = SyntheticScenes::HouseWall(8, 6);
    NorvalyAutomationState state;
    state.processing = true;
    state.conditionStates = {
        {"Oven hot", 1, {}},
        {"Belt::Zones", 0, {{0, 1, 41.5, -2.0}, {3, -1, 0.25, 1e300}}},
        {"", -1, {}},
    };
    state.measurementValues = {{"point 1 val", 30.0}, {"All Areas max", -273.15}};
    state.extraData = QByteArray("\x00\x01z", 3);
    image->SetAutomationState(state);

    QByteArray record;
    ThermoRecord::Write(*image, record, 0);
    const CThermoPtr loaded = ThermoRecord::Read(record.constData(), record.size(), 0);

    ASSERT_TRUE(loaded->GetAutomationState().has_value());
    EXPECT_EQ(*loaded->GetAutomationState(), state);
    EXPECT_EQ(loaded->GetAutomationState()->FindConditionState("Belt::Zones"), 0);
    EXPECT_FALSE(loaded->GetAutomationState()->FindConditionState("oven hot").has_value());
}

// A record written by hand after the documented layout (kept in the fuzz corpus as a seed).
TEST(NorvalyAutomationState, HandWrittenRecordReadsAsDocumented)
{
    QFile file(test::SourcePath("tests/platform/norvaly/corpus/automation-state.rec"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray record = file.readAll();
    const CThermoPtr loaded = ThermoRecord::Read(record.constData(), record.size(), 0);
    ASSERT_TRUE(loaded->GetAutomationState().has_value());
    const NorvalyAutomationState expected{
        true,
        {{"Oven", 1, {}}, {"Belt", 0, {{0, 1, 41.5, 2.0}, {1, -1, 0.0, 0.0}}}},
        {{"point 1 val", 30.0}},
        QByteArray(),
    };
    EXPECT_EQ(*loaded->GetAutomationState(), expected);
}

TEST(NorvalyAutomationState, FirstLayoutReadsWithConditionsNamedByTheirIds)
{
    const QByteArray record = RecordWithAutomationChunk([](NorvalyByteWriter& w) {
        w.U8(1);
        w.U32(2);
        w.I32(3);
        w.I32(1);
        w.I32(-7);
        w.I32(0);
        w.U32(2);
        w.Bytes("xy", 2);
    });
    const CThermoPtr loaded = ThermoRecord::Read(record.constData(), record.size(), 0);

    ASSERT_TRUE(loaded->GetAutomationState().has_value());
    const NorvalyAutomationState& state = *loaded->GetAutomationState();
    EXPECT_TRUE(state.processing);
    EXPECT_EQ(state.conditionStates, (std::vector<NorvalyConditionState>{{"3", 1, {}}, {"-7", 0, {}}}));
    EXPECT_TRUE(state.measurementValues.empty());
    EXPECT_EQ(state.extraData, QByteArray("xy"));
}

TEST(NorvalyAutomationState, LaterLayoutLeavesTheFrameWithoutState)
{
    const QByteArray record = RecordWithAutomationChunk([](NorvalyByteWriter& w) {
        w.U8(0xA5);
        w.U16(2);
        w.Bytes("anything a later writer puts here", 33);
    });
    const CThermoPtr loaded = ThermoRecord::Read(record.constData(), record.size(), 0);
    EXPECT_EQ(loaded->GetWidth(), 8);
    EXPECT_FALSE(loaded->GetAutomationState().has_value());
}

// Each body claims more than the chunk holds, at another place of the layout.
TEST(NorvalyAutomationState, CountsBeyondTheChunkAreRefused)
{
    const struct
    {
        const char* what;
        std::function<void(NorvalyByteWriter&)> body;
    } cases[] = {
        {"legacy states", [](NorvalyByteWriter& w) { w.U8(0), w.U32(1000); }},
        {"condition states", [](NorvalyByteWriter& w) { w.U8(0xA5), w.U16(1), w.U8(1), w.U32(0x10000000); }},
        {"sub-states",
         [](NorvalyByteWriter& w) {
             w.U8(0xA5), w.U16(1), w.U8(1), w.U32(1), w.Text("c"), w.I32(1), w.U32(5), w.I32(0);
         }},
        {"measured values",
         [](NorvalyByteWriter& w) { w.U8(0xA5), w.U16(1), w.U8(0), w.U32(0), w.U32(70000), w.U32(0); }},
        {"name length",
         [](NorvalyByteWriter& w) { w.U8(0xA5), w.U16(1), w.U8(0), w.U32(1), w.U32(0x7FFFFFF0); }},
        {"extra bytes",
         [](NorvalyByteWriter& w) { w.U8(0xA5), w.U16(1), w.U8(0), w.U32(0), w.U32(0), w.U32(99); }},
    };
    for (const auto& c : cases) {
        const QByteArray record = RecordWithAutomationChunk(c.body);
        EXPECT_THROW(ThermoRecord::Read(record.constData(), record.size(), 0), CFormatException) << c.what;
    }
}

} // namespace
} // namespace tessaro
