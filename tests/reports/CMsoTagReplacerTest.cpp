// The %TAG% values other programs ask for over D-Bus: image values, named spots, lines and areas,
// the note; everything else comes back unchanged.
#include "MsoTagFixture.h"
#include "ReportFieldsTestSupport.h"

#include "analysis/AnalysisObjects.h"
#include "app/CCoFrameWorkImpl.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "reports/CMsoTagReplacer.h"
#include "tests/common/TestData.h"
#include "tests/common/TestImages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <clocale>

namespace tessaro {
namespace {

using test::FakeObject;

// The kinds given to Add. The replacer tells spots, lines and areas apart by them, so the label of
// a line never answers for a spot.
constexpr int kTagSpot = 1;
constexpr int kTagLine = 3;
constexpr int kTagArea = 8;

// Fixed in UTC, while the expected texts are made from its local time, so the tests hold in every
// time zone.
const QDateTime kTagTaken(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC);

// A text sent to the replacer and its expected answer. Equal members mean that the text must come
// back unchanged.
struct TagCase
{
    const char* text;
    const char* expected;
};

// Each test gets a document with a small image made in memory, with known name, note, time and
// emissivity, and adds the objects it needs. Expected values can thus be written out in full.
class MsoTagReplacerTest : public ::testing::Test
{
protected:
    MsoTagReplacerTest()
    {
        CThermoPtr image = test::TemperatureImage(8, 6, test::Constant(25.0));
        image->SetFileName("roof_east.irt");
        image->SetMessageText("north wall");
        image->SetUTCDateTime(kTagTaken);
        // This is a copy, so the change takes effect only when the set is written back. The other
        // parameters keep their values.
        CCorrectParameterSet parameters = image->GetCorrectParameterSet();
        parameters.SetEmissivity(0.93);
        image->SetCorrectParameterSet(parameters);
        m_document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(image)), 1);
        m_owner = GetDocumentObjectOwner(m_document);
    }

    // The label is what a tag uses as caption. For a spot the three values are equal: 31.0 for
    // each makes %SPOT VALUE% answer "31.0 °C". The document owns the object.
    FakeObject* Add(int kind, int index, const char* label, double minimum, double maximum, double average)
    {
        auto object = std::make_unique<FakeObject>(m_owner, kind, index, label, maximum);
        object->SetMinMaxAvg(minimum, maximum, average);
        FakeObject* raw = object.get();
        m_document.GetAnalysisObjects().Add(std::move(object));
        return raw;
    }

    QString Replace(const char* text) { return CMsoTagReplacer::Instance().Replace(&m_document, text); }

    // Uses EXPECT, so that one wrong tag does not hide the ones after it, and names the tag that
    // failed.
    void ExpectTable(const std::vector<TagCase>& cases)
    {
        for (const TagCase& c : cases)
            EXPECT_EQ(Replace(c.text).toStdString(), c.expected) << c.text;
    }

    // Declared before m_document, so the unit is set before the document is built and lasts until
    // the document is gone.
    test::DisplayUnitScope m_celsius{TemperatureUnit::Celsius};
    ThermoDoc m_document;
    AnaObjectOwner* m_owner = nullptr;
};

TEST_F(MsoTagReplacerTest, TextsThatAreNoKnownTagComeBackUnchanged)
{
    // A spot and a line exist, so those tags are refused for their wording and not for want of an
    // object. The area is left out on purpose for %AREA MAX%.
    Add(kTagSpot, 0, "Sp1", 30.0, 30.0, 30.0);
    Add(kTagLine, 0, "Li1", 21.0, 29.0, 24.0);
    ExpectTable({
        {"", ""},
        {"%", "%"},
        {"%%", "%%"},
        {"% %", "% %"},
        {"IMAGE_DATE", "IMAGE_DATE"},
        {"%IMAGE_DATE", "%IMAGE_DATE"},
        {"IMAGE_DATE%", "IMAGE_DATE%"},
        {"%IMAGE_DAT%", "%IMAGE_DAT%"},
        {"%IMAGE_SENSITIVITY%", "%IMAGE_SENSITIVITY%"},
        {"%LINE NOTE Li1%", "%LINE NOTE Li1%"},
        {"%SPOT Sp1 VALUE%", "%SPOT Sp1 VALUE%"},
        {"%AREA MAX%", "%AREA MAX%"}, // no area at all
        {"%SPOTS VALUE%", "%SPOTS VALUE%"},
        {"%NOTE X%", "%NOTE X%"},
    });
}

TEST_F(MsoTagReplacerTest, ImageTagsAreTrimmedAndCaseInsensitive)
{
    const CDateTime taken = CDateTime::FromQDateTime(kTagTaken.toLocalTime());
    // Kept in variables because the table below holds only pointers into these strings.
    const std::string date = taken.GetDateString(-1).GetString();
    const std::string time = taken.GetTimeString(true).GetString();
    ExpectTable({
        {"% image_date %", date.c_str()},
        {"%IMAGE_DATE%", date.c_str()},
        {"%\tImage_Time%", time.c_str()},
        {"%IMAGE_FILENAME%", "roof_east.irt"},
        {"%image_message%", "north wall"},
        {"%IMAGE_EMIS%", "0.93"},
        {"%U%", "°C"},
        {"%NOTE%", ""},
        {"% note %", ""},
    });
    for (const char* tag : {"%IMAGE_AMBIENT%", "%IMAGE_SCALEMIN%", "%IMAGE_SCALEMAX%"}) {
        bool number = false;
        Replace(tag).toDouble(&number);
        EXPECT_TRUE(number) << tag << " gives " << Replace(tag).toStdString();
    }
}

TEST_F(MsoTagReplacerTest, NumbersUseADecimalPointWhateverTheUsersLocale)
{
    Add(kTagArea, 0, "Ar1", 20.25, 30.5, 25.75);
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the text behind the returned pointer, so it is copied
    // before the locale changes.
    const std::string restore = saved ? saved : "C";
    // A failed call leaves the locale as it was, so skipping the test needs no restoring.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale on this machine";
    // Both answers are taken first and compared after the locale is restored, so that a failing
    // check is reported under the usual one.
    const QString emissivity = Replace("%IMAGE_EMIS%");
    const QString maximum = Replace("%AREA MAX Ar1%");
    std::setlocale(LC_NUMERIC, restore.c_str());
    EXPECT_EQ(emissivity.toStdString(), "0.93");
    EXPECT_EQ(maximum.toStdString(), "30.5 °C");
}

TEST_F(MsoTagReplacerTest, OneSpotAnswersForAnyCaption)
{
    Add(kTagSpot, 0, "Sp1", 31.0, 31.0, 31.0);
    // With a single spot the caption does not matter, so even "Xy" gets its value. Underscores
    // work like spaces. AVG is no value of a spot, so that tag stays as it is.
    ExpectTable({
        {"%SPOT VALUE%", "31.0 °C"},
        {"%SPOT VALUE Sp1%", "31.0 °C"},
        {"%spot_value_sp1%", "31.0 °C"},
        {"%SPOT VALUE Xy%", "31.0 °C"},
        {"%SPOT EMIS%", "0.93"},
        {"%SPOT AVG%", "%SPOT AVG%"},
    });
}

TEST_F(MsoTagReplacerTest, SeveralSpotsNeedAMatchingCaptionOrNone)
{
    Add(kTagSpot, 0, "Sp1", 31.0, 31.0, 31.0);
    Add(kTagSpot, 1, "Sp2", 42.0, 42.0, 42.0);
    Add(kTagLine, 0, "Sp3", 50.0, 50.0, 50.0); // a line's label does not name a spot
    // Without a caption the first spot answers, here 31.0. With two spots an unmatched caption is
    // no longer accepted, and brackets around the words are ignored.
    ExpectTable({
        {"%SPOT VALUE%", "31.0 °C"},
        {"%SPOT VALUE sp2%", "42.0 °C"},
        {"%SPOT (VALUE) [Sp2]%", "42.0 °C"},
        {"%SPOT VALUE Xy%", "%SPOT VALUE Xy%"},
        {"%SPOT VALUE Sp3%", "%SPOT VALUE Sp3%"},
    });
}

TEST_F(MsoTagReplacerTest, LineAndAreaStatistics)
{
    Add(kTagLine, 0, "Li1", 21.0, 29.0, 24.5);
    Add(kTagLine, 1, "Li2", 10.0, 12.0, 11.0);
    Add(kTagArea, 0, "Ar1", 15.0, 35.0, 22.5);
    // Two lines but one area: %LINE MAX Ar1% is refused because the caption fits neither line,
    // while "whatever" is accepted for the only area. AVR and AVG mean the same; MEAN is unknown.
    ExpectTable({
        {"%LINE MIN Li1%", "21.0 °C"},
        {"%LINE MAX Li1%", "29.0 °C"},
        {"%LINE AVG Li1%", "24.5 °C"},
        {"%LINE AVR Li1%", "24.5 °C"},
        {"%line_avr_li2%", "11.0 °C"},
        {"%LINE EMIS Li2%", "0.93"},
        {"%LINE MAX%", "29.0 °C"},
        {"%LINE MAX Ar1%", "%LINE MAX Ar1%"},
        {"%AREA_AVG_whatever%", "22.5 °C"},
        {"%AREA MIN%", "15.0 °C"},
        {"%AREA MEAN Ar1%", "%AREA MEAN Ar1%"},
    });
}

TEST(MsoTagReplacer, WithoutImageEveryTextComesBackUnchanged)
{
    const CMsoTagReplacer& replacer = CMsoTagReplacer::Instance();
    for (const char* text : {"%IMAGE_DATE%", "%U%", "%NOTE%", "%SPOT VALUE%", "%", "plain"})
        EXPECT_EQ(replacer.Replace(nullptr, text).toStdString(), text);
}

TEST(MsoTagReplacer, FrameWorkReplaceTagAnswersThroughTheInstalledReplacer)
{
    InstallOfficeTagReplacer();
    CCoFrameWorkImpl frameWork;
    // Whatever the current document, a text that is no known tag comes back as it was sent.
    EXPECT_EQ(frameWork.ReplaceTag("%NO_SUCH_TAG%").toStdString(), "%NO_SUCH_TAG%");
    // The replacer is set for the whole process, so it is taken out again for the tests that
    // follow.
    CCoFrameWorkImpl::SetTagReplacer({});
}

TEST(MsoTagReplacer, FuzzCorpusGivesAnswersAndKeepsWhatIsNoPlaceholder)
{
    test::MsoTagFixture fixture;
    const QDir corpus(test::SourcePath(QStringLiteral("tests/reports/mso_tag_corpus")));
    // Counted because a missing corpus folder gives an empty list, and the loop would then pass
    // without testing anything.
    int files = 0;
    for (const QString& name : corpus.entryList(QDir::Files, QDir::Name)) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        fixture.ReplaceOrKeep(file.readAll());
        ++files;
    }
    EXPECT_GE(files, 10);
    // The fixture's objects are real: their labels name them, and the only line answers any caption.
    EXPECT_NE(fixture.ReplaceOrKeep("%SPOT VALUE 2%"), fixture.ReplaceOrKeep("%SPOT VALUE 1%"));
    // The corpus fixture has one line, so a caption that fits nothing gets the same average as the
    // line's own label.
    EXPECT_EQ(fixture.ReplaceOrKeep("%LINE_AVR_1%"), fixture.ReplaceOrKeep("%LINE AVG nothing%"));
    EXPECT_EQ(fixture.ReplaceOrKeep("%LINE NOTE 1%"), "%LINE NOTE 1%");
}

} // namespace
} // namespace tessaro
