// The image's date and time where the program writes them: texts that put a time beside a date
// of their own (the printed page's footer, "%IMAGE_DATE% %IMAGE_TIME%", the report's date and
// time fields) carry the date once, the trend axis shows the clock time alone, and texts that
// stand alone (event log lines, recording names) keep their date.
#include "ReportFieldsTestSupport.h"

#include "app/OutputWindow.h"
#include "diagrams/CPeTrendTimeAxisMaker.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocPainter.h"
#include "document/ThermoPicture.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CNameBuilder.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "reports/CMsoTagReplacer.h"
#include "reports/ImageFields.h"
#include "tests/common/TestImages.h"
#include "tests/document/PrintedPageSupport.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace tessaro {
namespace {

const QDateTime kTaken(QDate(2024, 5, 14), QTime(10, 0, 0), Qt::UTC);

class DateTimeTextsTest : public ::testing::Test
{
protected:
    DateTimeTextsTest()
    {
        CThermoPtr image = test::TemperatureImage(8, 6, test::Constant(25.0));
        image->SetFileName("roof.irt");
        image->SetUTCDateTime(kTaken);
        m_document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(image)), 1);
    }

    // The footer line of the printed page.
    QString Footer()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("page.pdf"));
        {
            QPdfWriter writer(pdf);
            QPainter painter(&writer);
            EXPECT_TRUE(ThermoDocPainter(m_document)
                            .PrintPage(painter, QRect(QPoint(0, 0), QSize(writer.width(), writer.height()))));
        }
        QStringList lines = test::PdfText(pdf).split('\n');
        lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
        return lines.isEmpty() ? QString() : lines.last().trimmed();
    }

    QString Tag(const char* tag)
    {
        return CMsoTagReplacer::Instance().Replace(&m_document, QString::fromLatin1(tag));
    }

    QString Field(const CReportFieldValueCollection& values, const char* key)
    {
        const std::vector<test::KeyedValue> found = test::ValuesOf(values, key);
        return found.empty() ? QString() : found.front().value.toQString();
    }

    ThermoDoc m_document;
    QTemporaryDir m_dir;
};

TEST_F(DateTimeTextsTest, ADateBesideATimeIsWrittenOnceAndStandAloneTimesKeepTheirDate)
{
    const QDateTime local = kTaken.toLocalTime();
    const CDateTime taken = CDateTime::FromQDateTime(local);
    const QString date = taken.GetDateString(-1).toQString();
    const QString time = local.time().toString(QStringLiteral("HH:mm:ss"));

    ImageFields image;
    image.Build(0xFFFFFFFFu);
    CReportFieldValueCollection values;
    image.Compile(0, m_document.GetPicture(), nullptr, values);

    // The trend axis shows the times of a sequence's frames.
    ThermoDoc sequence;
    CThermoPtr frame = test::TemperatureImage(8, 6, test::Constant(25.0));
    frame->SetUTCDateTime(kTaken);
    ASSERT_TRUE(sequence.GetImageSequence().AppendImages({test::InMemoryFrame("roof.irt", frame)},
                                                         WorkflowKindSequence));

    CNameBuilder names;
    struct Case
    {
        const char* where;
        QString text;
        int dates;  // how often the date is in the text
        bool timed; // whether the time with seconds is in it
    };
    const Case cases[] = {
        {"printed page footer", Footer(), 1, true},
        {"%IMAGE_DATE% %IMAGE_TIME%", Tag("%IMAGE_DATE%") + ' ' + Tag("%IMAGE_TIME%"), 1, true},
        {"%IMAGE_TIME%", Tag("%IMAGE_TIME%"), 0, true},
        {"IMG_DATE IMG_TIME", Field(values, "IMG_DATE") + ' ' + Field(values, "IMG_TIME"), 1, true},
        {"trend time axis",
         CPeTrendTimeAxisMakerAbsolute().FormatX(0, sequence.GetImageSequence()).toQString(), 0, true},
        {"event log line",
         OutputWindow::FormatLine(CString("camera lost"), taken, taken + CDateTimeSpan(1.0 / 24.0)), 2, true},
        {"recording name", names.MakeSampleName(CString("rec_<date>_<time>"), taken).toQString(), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.text.count(date), c.dates) << qPrintable(c.text);
        EXPECT_EQ(c.text.contains(time), c.timed) << qPrintable(c.text);
    }
    EXPECT_EQ(Field(values, "IMG_TIME"), time);
}

} // namespace
} // namespace tessaro
