// The pictures of a report frame: each clipart drawn at the report's resolution, probes that say
// whether a picture exists, requests beyond the frame or the sequence, placeholders where a window
// is missing, trend windows counted by their exact class, and a document that closes while a
// request lets events run.
#include "reports/CCalvetroReportFrameData.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "common/TestImages.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeTrendWndMixed.h"
#include "diagrams/CPeTrendWndPoints.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/quillet/CReportError.h"
#include "reports/ReportCliparts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace tessaro {
namespace {

// Drives a report frame's Render in its two modes: a probe, which only answers whether a picture
// exists, and a render, which writes one to a stream. The fixture sets a report frame of three
// images over a document of two with a single profile line, so a request can lie inside the frame
// and still miss the document. Its message pump just counts calls, which shows when a request
// selects another image. Single tests then add trend windows, leave out the stream or let the pump
// destroy the document.
class ReportFrameDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pump is static and captures this fixture, so TearDown sets it back to null.
        CCalvetroReportFrameData::SetMessagePump([this] { ++m_pumps; });
        m_document = std::make_unique<ThermoDoc>();
        CPreloadImageList frames;
        for (const char* name : {"a.irt", "b.irt"})
            frames.push_back(test::InMemoryFrame(
                name, test::TemperatureImage(32, 24, test::HorizontalGradient(20.0, 40.0, 32))));
        ASSERT_TRUE(m_document->GetImageSequence().AppendImages(frames, WorkflowKindSequence));
        ASSERT_TRUE(m_document->SelectFrameNoLeave(0));
        AnaObjectOwner* owner = GetDocumentObjectOwner(*m_document);
        ASSERT_NE(owner, nullptr);
        m_document->GetAnalysisObjects().Add(
            std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine, QRect(2, 3, 20, 10)));
        // A report frame of three images over the document's two.
        m_data = new CCalvetroReportFrameData(DpiSource{192}, *m_document, 0, 3);
    }
    void TearDown() override
    {
        // The windows go before the document they were made for. The loop runs over a copy, so a
        // window's destructor may change the factory's list.
        for (CPeDiagramWindow* window : std::deque<CPeDiagramWindow*>(m_factory.GetWindows()))
            delete window;
        // Carries out pending deferred deletes while the document still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Released before the document, which it was given by reference.
        m_data = nullptr;
        // The document can be gone already: one test destroys it from within the pump.
        if (m_document)
            m_document->GetAnalysisObjects().RemoveIf([](const AnaObject*) { return true; });
        m_document.reset();
        CCalvetroReportFrameData::SetMessagePump(nullptr);
    }

    struct Rendered
    {
        bool result = false;
        QByteArray bytes;
        QImage picture;
    };
    Rendered Render(const ClipartRequest& request)
    {
        Rendered rendered;
        QBuffer buffer(&rendered.bytes);
        buffer.open(QIODevice::WriteOnly);
        rendered.result = m_data->Render(request, false, &buffer);
        // Bytes that hold no picture give a null image of size 0 x 0, which the cases use as the
        // expected size of a refused request.
        rendered.picture = QImage::fromData(rendered.bytes);
        return rendered;
    }
    // A probe needs no stream, while a render without one is an error.
    bool Probe(const ClipartRequest& request) { return m_data->Render(request, true, nullptr); }

    CPeDiagramFactory m_factory;
    std::unique_ptr<ThermoDoc> m_document;
    CRefcountPtr<CCalvetroReportFrameData> m_data;
    int m_pumps = 0;
};

ClipartRequest Request(const char* name, int image, int sub, int width, int height, int options = 0)
{
    return {CString(name), image, sub, width, height, options};
}

TEST_F(ReportFrameDataTest, EachClipartAnswersItsProbeAndDrawsAtTheReportResolution)
{
    struct Case
    {
        ClipartRequest request;
        bool probe;    // the probe's answer
        bool rendered; // the render's answer
        QSize size;    // the decoded picture's size; 0 x 0: none
    };
    // A probe that answers false does not mean an empty render. Known names with nothing to show
    // still draw a placeholder or an empty diagram; an image out of range or a name not matched
    // exactly, case included, writes nothing.
    const Case cases[] = {
        // 408 x 240 at 192 dpi on a 96 dpi screen.
        {Request("Infrared", 0, 0, 408, 240), true, true, {816, 480}},
        {Request("Infrared", 1, 0, 408, 240, ReportClipart::OptionNoScale), true, true, {816, 480}},
        // The third image of the frame is not in the document.
        {Request("Infrared", 2, 0, 408, 240), false, false, QSize(0, 0)},
        {Request("Infrared", 3, 0, 408, 240), false, false, QSize(0, 0)},
        // No preview window: a light-grey pixel.
        {Request("Visual", 0, 0, 320, 240), false, true, {1, 1}},
        // One line: sub-index 1 draws an empty profile.
        {Request("Profile", 0, 0, 474, 180), true, true, {948, 360}},
        {Request("Profile", 0, 1, 474, 180), false, true, {948, 360}},
        {Request("Histogram", 0, 0, 474, 180), false, true, {948, 360}},
        {Request("EnvelopeProfile", 0, 0, 474, 180), false, true, {948, 360}},
        // No trend window: an empty diagram.
        {Request("AreaTrend", 0, 0, 474, 180), false, true, {948, 360}},
        {Request("infrared", 0, 0, 408, 240), false, false, QSize(0, 0)},
        {Request("Unknown", 0, 0, 408, 240), false, false, QSize(0, 0)},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.request.name.GetString()) + " " +
                                  std::to_string(c.request.imageIndex) + "/" +
                                  std::to_string(c.request.subIndex);
        EXPECT_EQ(Probe(c.request), c.probe) << label;
        const Rendered rendered = Render(c.request);
        EXPECT_EQ(rendered.result, c.rendered) << label;
        EXPECT_EQ(rendered.picture.size(), c.size) << label;
        // A refused request must leave the stream empty, not merely without a readable picture.
        if (!c.rendered)
            EXPECT_TRUE(rendered.bytes.isEmpty()) << label;
    }
    const Rendered placeholder = Render(Request("Visual", 0, 0, 320, 240));
    // The pixel reads as alpha, red, green, blue: FF is opaque and D3, 211, is the same in all
    // three colours.
    EXPECT_EQ(placeholder.picture.pixel(0, 0), 0xFFD3D3D3u);
}

TEST_F(ReportFrameDataTest, RequestsSelectTheirImageAndLetEventsRunOnlyWhenTheySelect)
{
    // Index 2 is within the report frame's three images but past the document's two.
    EXPECT_FALSE(Probe(Request("Infrared", 2, 0, 408, 240)));
    EXPECT_EQ(m_document->GetCurrentFrame(), 0) << "a request beyond the sequence selects nothing";
    EXPECT_EQ(m_pumps, 0);

    // A probe selects its image just as a render does, so it changes the document's current frame
    // and lets events run once.
    EXPECT_TRUE(Probe(Request("Infrared", 1, 0, 408, 240)));
    EXPECT_EQ(m_document->GetCurrentFrame(), 1);
    EXPECT_EQ(m_pumps, 1);
    EXPECT_TRUE(Render(Request("Infrared", 1, 0, 408, 240)).result);
    EXPECT_EQ(m_pumps, 1) << "the image is current already";
}

TEST_F(ReportFrameDataTest, WithoutTheScaleTheInfraredPictureIsAnotherPicture)
{
    const Rendered withScale = Render(Request("Infrared", 0, 0, 408, 240));
    const Rendered withoutScale = Render(Request("Infrared", 0, 0, 408, 240, ReportClipart::OptionNoScale));
    ASSERT_TRUE(withScale.result);
    ASSERT_TRUE(withoutScale.result);
    // Pictures of different sizes would be unequal anyway, so the next check says something about
    // their content only if the sizes agree.
    EXPECT_EQ(withScale.picture.size(), withoutScale.picture.size());
    EXPECT_NE(withScale.picture, withoutScale.picture);
}

TEST_F(ReportFrameDataTest, TrendWindowsAreCountedByTheirExactClass)
{
    // A point trend window is a mixed trend window by inheritance, yet no "MixedTrend".
    auto* points = new CPeTrendWndPoints(*m_document);
    // The test keeps no ownership: TearDown deletes the windows in the factory's list.
    m_factory.AddWindow(points);
    struct Case
    {
        const char* name;
        int sub;
        bool exists;
    };
    // The "MixedTrend" row is the one that matters: a test by cast instead of exact class would
    // count the point window there and answer true.
    const Case withPointsOnly[] = {{"PointTrend", 0, true},
                                   {"PointTrend", 1, false},
                                   {"MixedTrend", 0, false},
                                   {"AreaTrend", 0, false},
                                   {"BoxlineTrend", 0, false}};
    for (const Case& c : withPointsOnly)
        EXPECT_EQ(Probe(Request(c.name, 0, c.sub, 474, 180)), c.exists) << c.name << " " << c.sub;

    // Sub-indices count within one class: the second window added is "MixedTrend" 0, and with one
    // window of each class neither has an index 1.
    m_factory.AddWindow(new CPeTrendWndMixed(*m_document));
    EXPECT_TRUE(Probe(Request("MixedTrend", 0, 0, 474, 180)));
    EXPECT_FALSE(Probe(Request("MixedTrend", 0, 1, 474, 180)));
    EXPECT_FALSE(Probe(Request("PointTrend", 0, 1, 474, 180)));
}

TEST_F(ReportFrameDataTest, ARenderWithoutAStreamIsAnInvalidArgument)
{
    // The code of the error is checked as well as its type, and FAIL reports a call that returns
    // normally.
    try {
        m_data->Render(Request("Infrared", 0, 0, 408, 240), false, nullptr);
        FAIL() << "no error";
    } catch (const CReportError& error) {
        EXPECT_EQ(error.GetCode(), CReportError::InvalidArg);
    }
}

TEST_F(ReportFrameDataTest, ADocumentClosedWhileEventsRunAbortsTheRequest)
{
    // Destroys the document in the middle of a request, its analysis objects first as in TearDown.
    CCalvetroReportFrameData::SetMessagePump([this] {
        m_document->GetAnalysisObjects().RemoveIf([](const AnaObject*) { return true; });
        m_document.reset();
    });
    try {
        // Image 1 is not current, so the request has to select it and thereby run the pump; a
        // request for image 0 would not get there.
        Render(Request("Infrared", 1, 0, 408, 240));
        FAIL() << "no error";
    } catch (const CReportError& error) {
        EXPECT_EQ(error.GetCode(), CReportError::Aborted);
    }
    // The frame data outlives the document. From then on even a probe for the image that was
    // current at first throws instead of answering false.
    EXPECT_THROW(Probe(Request("Infrared", 0, 0, 408, 240)), CReportError);
}

} // namespace
} // namespace tessaro
