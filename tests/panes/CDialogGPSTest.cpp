// The GPS Data pane: the position of the current image, one refresh for a burst of pictures, Find
// Frame (the nearest frame to typed coordinates, the first of equal ones, the texts and icons of
// its answers) and the coordinates dialog that refuses texts it cannot read.
#include "PanesTestSupport.h"

#include "app/AppMessageTypes.h"
#include "panes/CDialogGPS.h"
#include "panes/CDialogGPSCoordinates.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/DistanceUnitConverter.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tessaro {
namespace {

// A frame of 4 x 3 pixels with a GPS position (or without).
CPreloadImagePtr GpsFrame(const char* name, std::optional<std::pair<double, double>> position)
{
    CThermoPtr thermo = CThermo::Create(4, 3);
    // With no position the thermogram gets no GPS frame at all, which the page shows as "No GPS
    // data."
    if (position) {
        CGPSFrame fix;
        fix.latitude = position->first;
        fix.longitude = position->second;
        fix.altitude = 545.44;
        thermo->SetGPSFrame(fix);
    }
    return test::InMemoryFrame(name, thermo);
}

using Positions = std::vector<std::optional<std::pair<double, double>>>;

std::unique_ptr<ThermoDoc> GpsSequence(const Positions& positions)
{
    CPreloadImageList frames;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Six names, so a test may pass at most six positions.
        static const char* const names[] = {"f0", "f1", "f2", "f3", "f4", "f5"};
        frames.push_back(GpsFrame(names[i], positions[i]));
    }
    return test::OpenFrames(frames, positions.size() > 1 ? WorkflowKindSequence : WorkflowKindSingleFrame);
}

QString Text(const CDialogGPS& page, const char* id)
{
    return page.findChild<QLabel*>(QString::fromLatin1(id))->text();
}

bool Enabled(const CDialogGPS& page, const char* id)
{
    return page.findChild<QPushButton*>(QString::fromLatin1(id))->isEnabled();
}

// The next message box: its text and icon, closed with OK.
class MessageAnswer : public test::NextModal<QMessageBox>
{
public:
    // The handler runs when a box opens, after construction, so it may fill members that are
    // initialised later than the base class. The object has to live until the box is closed.
    MessageAnswer()
        : test::NextModal<QMessageBox>([this](QMessageBox& box) {
              text = box.text();
              icon = box.icon();
              box.accept();
          })
    {}
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next coordinates dialog with the texts (OK), remembering what it showed first.
class CoordinatesAnswer : public test::NextModal<CDialogGPSCoordinates>
{
public:
    CoordinatesAnswer(const QString& latitude, const QString& longitude)
        : test::NextModal<CDialogGPSCoordinates>([this, latitude, longitude](CDialogGPSCoordinates& dialog) {
              // Read before the texts are replaced, so shown holds what the dialog offered by
              // itself.
              shown = {dialog.GetLatitudeEdit()->text(), dialog.GetLongitudeEdit()->text()};
              dialog.GetLatitudeEdit()->setText(latitude);
              dialog.GetLongitudeEdit()->setText(longitude);
              dialog.accept();
          })
    {}
    QStringList shown;
};

class CDialogGPSTest : public ::testing::Test
{
protected:
    // The expected texts are in metres and kilometres, so the unit is fixed here rather than left
    // as an earlier test set it.
    void SetUp() override { DistanceUnitConverter::SetDistanceUnit(DistanceUnitConverter::unitMetric); }
    void TearDown() override
    {
        if (m_document)
            test::CloseDocument(m_document);
    }
    void Open(const Positions& positions)
    {
        m_document = GpsSequence(positions);
        ASSERT_TRUE(m_document);
        // Calls the refresh handler directly instead of waiting for the timer, so the labels are
        // up to date when Open returns.
        m_page.OnRefreshTimer();
    }

    // Declared before the document, so the page is there when a document opens and is destroyed
    // after it.
    CDialogGPS m_page;
    std::unique_ptr<ThermoDoc> m_document;
};

TEST_F(CDialogGPSTest, ASingleImageWithoutGpsDataShowsNoDataWithBothButtonsDisabled)
{
    Open({std::nullopt});
    EXPECT_FALSE(IsGPSPageRelevant(m_document.get()));
    EXPECT_EQ(Text(m_page, "608"), QStringLiteral("No GPS data."));
    EXPECT_TRUE(Text(m_page, "609").isEmpty());
    EXPECT_TRUE(Text(m_page, "610").isEmpty());
    EXPECT_FALSE(Enabled(m_page, "620"));
    EXPECT_FALSE(Enabled(m_page, "686"));
}

// Degrees turn into minutes and seconds: 48.1173 leaves 0.1173 * 60 = 7.038 minutes and 0.038 * 60
// = 2.28 seconds; 11.5167 leaves 31.002 minutes and 0.12 seconds. The negative longitude becomes
// W.
TEST_F(CDialogGPSTest, TheImagesPositionShowsAfterOneRefreshForABurstOfPictures)
{
    Open({std::pair(48.1173, -11.5167), std::nullopt});
    EXPECT_TRUE(IsGPSPageRelevant(m_document.get()));
    EXPECT_EQ(Text(m_page, "608"), QStringLiteral("N 48° 07' 02.280\""));
    EXPECT_EQ(Text(m_page, "609"), QStringLiteral("W 11° 31' 00.120\""));
    EXPECT_EQ(Text(m_page, "610"), QStringLiteral("Height: 545.4 m"));
    EXPECT_TRUE(Enabled(m_page, "620"));
    EXPECT_TRUE(Enabled(m_page, "686"));

    // Pictures change: the page waits for its timer, then shows the last one.
    ASSERT_TRUE(m_document->SelectFrame(1));
    ASSERT_TRUE(m_document->SelectFrame(0));
    ASSERT_TRUE(m_document->SelectFrame(1));
    // Three selections leave one pending refresh, and the labels still show the first frame's
    // position until the timer handler runs.
    EXPECT_TRUE(m_page.IsRefreshPending());
    EXPECT_EQ(Text(m_page, "609"), QStringLiteral("W 11° 31' 00.120\""));
    m_page.OnRefreshTimer();
    EXPECT_FALSE(m_page.IsRefreshPending());
    EXPECT_EQ(Text(m_page, "608"), QStringLiteral("No GPS data."));
    EXPECT_FALSE(Enabled(m_page, "686"));
    // Button 620 stays enabled although the frame shown has no position; 686, which opens the map,
    // is disabled with it.
    EXPECT_TRUE(Enabled(m_page, "620"));

    // Content reset: at once, for no document.
    test::CloseDocument(m_document);
    // Checked without calling OnRefreshTimer: losing the document must not wait for the timer.
    EXPECT_EQ(m_page.GetDocument(), nullptr);
    EXPECT_FALSE(Enabled(m_page, "620"));
}

struct FindCase
{
    const char* name;
    Positions positions;
    const char* latitude;
    const char* longitude;
    int selected;
    const char* message;
    QMessageBox::Icon icon;
};

class CDialogGPSFindTest : public CDialogGPSTest, public ::testing::WithParamInterface<FindCase>
{};

TEST_P(CDialogGPSFindTest, FindFrameSelectsTheNearestFrameAndTellsItsDistance)
{
    const FindCase& c = GetParam();
    Open(c.positions);
    // Both answers are in place before OnFindFrame, because it opens the coordinates dialog and
    // then the message box inside the one call.
    CoordinatesAnswer coordinates(QString::fromUtf8(c.latitude), QString::fromUtf8(c.longitude));
    MessageAnswer message;
    m_page.OnFindFrame();
    ASSERT_TRUE(coordinates.seen);
    ASSERT_TRUE(message.seen);
    EXPECT_EQ(message.text, QString::fromUtf8(c.message));
    EXPECT_EQ(message.icon, c.icon);
    EXPECT_EQ(m_document->GetCurrentFrame(), c.selected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CDialogGPSFindTest,
    ::testing::Values(
        FindCase{"Nearest",
                 {std::pair(0.0, 0.0), std::pair(0.0, 1.0), std::pair(0.0, 2.0)},
                 "0",
                 "E 1 0 36",
                 1,
                 "Distance to the nearest frame is 1.112 km.",
                 QMessageBox::Information},
        // Frames 1 and 3 lie 111.2 km from the typed point: the earlier one is taken.
        FindCase{"TieTakesTheFirst",
                 {std::pair(0.0, 5.0), std::pair(0.0, 1.0), std::pair(0.0, 3.0), std::pair(0.0, -1.0)},
                 "N 0° 00' 00.000\"",
                 "0.0",
                 1,
                 "Distance to the nearest frame is 111.195 km.",
                 QMessageBox::Information},
        FindCase{
            "SomeFramesWithoutGpsData",
            {std::nullopt, std::pair(48.1374, 11.5765), std::nullopt, std::pair(52.52, 13.405)},
            "48.1374",
            "11.5755",
            1,
            "There are frames with no GPS data in the sequence.\n\nDistance to the nearest frame is 74.2 m.",
            QMessageBox::Warning},
        FindCase{"NoFrameWithGpsData",
                 {std::nullopt, std::nullopt},
                 "48",
                 "11",
                 0,
                 "There are no frames with GPS data in the sequence.",
                 QMessageBox::Warning}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST_F(CDialogGPSTest, FindFrameOffersTheLastCoordinatesAndKeepsThemOnCancel)
{
    Open({std::pair(10.0, 20.0), std::pair(-10.0, -20.0)});
    {
        // The block ends the first two answers before the next one is set up, so the second search
        // meets the cancelling handler alone.
        CoordinatesAnswer first(QStringLiteral("-10"), QStringLiteral("-20"));
        MessageAnswer message;
        m_page.OnFindFrame();
        EXPECT_EQ(first.shown, QStringList({QString(), QString()})) << "nothing entered yet";
    }
    EXPECT_EQ(m_document->GetCurrentFrame(), 1);
    // The page keeps the typed coordinates as signed numbers. The second dialog offers them
    // formatted, so the typed -10 comes back as S 10° 00' 00.000".
    EXPECT_EQ(m_page.GetSearchCoordinates(), CGPSCoordinates(-10.0, -20.0));
    test::NextModal<CDialogGPSCoordinates> cancel([](CDialogGPSCoordinates& dialog) {
        EXPECT_EQ(dialog.GetLatitudeEdit()->text(), QStringLiteral("S 10° 00' 00.000\""));
        EXPECT_EQ(dialog.GetLongitudeEdit()->text(), QStringLiteral("W 20° 00' 00.000\""));
        dialog.reject();
    });
    m_page.OnFindFrame();
    EXPECT_TRUE(cancel.seen);
    EXPECT_EQ(m_document->GetCurrentFrame(), 1);
}

TEST(CDialogGPSCoordinatesTest, WronglyFormattedCoordinatesKeepTheDialogOpen)
{
    CDialogGPSCoordinates dialog;
    dialog.SetCoordinates(CGPSCoordinates(1.0, 2.0));
    bool refused = false;
    bool stayedOpen = false;
    // Runs inside dialog.exec() below. The first accept() opens a message box in turn, so its
    // answer has to be waiting before the call.
    test::NextModal<CDialogGPSCoordinates> answer([&](CDialogGPSCoordinates& shown) {
        // A latitude ends at 90 degrees, so 91 is refused.
        shown.GetLatitudeEdit()->setText(QStringLiteral("N 91"));
        MessageAnswer message;
        shown.accept();
        refused = message.seen && message.text == QStringLiteral("Coordinates is wrong formatted.") &&
                  message.icon == QMessageBox::Warning;
        stayedOpen = shown.isVisible();
        // 1 degree 30 minutes south is -(1 + 30/60) = -1.5. The longitude is left alone and keeps
        // the 2.0 set before.
        shown.GetLatitudeEdit()->setText(QStringLiteral("S 1 30"));
        shown.accept();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialog.GetCoordinates(), CGPSCoordinates(-1.5, 2.0));
}

// Takes the addresses the desktop is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by name through the meta-object, so "Open" has to match the public slot
    // below and the class needs Q_OBJECT.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open"); }
    // The registration is process-wide and has to end with the catcher.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;
public Q_SLOTS:
    void Open(const QUrl& url) { opened.append(url); }
};

TEST_F(CDialogGPSTest, MapOpensTheTemplateAddressAtTheImagesPosition)
{
    // The address expected below belongs to an empty list of configuration files.
    AppConfig::SetFiles({});
    UrlCatcher catcher;
    Open({std::pair(-33.8688, 151.2093)});
    m_page.findChild<QPushButton*>(QStringLiteral("686"))->click();
    ASSERT_EQ(catcher.opened.size(), 1);
    // The position appears twice, as marker and as map centre, with six decimals and a minus sign
    // where the labels would show S.
    EXPECT_EQ(
        catcher.opened.front().toString(),
        QStringLiteral(
            "https://www.openstreetmap.org/?mlat=-33.868800&mlon=151.209300#map=16/-33.868800/151.209300"));
}

} // namespace
} // namespace tessaro

#include "CDialogGPSTest.moc"
