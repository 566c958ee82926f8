// The frame data of a report run: a frame renders and compiles what the previous frame was asked
// in one pass over its images and answers from memory; what it was not told goes the slow way.
// A counting renderer stands in for the document.
#include "platform/quillet/CNotationsTableData.h"
#include "platform/quillet/CReportError.h"
#include "platform/quillet/CReportFieldValueCollection.h"
#include "reports/CalvetroReportFrameDataOptimized.h"
#include "reports/ReportFrameRenderer.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace tessaro {
namespace {

// A sequence of `length` images; every call is counted. A picture is the text
// "<name>/<image>/<sub-index>"; requests named in `failing` fail to render, images in
// `unselectable` cannot be selected.
class CountingRenderer : public ReportFrameRenderer, public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // `first` is the sequence index of the report frame's image 0 and has to match the start given
    // to the frame data under test. With first = 3, a request for image 1 means sequence index 4.
    CountingRenderer(int length, int first) : m_length(length), m_first(first) {}

    int GetSequenceLength() const override { return m_length; }
    int GetCurrentFrame() const override { return current; }
    bool SelectFrame(int index) override
    {
        // The attempt is counted before the refusal, so an image that cannot be selected still
        // shows up in `selections`.
        ++selections[index];
        if (unselectable.count(index))
            return false;
        current = index;
        return true;
    }
    bool Render(const ClipartRequest& request, bool probe, QIODevice* stream) override
    {
        const int frame = m_first + request.imageIndex;
        // An image that is current already is not selected again, so `selections` counts real
        // switches only.
        if (frame != current && !SelectFrame(frame))
            return false;
        // Counting comes before the failure check, so a failed render or probe counts as one call.
        // That lets a test see whether a failure was tried twice.
        ++(probe ? probes : renders)[Key(request)];
        if (failing.count(request.name.toQString()))
            return false;
        // A probe writes nothing, which is why callers may pass a null stream with it.
        if (!probe)
            stream->write(Key(request).toUtf8());
        return true;
    }
    void GetFieldValues(CReportFieldValueCollection& values) override
    {
        ++slowFieldValues;
        values.AddFieldValue(0, CString("SLOW"), 0, CString("Slow"), CString("slow"));
    }
    void GetNotationsTable(CNotationsTableData& table) override
    {
        ++slowNotations;
        table.Add(0, CString("Slow"), CString("slow"));
    }
    // The value is whatever image is current at the time, so the caller has to select the image
    // before compiling it. A wrong order shows up as a wrong number in the compiled values.
    void CompileFrame(int position, CReportFieldValueCollection& values) override
    {
        values.AddFieldValue(position, CString("IMG"), 0, CString("Image"),
                             CString(QString::number(current)));
    }
    void CompileNotationsTable(int position, CNotationsTableData& table) override
    {
        table.Add(position, CString("Image"), CString(QString::number(current)));
    }

    // The key holds the index within the report frame, not within the sequence. Image 0 of a frame
    // starting at 0 and image 0 of one starting at 3 share "Infrared/0/0", which lets answers of
    // different frames be compared.
    static QString Key(const ClipartRequest& request)
    {
        return QStringLiteral("%1/%2/%3")
            .arg(request.name.toQString())
            .arg(request.imageIndex)
            .arg(request.subIndex);
    }
    int TotalSelections() const
    {
        int total = 0;
        for (const auto& [index, count] : selections)
            total += count;
        return total;
    }

    // Starts at 0 whatever `first` is. A renderer with first = 3 therefore needs a selection for
    // its first image unless the test sets this beforehand.
    int current = 0;
    std::map<int, int> selections;
    std::map<QString, int> renders;
    std::map<QString, int> probes;
    std::set<QString> failing;
    std::set<int> unselectable;
    int slowFieldValues = 0;
    int slowNotations = 0;

private:
    int m_length;
    int m_first;
};

// The remaining values are the same in every request, so two requests differ only by name, image
// and sub-index.
ClipartRequest Request(const char* name, int image, int sub = 0)
{
    return {CString(name), image, sub, 408, 240, 0};
}

struct Answer
{
    bool result = false;
    QByteArray picture;
};

// Renders into memory and keeps the result beside the bytes. A failed render leaves the picture
// empty, since the renderer writes after its failure check.
Answer RenderInto(CalvetroReportFrameDataOptimized& data, const ClipartRequest& request)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Answer answer;
    answer.result = data.Render(request, false, &buffer);
    answer.picture = bytes;
    return answer;
}

// The requests every frame of the run makes: two pictures of each image, a probe of a diagram,
// a probe of "Infrared", the field values and the notations table.
void AskEverything(CalvetroReportFrameDataOptimized& data, int images, std::vector<Answer>& answers)
{
    // Four answers are added per image, so answer 4 * i + k belongs to image i: answers[0] is
    // "Infrared" of image 0 and answers[4] is "Infrared" of image 1.
    for (int i = 0; i < images; ++i) {
        answers.push_back(RenderInto(data, Request("Infrared", i)));
        answers.push_back(RenderInto(data, Request("Profile", i, 1)));
        answers.push_back({data.Render(Request("Histogram", i), true, nullptr), {}});
        answers.push_back({data.Render(Request("Infrared", i), true, nullptr), {}});
    }
    CReportFieldValueCollection values;
    data.GetFieldValues(values);
    CNotationsTableData table;
    data.GetNotationsTable(table);
}

using RendererPtr = CRefcountPtr<CountingRenderer>;

TEST(ReportFramePrefetchTest, TheFirstFrameGoesTheSlowWayAndRecordsEveryRequestForTheNext)
{
    // The test keeps its own reference beside the one handed to the frame data, so the counters
    // can be read afterwards.
    RendererPtr renderer(new CountingRenderer(6, 0));
    CalvetroReportFrameDataOptimized first(ReportFrameRendererPtr(renderer.Get()), 0, 3, {});
    std::vector<Answer> answers;

    AskEverything(first, 3, answers);

    // Three images with two pictures each give six distinct keys. The two probes per image give
    // six recorded probes in the same way. The record keeps the order of asking, so entry 1 is the
    // "Profile" request of image 0.
    EXPECT_EQ(renderer->renders.size(), 6u);
    EXPECT_EQ(renderer->slowFieldValues, 1);
    EXPECT_EQ(renderer->slowNotations, 1);
    EXPECT_EQ(answers[0].picture, QByteArray("Infrared/0/0"));
    const ReportRunHints& record = first.GetRecord();
    EXPECT_EQ(record.rendered.size(), 6u);
    EXPECT_EQ(record.probed.size(), 6u);
    EXPECT_EQ(record.rendered[1], Request("Profile", 0, 1));
    EXPECT_TRUE(record.fieldValuesAsked);
    EXPECT_TRUE(record.notationsAsked);
}

TEST(ReportFramePrefetchTest, ANextFrameAskingTheSameSelectsEachImageOnceAndAnswersAsTheSlowWayDoes)
{
    // The previous frame's record as hints.
    RendererPtr previous(new CountingRenderer(6, 0));
    CalvetroReportFrameDataOptimized first(ReportFrameRendererPtr(previous.Get()), 0, 3, {});
    std::vector<Answer> firstAnswers;
    AskEverything(first, 3, firstAnswers);

    // The hints were recorded by a frame starting at 0 and are applied to one starting at 3. This
    // works because requests count images from the start of their own frame.
    RendererPtr renderer(new CountingRenderer(6, 3));
    CalvetroReportFrameDataOptimized second(ReportFrameRendererPtr(renderer.Get()), 3, 3, first.GetRecord());
    std::vector<Answer> answers;
    AskEverything(second, 3, answers);

    // The current image is 0, outside 3 to 5, so each of the three needs one selection. A second
    // one would mean that the pass went back to an image it had left.
    EXPECT_EQ(renderer->selections, (std::map<int, int>{{3, 1}, {4, 1}, {5, 1}}));
    for (const auto& [key, count] : renderer->renders)
        EXPECT_EQ(count, 1) << key.toStdString();
    // Only keys that reached the renderer are checked, so an "Infrared" probe may also be answered
    // without a probe call.
    for (const auto& [key, count] : renderer->probes)
        EXPECT_EQ(count, 1) << key.toStdString();
    EXPECT_EQ(renderer->renders.size(), 6u);
    EXPECT_EQ(renderer->slowFieldValues, 0);
    EXPECT_EQ(renderer->slowNotations, 0);
    ASSERT_EQ(answers.size(), firstAnswers.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i].result, firstAnswers[i].result) << i;
        EXPECT_EQ(answers[i].picture.isEmpty(), firstAnswers[i].picture.isEmpty()) << i;
    }
    EXPECT_EQ(answers[4].picture, QByteArray("Infrared/1/0"));
    // Requests answered from memory have to be recorded as well, or the frame after this one would
    // get incomplete hints.
    EXPECT_EQ(second.GetRecord(), first.GetRecord());
}

TEST(ReportFramePrefetchTest, TheCompiledValuesAndRowsAreThoseOfEachImageUnderItsPosition)
{
    ReportRunHints hints;
    hints.rendered = {Request("Infrared", 0)};
    hints.fieldValuesAsked = true;
    hints.notationsAsked = true;
    RendererPtr renderer(new CountingRenderer(5, 3));
    renderer->current = 3;
    // Four images from index 3 would be 3 to 6, but the sequence has five, so only positions 0 and
    // 1 can be compiled.
    CalvetroReportFrameDataOptimized data(ReportFrameRendererPtr(renderer.Get()), 3, 4, hints);

    CReportFieldValueCollection values;
    data.GetFieldValues(values);
    CNotationsTableData table;
    data.GetNotationsTable(table);

    // Images 3 and 4 exist, 5 and 6 do not; 3 was current and is not selected again.
    EXPECT_EQ(renderer->selections, (std::map<int, int>{{4, 1}}));
    ASSERT_EQ(values.GetEntries().size(), 2u);
    EXPECT_EQ(values.GetEntries()[0].framePosition, 0);
    EXPECT_EQ(values.GetEntries()[0].value.GetValue(), CString("3"));
    EXPECT_EQ(values.GetEntries()[1].framePosition, 1);
    EXPECT_EQ(values.GetEntries()[1].value.GetValue(), CString("4"));
    EXPECT_EQ(table.GetRows(), (std::vector<CNotationsTableData::Row>{{0, CString("Image"), CString("3")},
                                                                      {1, CString("Image"), CString("4")}}));
    EXPECT_EQ(renderer->slowFieldValues, 0);
}

TEST(ReportFramePrefetchTest, AFailedHintedRenderIsAnsweredFalseWithoutASecondTry)
{
    ReportRunHints hints;
    hints.rendered = {Request("Visual", 0), Request("Infrared", 0)};
    hints.probed = {Request("Visual", 0, 2)};
    RendererPtr renderer(new CountingRenderer(2, 0));
    renderer->failing = {"Visual"};
    CalvetroReportFrameDataOptimized data(ReportFrameRendererPtr(renderer.Get()), 0, 1, hints);

    // The second round shows that a stored failure stays stored. In each round the failed render
    // also answers the probe of the same request, and the failed probe of sub-index 2 answers a
    // render, which therefore never reaches the renderer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(RenderInto(data, Request("Visual", 0)).result);
        EXPECT_FALSE(data.Render(Request("Visual", 0), true, nullptr));
        EXPECT_FALSE(RenderInto(data, Request("Visual", 0, 2)).result) << "a failed probe answers a render";
    }

    EXPECT_EQ(renderer->renders["Visual/0/0"], 1);
    EXPECT_EQ(renderer->renders.count("Visual/0/2"), 0u);
    EXPECT_EQ(renderer->probes["Visual/0/2"], 1);
}

TEST(ReportFramePrefetchTest, RequestsTheHintsDidNotNameOrBeyondTheFrameGoTheSlowWayOrAnswerFalse)
{
    ReportRunHints hints;
    hints.rendered = {Request("Infrared", 0)};
    RendererPtr renderer(new CountingRenderer(3, 1));
    // The frame spans images 0 to 3 from index 1 of a three-image sequence, so only images 0 and 1
    // exist. Image 4 is outside the frame; image 2 is inside it but would be index 3, past the end
    // of the sequence.
    CalvetroReportFrameDataOptimized data(ReportFrameRendererPtr(renderer.Get()), 1, 4, hints);

    const Answer fresh = RenderInto(data, Request("AreaTrend", 0, 3));
    const Answer beyondFrame = RenderInto(data, Request("Infrared", 4));
    const Answer beyondSequence = RenderInto(data, Request("Infrared", 2));
    const int selectionsBeforeProbe = renderer->TotalSelections();
    // No hint named this probe, yet it has to be answered true without selecting an image.
    const bool infraredProbe = data.Render(Request("Infrared", 1), true, nullptr);

    EXPECT_TRUE(fresh.result);
    EXPECT_EQ(fresh.picture, QByteArray("AreaTrend/0/3"));
    EXPECT_EQ(renderer->renders["AreaTrend/0/3"], 1);
    EXPECT_FALSE(beyondFrame.result);
    EXPECT_FALSE(beyondSequence.result);
    EXPECT_TRUE(infraredProbe);
    EXPECT_EQ(renderer->TotalSelections(), selectionsBeforeProbe) << "the probe selected nothing";
    // The hinted picture was rendered although nobody asked for it, while the record below holds
    // only what was asked. A hint that is no longer used is therefore not passed on to the next
    // frame.
    EXPECT_EQ(renderer->renders["Infrared/0/0"], 1);
    ASSERT_EQ(data.GetRecord().rendered.size(), 1u) << "out-of-range requests are not recorded";
    EXPECT_EQ(data.GetRecord().rendered[0], Request("AreaTrend", 0, 3));
    EXPECT_EQ(data.GetRecord().probed, (std::vector<ClipartRequest>{Request("Infrared", 1)}));
}

TEST(ReportFramePrefetchTest, AnImageThatCannotBeSelectedEndsThePass)
{
    ReportRunHints hints;
    hints.rendered = {Request("Infrared", 0), Request("Infrared", 1), Request("Infrared", 2)};
    hints.fieldValuesAsked = true;
    RendererPtr renderer(new CountingRenderer(5, 1));
    // Sequence index 2 is image 1 of this frame. The pass selects 1, fails at 2 and does not try
    // 3, which is why 3 is missing from the expected selections. What was compiled for image 0 is
    // kept.
    renderer->unselectable = {2};
    CalvetroReportFrameDataOptimized data(ReportFrameRendererPtr(renderer.Get()), 1, 3, hints);

    CReportFieldValueCollection values;
    data.GetFieldValues(values);

    EXPECT_EQ(renderer->selections, (std::map<int, int>{{1, 1}, {2, 1}}));
    ASSERT_EQ(values.GetEntries().size(), 1u);
    EXPECT_EQ(values.GetEntries()[0].value.GetValue(), CString("1"));
    EXPECT_EQ(renderer->renders.size(), 1u);
}

TEST(ReportFramePrefetchTest, ARenderWithoutAStreamIsAnInvalidArgument)
{
    RendererPtr renderer(new CountingRenderer(1, 0));
    CalvetroReportFrameDataOptimized data(ReportFrameRendererPtr(renderer.Get()), 0, 1, {});
    try {
        // If Render returns instead of throwing, the next line fails the test. The refused request
        // must not enter the record, where it would become a hint for the next frame.
        data.Render(Request("Infrared", 0), false, nullptr);
        FAIL() << "no error";
    } catch (const CReportError& error) {
        EXPECT_EQ(error.GetCode(), CReportError::InvalidArg);
    }
    EXPECT_TRUE(data.GetRecord().rendered.empty());
}

} // namespace
} // namespace tessaro
