/*
 * Answers a report's questions from a plain list of image names, so tests need no real images.
 * Frame data takes an image's position in its list as the image index for pictures, field values
 * and notations, and records each request in a block that it shares with the test, which can read
 * counts and plant failures there. The texts come from static helpers, so a test builds its
 * expected strings with the same functions. The provider describes cliparts and empty field
 * schemes but hands out no frame data; a test creates that itself.
 */
#pragma once
// Fakes of the program's side of a report, for tests of the report maker and the report job: a
// data provider offering two cliparts, and frame data over named images that draws a coloured
// picture per image, gives each image a file name, a spot value and a comment, counts its calls
// and can be told to fail.
#include "platform/quillet/CNotationsTableData.h"
#include "platform/quillet/CReportError.h"
#include "platform/quillet/CReportFieldValueCollection.h"
#include "platform/quillet/CReportFrameDataImageParams.h"
#include "platform/quillet/IReportDataProvider.h"

#include <QColor>
#include <QIODevice>
#include <QImage>

#include <memory>
#include <vector>

namespace tessaro::test {

// Plain ints without a lock: frame data objects that share one block must not be called from
// several threads at once.
struct FakeFrameCalls
{
    int probes = 0;
    int renders = 0;
    int fieldValues = 0;
    int notations = 0;
    int failuresLeft = 0; // renders that throw before one succeeds
};

class FakeReportFrameData : public IReportFrameData, public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The calls block is used without a null check, so it must be given. Several objects may share
    // one block, and the counts are then sums over them.
    FakeReportFrameData(std::vector<CString> images, std::shared_ptr<FakeFrameCalls> calls)
        : m_images(std::move(images)), m_calls(std::move(calls))
    {}

    static CString FileName(const CString& image) { return image + ".irs"; }
    // The number comes from the image's name, not its position: image3 gives "33.5 C" in whichever
    // frame it stands.
    static CString SpotValue(int imageNumber) { return CString(std::to_string(30 + imageNumber) + ".5 C"); }
    static CString Comment(const CString& image) { return "Comment on " + image; }

    // A probe tells whether the index has an image, without drawing or touching the stream. A real
    // call writes a PNG, returns false for an index past the list, and throws for a missing stream
    // or a planted failure.
    bool RenderClipart(const CReportFrameDataImageParams& params, bool probe, QIODevice* stream) override
    {
        const int image = params.GetTraits()->GetImageIndex();
        if (probe) {
            ++m_calls->probes;
            // The cast turns a negative index into a huge one, so this one comparison refuses both
            // ends.
            return std::size_t(image) < m_images.size();
        }
        ++m_calls->renders;
        if (!stream)
            throw CReportError(CReportError::InvalidArg);
        // Each planted failure is used up by the throw: with 1 set, the first render fails and the
        // next one draws.
        if (m_calls->failuresLeft > 0) {
            --m_calls->failuresLeft;
            throw CReportError(CReportError::Fail, "The picture could not be drawn.");
        }
        if (std::size_t(image) >= m_images.size())
            return false;
        QImage picture(params.GetWidth(), params.GetHeight(), QImage::Format_RGB32);
        // Hues lie 40 degrees apart: image7 gets 280, and image9 wraps from 360 to 0, the hue of
        // image0.
        picture.fill(QColor::fromHsv((40 * Number(image)) % 360, 200, 220));
        return picture.save(stream, "PNG");
    }

    // Positions count within this frame. For a frame over image4 to image7, position 0 carries
    // "image4.irs" and "34.5 C".
    void GetFieldValues(CReportFieldValueCollection& values) override
    {
        ++m_calls->fieldValues;
        for (std::size_t position = 0; position < m_images.size(); ++position) {
            const CString& image = m_images[position];
            values.AddFieldValue(int(position), "IMG_FILENAME", 0, "Filename", FileName(image));
            values.AddFieldValue(int(position), "SPT_VAL", 0, "Sp1", SpotValue(Number(int(position))));
            values.AddFieldValue(int(position), "COMMENTS", 0, "Comments", Comment(image));
        }
    }

    void GetNotationsTable(CNotationsTableData& table) override
    {
        ++m_calls->notations;
        for (std::size_t position = 0; position < m_images.size(); ++position)
            table.Add(int(position), "Inspector", "Notation of " + m_images[position]);
    }

private:
    // "image7" -> 7.
    int Number(int position) const
    {
        const CString& image = m_images[std::size_t(position)];
        // The leading run without digits gives the offset of the first digit: "image" has length
        // 5, so atoi reads "7". A name without digits gives 0.
        return std::atoi(image.GetString() + image.SpanExcluding("0123456789").GetLength());
    }

    // The order matters: an image's place in this list is the index by which a report asks for it.
    std::vector<CString> m_images;
    std::shared_ptr<FakeFrameCalls> m_calls;
};

class FakeReportDataProvider : public IReportDataProvider, public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    CString GetClientId() override { return "Test.ReportDataProvider"; }
    CString GetDisplayName() override { return "Test"; }
    CString GetHomePage() override { return {}; }
    int ChangeSettings(QWidget*) override { return 1; }
    bool ShowAbout(QWidget*) override { return true; }
    void GetPolicyScheme(CReportPolicySchemePtr& scheme) override { scheme = CReportPolicyScheme::Create(); }
    void GetClipartScheme(CReportClipartSchemePtr& scheme) override
    {
        scheme = CReportClipartScheme::Create();
        scheme->Add(CReportClipartTraits::Create("Infrared", "Infrared Image", "", qRgb(255, 204, 0),
                                                 qRgb(204, 102, 0), QSize(408, 240), 0, 31));
        scheme->Add(CReportClipartTraits::Create("ImageInfo", "Image Info", "", qRgb(0, 255, 153),
                                                 qRgb(0, 128, 128), QSize(186, 121), 0, 15));
    }
    void GetGlobalFieldScheme(CReportFieldSchemePtr& scheme) override
    {
        scheme = CReportFieldScheme::Create();
    }
    int GetNotationFieldScheme(const CString&, CReportFieldSchemePtr& scheme) override
    {
        scheme = CReportFieldScheme::Create();
        return 1;
    }
    bool SelectNotationFieldScheme(QWidget*, CReportFieldSchemePtr&) override { return false; }
    void StartFrameEditor(const CReportFrameRecord&, const IReportFrameEditorFeedbackPtr&,
                          IReportFrameEditorPtr&) override
    {}
    // Returns false and leaves the pointer as it was.
    bool GetFrameData(const CString&, IReportFrameDataPtr&) override { return false; }
};

} // namespace tessaro::test
