// The application settings sheet: which pages the mask gives, the General page's storing and its
// single restart question (also when the chosen language cannot be used), the Temperature Scale
// page's checks of the custom range, the Reports page's format and resolution, the Others page's
// GPS settings, and the Language and Settings commands.
#include "app/ApplicationSettingsDialog.h"
#include "app/AppCommandTarget.h"
#include "app/AppSettingsGeneralPage.h"
#include "app/AppSettingsOthersPage.h"
#include "app/AppSettingsReportingPage.h"
#include "app/AppSettingsScalePage.h"
#include "app/CommandIds.h"
#include "app/GPSTracker.h"
#include "app/MainFrameAutomation.h"
#include "app/ReportSettings.h"
#include "app/ScaleDefaults.h"

#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CLanguageManager.h"
#include "platform/dravune/CModuleReloader.h"
#include "platform/dravune/CTranslatorCSV.h"
#include "platform/dravune/DistanceUnitConverter.h"
#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CmdUI.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/ostrel/PaletteComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace tessaro {
namespace {

// Answers every message box shown while it lives with OK, keeping their texts.
class MessageBoxAnswerer
{
public:
    // Polls every 10 ms. A box shown modally blocks its caller but runs an event loop that still
    // delivers timer events, so the answerer must be created before the call that opens the box.
    // Destroying it destroys the timer, which ends the polling.
    MessageBoxAnswerer()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Looked for among the windows, not as the active modal one: a window another test
            // left open must not hide the box.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    // The text is taken before the box is closed. Closing hides it, so the
                    // visibility test skips it on the next tick and each showing is recorded once.
                    texts.push_back(box->text());
                    box->done(QMessageBox::Ok);
                }
        });
        m_timer.start();
    }
    std::vector<QString> texts;

private:
    QTimer m_timer;
};

// Finds a control by its object name, which is the numeric id written in decimal. ASSERT_NE cannot
// be used in a function that returns a value, so a missing id is recorded as a failure and null is
// returned.
template <class T>
T* Control(QWidget& page, int id)
{
    T* control = page.findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Gives each test an empty temporary folder that serves as both the settings file's place and the
// share folder, and resets the process-wide settings around it. Restart questions are counted in
// the fixture instead of being shown.
class SettingsSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Comes before the resets below, so that whatever they or the pages load again is read
        // from the new, empty settings file and not from the one used before.
        WinAppRegistry::SetProfilePath(m_dir.path() + "/Calvetro.ini");
        m_savedShareFolder = qgetenv("CALVETRO_SHARE_DIR");
        qputenv("CALVETRO_SHARE_DIR", m_dir.path().toUtf8());
        QDir(m_dir.path()).mkpath("Languages");
        ScaleDefaults::ResetGlobal();
        ReportSettings::ResetCache();
        DistanceUnitConverter::Reload();
        // The date format is process-wide. Fixing it here gives every test the same starting
        // value, which the test of the unchanged General page relies on.
        CDateTime::SetDateFormat(CDateTime::formatYearMonthDay);
        SettingsProblemLog::Reset();
        // Replaces the restart question: each one raises the counter and gets false as its answer,
        // so a test can check how often the user would have been asked.
        m_reloader.SetQuestionForTesting([this](const CString&) {
            ++questions;
            return false;
        });
    }
    void TearDown() override
    {
        CTranslatorCSV::Instance().Clear();
        ScaleDefaults::ResetGlobal();
        ReportSettings::ResetCache();
        DistanceUnitConverter::Reload();
        // The tracker is switched off before the port source and the opening of ports are put back
        // to normal, so it is not left enabled at the moment real ports may be opened again.
        GPSTracker::Instance().SetSettings(false, CString());
        GPSTracker::SetPortSourceForTesting({});
        GPSTracker::SetOpenPortsForTesting(true);
        qputenv("CALVETRO_SHARE_DIR", m_savedShareFolder);
        // Done last, so that any settings the calls above read or write are still those of the
        // temporary file.
        WinAppRegistry::SetProfilePath(QString());
    }
    QByteArray m_savedShareFolder; // the test main's: the build folder's share/calvetro
    // Writes a translation table named after the language code into the share folder set in SetUp.
    // The file is closed when the function returns, so its content is complete for a sheet built
    // afterwards. A failed ASSERT_TRUE leaves only this helper, not the calling test.
    void AddLanguage(const QString& code, const QByteArray& table)
    {
        QFile file(m_dir.path() + "/Languages/" + code + ".csv");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table);
    }
    // Bits of the mask: 1 General, 2 Reports, 4 Temperature Scale, 8 Others. The sheet gets a
    // plain pointer to the fixture's reloader, so it must not be used beyond the test; all sheets
    // of one test share the same question counter.
    std::unique_ptr<ApplicationSettingsDialog> MakeSheet(unsigned mask)
    {
        auto sheet = std::make_unique<ApplicationSettingsDialog>(nullptr, mask);
        sheet->SetModuleReloader(&m_reloader);
        return sheet;
    }
    // Shows the page (its controls are built then) and answers it.
    template <class Page>
    Page& Show(ApplicationSettingsDialog& sheet, Page* page)
    {
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(sheet.SetActivePage(sheet.GetPageIndex(page)));
        return *page;
    }
    static QStringList TabTexts(const ApplicationSettingsDialog& sheet)
    {
        QStringList texts;
        // Without a tab widget the loop ends at once and the list stays empty, so a comparison
        // with the expected tabs fails instead of crashing.
        const auto* tabs = sheet.findChild<QTabWidget*>();
        for (int i = 0; tabs && i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    }

    int questions = 0;

private:
    // Deleted with its contents when the fixture is destroyed, which is after TearDown has pointed
    // the settings and the share folder elsewhere.
    QTemporaryDir m_dir;
    CModuleReloader m_reloader;
};

TEST_F(SettingsSheetTest, ThePageMaskChoosesThePagesInTheirOrder)
{
    struct Case
    {
        unsigned mask;
        QStringList tabs;
    };
    // The tab order is not the bit order: Reports has bit 2 but stands after Temperature Scale
    // with bit 4, as the case 15 shows. Mask 5 is 1 + 4 and mask 12 is 4 + 8.
    const Case cases[] = {
        {15, {"General", "Temperature Scale", "Reports", "Others"}},
        {2, {"Reports"}},
        {5, {"General", "Temperature Scale"}},
        {12, {"Temperature Scale", "Others"}},
    };
    for (const Case& c : cases) {
        const auto sheet = MakeSheet(c.mask);
        EXPECT_EQ(TabTexts(*sheet), c.tabs) << c.mask;
        // A page left out of the mask has a null getter, so code that uses a page must check for
        // it or know the mask.
        EXPECT_EQ(sheet->GetGeneralPage() != nullptr, (c.mask & 1) != 0);
        EXPECT_EQ(sheet->GetReportingPage() != nullptr, (c.mask & 2) != 0);
        EXPECT_EQ(sheet->GetScalePage() != nullptr, (c.mask & 4) != 0);
        EXPECT_EQ(sheet->GetOthersPage() != nullptr, (c.mask & 8) != 0);
    }
}

TEST_F(SettingsSheetTest, PagesNeverShownStoreNothing)
{
    const auto sheet = MakeSheet(ApplicationSettingsDialog::pageAll);
    ASSERT_TRUE(sheet->PressButton(PropertySheet::Button::OK));
    const WinAppRegistry report(ReportSettings::Section);
    const WinAppRegistry scale(ScaleDefaults::Section);
    // HasValue is asked instead of reading the value, because a default handed back for a missing
    // key could look like a stored one.
    EXPECT_FALSE(report.HasValue(ReportSettings::KeyFormat));
    EXPECT_FALSE(scale.HasValue(ScaleDefaults::KeyRange));
    EXPECT_EQ(questions, 0) << "the General page was shown and accepted unchanged";
}

TEST_F(SettingsSheetTest, ChangingTheDateFormatStoresItAndAsksOnce)
{
    const auto sheet = MakeSheet(ApplicationSettingsDialog::pageAll);
    auto& page = Show(*sheet, sheet->GetGeneralPage());
    QComboBox* formats = page.GetDateFormatList();
    // The entry is looked up by its data and not by position, so the test does not depend on the
    // order of the list.
    formats->setCurrentIndex(formats->findData(int(CDateTime::formatDayMonthYear)));
    ASSERT_TRUE(sheet->PressButton(PropertySheet::Button::OK));
    EXPECT_EQ(CDateTime::GetDateFormat(), int(CDateTime::formatDayMonthYear));
    // The default of -1 differs from the expected format, so a key that was never written fails
    // the check.
    EXPECT_EQ(WinAppRegistry("CONFIG").GetInt("DateFormat", -1), int(CDateTime::formatDayMonthYear));
    EXPECT_EQ(questions, 1);
}

TEST_F(SettingsSheetTest, ChangingLanguageAndUnitAsksOnceAndStoresBothForTheNextStart)
{
    // The table must be in place before the sheet is built and its General page shown, because the
    // list offers a language only when its file exists. The file de.csv appears there as Deutsch.
    AddLanguage("de", "Key,Text\nS0159,Speicher\n");
    const auto sheet = MakeSheet(ApplicationSettingsDialog::pageAll);
    auto& page = Show(*sheet, sheet->GetGeneralPage());
    const auto german = page.GetLanguageList()->findItems("Deutsch", Qt::MatchExactly);
    ASSERT_EQ(german.size(), 1);
    page.GetLanguageList()->setCurrentItem(german[0]);
    page.GetUnitList()->setCurrentIndex(page.GetUnitList()->findData(int(TemperatureUnit::Kelvin)));
    // Apply already accepts both changes, and OK then accepts the page a second time. The count of
    // one therefore covers two changes as well as two buttons.
    ASSERT_TRUE(sheet->PressButton(PropertySheet::Button::Apply));
    ASSERT_TRUE(sheet->PressButton(PropertySheet::Button::OK));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(CLanguageManagerSettings::instance().Load(), CString("Deutsch"));
    // A fresh object loads what was stored, as the next start would. The shared instance is
    // checked separately because it must keep its old unit while the program runs.
    TempUnitConv next;
    next.LoadSettings();
    EXPECT_EQ(next.GetUnit(), TemperatureUnit::Kelvin);
    EXPECT_EQ(TempUnitConv::Instance().GetUnit(), TemperatureUnit::Celsius) << "until the restart";
}

TEST_F(SettingsSheetTest, AcceptingTheGeneralPageUnchangedStoresTheSameValuesAndAsksNothing)
{
    const auto sheet = MakeSheet(ApplicationSettingsDialog::pageGeneral);
    ASSERT_TRUE(sheet->PressButton(PropertySheet::Button::OK));
    EXPECT_EQ(questions, 0);
    const WinAppRegistry config("CONFIG");
    EXPECT_EQ(config.GetInt("DateFormat", -1), int(CDateTime::formatYearMonthDay));
    EXPECT_EQ(config.GetInt("DistanceUnit", -1), int(DistanceUnitConverter::unitMetric));
    // The language is the exception among the values written: with none chosen its key stays
    // absent, while date format and distance unit are stored even when unchanged.
    EXPECT_FALSE(config.HasValue(CLanguageManagerSettings::KeyLanguage));
}

TEST_F(SettingsSheetTest, ALanguageThatCannotBeUsedKeepsTheOtherChangesAndSaysWhy)
{
    AddLanguage("fr", "Key,Text\nS0159,\"M\xc3\xa9moire\n"); // the quote is never closed
    const auto sheet = MakeSheet(ApplicationSettingsDialog::pageAll);
    auto& page = Show(*sheet, sheet->GetGeneralPage());
    // The literal is split because a hex escape takes in all hex digits that follow it, and the
    // first letter of "ais" is one; unsplit, it would become part of the escape.
    const auto french = page.GetLanguageList()->findItems(QString::fromUtf8("Fran\xc3\xa7"
                                                                            "ais"),
                                                          Qt::MatchExactly);
    ASSERT_EQ(french.size(), 1);
    page.GetLanguageList()->setCurrentItem(french[0]);
    page.GetDateFormatList()->setCurrentIndex(
        page.GetDateFormatList()->findData(int(CDateTime::formatMonthDayYear)));
    page.GetDistanceUnitList()->setCurrentIndex(1);
    page.GetPrecision()->setValue(2);

    // Must live before OK is pressed, since the box opens inside that call and would otherwise
    // wait there for an answer.
    MessageBoxAnswerer answerer;
    ASSERT_TRUE(sheet->PressButton(PropertySheet::Button::OK));
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_TRUE(answerer.texts[0].contains("cannot be used")) << answerer.texts[0].toStdString();
    EXPECT_TRUE(answerer.texts[0].contains("not closed")) << answerer.texts[0].toStdString();
    EXPECT_TRUE(CLanguageManagerSettings::instance().Load().IsEmpty()) << "the language is not taken";
    EXPECT_EQ(CDateTime::GetDateFormat(), int(CDateTime::formatMonthDayYear));
    EXPECT_EQ(DistanceUnitConverter::GetDistanceUnit(), int(DistanceUnitConverter::unitImperial));
    TempUnitConv next;
    next.LoadSettings();
    EXPECT_EQ(next.GetPrecision(), 2);
    // The rejected language does not suppress the question. The date format changed as well, and
    // that change alone is enough to ask once.
    EXPECT_EQ(questions, 1);
}

// One attempt to apply a custom range: the texts typed, the range type chosen and the outcome. The
// message is compared only for rejected cases and the stored limits only for accepted ones, so the
// other fields hold an empty text or zeros.
struct RangeCase
{
    const char* name;
    const char* minimum;
    const char* maximum;
    int rangeButton;
    bool accepted;
    const char* message;
    double storedMin;
    double storedMax;
};

TEST_F(SettingsSheetTest, TheCustomRangeIsCheckedWhateverRangeTypeIsChosen)
{
    // Swapped limits are put in order: 20 and 10 are stored as 10 and 20. The span must be at
    // least one degree, so 0.5 is refused and exactly 1 passes. The last two cases choose a preset
    // or automatic range and are still refused for their limit texts.
    const RangeCase cases[] = {
        {"Swapped", "20", "10", AppSettingsScalePage::IDC_RANGE_CUSTOM, true, "", 10, 20},
        {"TooNarrow", "20", "20.5", AppSettingsScalePage::IDC_RANGE_CUSTOM, false,
         "The upper limit should be greater than the lower limit.", 0, 0},
        {"OneDegree", "20", "21", AppSettingsScalePage::IDC_RANGE_CUSTOM, true, "", 20, 21},
        {"LetterWithPreset", "2x", "30", AppSettingsScalePage::IDC_RANGE_PRESET, false,
         "Please, enter a correct temperature value.", 0, 0},
        {"BrokenMaximum", "1", "", AppSettingsScalePage::IDC_RANGE_AUTO, false,
         "Please, enter a correct temperature value.", 0, 0},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one settings file. Without this, the limit stored by the accepted first
        // case would still be there when the refused second case checks that nothing was written.
        WinAppRegistry(ScaleDefaults::Section).DeleteValue(ScaleDefaults::KeyCustomMin);
        const auto sheet = MakeSheet(ApplicationSettingsDialog::pageScale);
        auto& page = Show(*sheet, sheet->GetScalePage());
        Control<QRadioButton>(page, c.rangeButton)->click();
        Control<QLineEdit>(page, AppSettingsScalePage::IDC_CUSTOM_MIN)->setText(c.minimum);
        Control<QLineEdit>(page, AppSettingsScalePage::IDC_CUSTOM_MAX)->setText(c.maximum);
        // QLineEdit::setText does not emit textEdited, so the page is marked as changed by hand
        // and Apply does not depend on which signal the page listens to.
        page.SetModified(true);
        MessageBoxAnswerer answerer;
        EXPECT_EQ(sheet->PressButton(PropertySheet::Button::Apply), c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(answerer.texts.size(), 1u);
            EXPECT_EQ(answerer.texts[0], QString(c.message));
            EXPECT_FALSE(WinAppRegistry(ScaleDefaults::Section).HasValue(ScaleDefaults::KeyCustomMin));
            continue;
        }
        // Drops the defaults held in memory, so that the limits compared below come from the
        // settings file and not from what Apply left behind.
        ScaleDefaults::ResetGlobal();
        ScaleDefaults stored;
        stored.LoadCurrent();
        EXPECT_DOUBLE_EQ(stored.customMin, c.storedMin);
        EXPECT_DOUBLE_EQ(stored.customMax, c.storedMax);
    }
}

TEST_F(SettingsSheetTest, TheScalePageStoresThePaletteRangeAndRememberFlags)
{
    const auto sheet = MakeSheet(ApplicationSettingsDialog::pageScale);
    auto& page = Show(*sheet, sheet->GetScalePage());
    auto* palettes = Control<PaletteComboBox>(page, AppSettingsScalePage::IDC_PALETTE);
    ASSERT_TRUE(palettes->SelectPalette(CString("Rainbow")));
    Control<QCheckBox>(page, AppSettingsScalePage::IDC_16_COLORS)->setChecked(true);
    Control<QRadioButton>(page, AppSettingsScalePage::IDC_RANGE_CUSTOM)->click();
    Control<QCheckBox>(page, AppSettingsScalePage::IDC_KEEP_RANGE)->setChecked(true);
    Control<QCheckBox>(page, AppSettingsScalePage::IDC_KEEP_PALETTE)->setChecked(false);
    ASSERT_TRUE(sheet->PressButton(PropertySheet::Button::OK));

    // Checked before the reset on purpose: accepting the page must change the defaults in memory
    // at once. After the reset the same palette has to come back from the settings file.
    EXPECT_EQ(ScaleDefaults::Global().definition.GetPaletteName(), CString("Rainbow"))
        << "new images take it";
    ScaleDefaults::ResetGlobal(); // the next start
    ScaleDefaults stored;
    stored.LoadCurrent();
    EXPECT_EQ(stored.definition.GetPaletteName(), CString("Rainbow"));
    EXPECT_EQ(stored.definition.GetColorSteps(), 16);
    // Range type 3 is the stored number for the custom range button clicked above.
    EXPECT_EQ(stored.rangeType, 3);
    EXPECT_TRUE(ScaleDefaults::IsRememberLastRange());
    EXPECT_FALSE(ScaleDefaults::IsRememberLastPalette());
}

TEST_F(SettingsSheetTest, UncheckingSixteenColoursStoresTheDefaultSteps)
{
    // Stored before the sheet is built, so that the page finds 16 steps and starts with the box
    // checked; otherwise unchecking it would change nothing.
    WinAppRegistry(ScaleDefaults::Section).SetInt(ScaleDefaults::KeyPaletteSteps, 16);
    const auto sheet = MakeSheet(ApplicationSettingsDialog::pageScale);
    auto& page = Show(*sheet, sheet->GetScalePage());
    auto* sixteen = Control<QCheckBox>(page, AppSettingsScalePage::IDC_16_COLORS);
    EXPECT_TRUE(sixteen->isChecked());
    sixteen->setChecked(false);
    ASSERT_TRUE(sheet->PressButton(PropertySheet::Button::OK));
    // The expected number is taken from a default-constructed palette definition, so the test
    // follows that default if it changes. The -1 makes a missing key fail.
    EXPECT_EQ(WinAppRegistry(ScaleDefaults::Section).GetInt(ScaleDefaults::KeyPaletteSteps, -1),
              NorvalyPaletteDefinition().GetColorSteps());
}

TEST_F(SettingsSheetTest, TheStoredContrastMethodIsShownAndKept)
{
    WinAppRegistry(ScaleDefaults::Section)
        .SetString(ScaleDefaults::KeyContrastEnhMethod, CString("Histogram"));
    const auto sheet = MakeSheet(ApplicationSettingsDialog::pageScale);
    auto& page = Show(*sheet, sheet->GetScalePage());
    // The id of a method's button is IDC_CONTRAST_FIRST plus the number of the method. Histogram
    // is 1; number 3 gets no button, so ids in this range may have gaps.
    auto* histogram = Control<QRadioButton>(page, AppSettingsScalePage::IDC_CONTRAST_FIRST + 1);
    EXPECT_TRUE(histogram->isChecked());
    // The button is checked but disabled, so the user cannot pick the method here. The page has to
    // show the stored one and write the same one back on OK.
    EXPECT_FALSE(histogram->isEnabled());
    EXPECT_EQ(page.findChild<QRadioButton*>(QString::number(AppSettingsScalePage::IDC_CONTRAST_FIRST + 3)),
              nullptr)
        << "a method with a parameter has no button";
    ASSERT_TRUE(sheet->PressButton(PropertySheet::Button::OK));
    EXPECT_EQ(WinAppRegistry(ScaleDefaults::Section).GetString(ScaleDefaults::KeyContrastEnhMethod),
              CString("Histogram"));
}

TEST_F(SettingsSheetTest, TheReportsPageShowsAndStoresFormatAndResolution)
{
    struct Case
    {
        int storedFormat;
        int storedDpi;
        bool screen;
        bool print;
        int selectedData;
        int savedFormat;
    };
    // Format 2 is shown as screen optimized and saved back as 1, while 64 and 1 keep their values.
    // A resolution of 0 selects the entry for the display's own resolution; 144 appears as 150%,
    // which makes 96 ppi the 100%.
    const Case cases[] = {
        {2, 0, true, false, 0, 1},
        {64, 144, false, true, 144, 64},
        {1, 192, true, false, 192, 1},
    };
    for (const Case& c : cases) {
        ReportSettings stored;
        stored.format = c.storedFormat;
        stored.imageDpi = c.storedDpi;
        {
            WinAppRegistry report(ReportSettings::Section);
            report.SetInt(ReportSettings::KeyFormat, c.storedFormat);
            report.SetInt(ReportSettings::KeyImageDpi, c.storedDpi);
        }
        // The previous round filled the cache through its sheet. Without the reset the next sheet
        // could show those values instead of the ones just written.
        ReportSettings::ResetCache();
        const auto sheet = MakeSheet(ApplicationSettingsDialog::pageReports);
        // The page is the only one in the mask and therefore the one shown first, so its controls
        // already exist and Show is not needed.
        auto& page = *sheet->GetReportingPage();
        EXPECT_EQ(Control<QRadioButton>(page, AppSettingsReportingPage::IDC_SCREEN_OPTIMIZED)->isChecked(),
                  c.screen);
        EXPECT_EQ(Control<QRadioButton>(page, AppSettingsReportingPage::IDC_PRINT_OPTIMIZED)->isChecked(),
                  c.print);
        auto* resolutions = Control<QComboBox>(page, AppSettingsReportingPage::IDC_RESOLUTION);
        EXPECT_EQ(resolutions->count(), 7);
        EXPECT_EQ(resolutions->currentData().toInt(), c.selectedData);
        if (c.storedDpi == 144) {
            EXPECT_EQ(resolutions->currentText(), QString("150% (144 ppi)"));
        }
        if (c.storedDpi == 0) {
            EXPECT_TRUE(resolutions->currentText().startsWith("Same as display ("));
        }
        ASSERT_TRUE(sheet->PressButton(PropertySheet::Button::OK));
        EXPECT_EQ(WinAppRegistry(ReportSettings::Section).GetInt(ReportSettings::KeyFormat, -1),
                  c.savedFormat);
    }
}

TEST_F(SettingsSheetTest, TheBackgroundColourIsChosenOnlyWhileTheBackgroundIsOn)
{
    WinAppRegistry(ReportSettings::Section).SetInt(ReportSettings::KeyBackground, 0);
    const auto sheet = MakeSheet(ApplicationSettingsDialog::pageReports);
    auto& page = *sheet->GetReportingPage();
    // Takes the place of the colour dialog: it ignores the current colour, hands back a fixed one
    // and returns true for accepted, so no dialog has to be answered.
    page.SetColorChooserForTesting([](QRgb, QRgb& chosen) {
        chosen = qRgb(0x10, 0x20, 0x30);
        return true;
    });
    auto* background = Control<QCheckBox>(page, AppSettingsReportingPage::IDC_BACKGROUND);
    auto* choose = Control<QPushButton>(page, AppSettingsReportingPage::IDC_CHOOSE_COLOR);
    EXPECT_FALSE(choose->isEnabled());
    // A click on a disabled button does nothing in Qt, so the background must be switched on
    // before the colour button can be used.
    background->click();
    EXPECT_TRUE(choose->isEnabled());
    choose->click();
    ASSERT_TRUE(sheet->PressButton(PropertySheet::Button::OK));
    ReportSettings::ResetCache();
    ReportSettings stored;
    stored.Load();
    EXPECT_EQ(stored.background, 1);
    EXPECT_EQ(stored.GetBackgroundRgb(), qRgb(0x10, 0x20, 0x30));
}

TEST_F(SettingsSheetTest, TheGpsSettingsApplyAtOnceAndCancelRestoresThem)
{
    // The port list is replaced and the opening of ports switched off before the tracker is
    // enabled, so the test gives the same result whatever serial devices the machine has.
    GPSTracker::SetPortSourceForTesting([] { return QStringList{"ttyS0", "ttyUSB0"}; });
    GPSTracker::SetOpenPortsForTesting(false);
    GPSTracker::Instance().SetSettings(false, CString("ttyACM7")); // a receiver not plugged in now
    const auto sheet = MakeSheet(ApplicationSettingsDialog::pageOthers);
    auto& page = *sheet->GetOthersPage();
    auto* enable = Control<QCheckBox>(page, AppSettingsOthersPage::IDC_GPS_ENABLE);
    auto* ports = Control<QComboBox>(page, AppSettingsOthersPage::IDC_GPS_PORT);
    auto* position = Control<QLabel>(page, AppSettingsOthersPage::IDC_GPS_POSITION);
    QStringList listed;
    for (int i = 0; i < ports->count(); ++i)
        listed << ports->itemText(i);
    // A stored port that is not among those found is added after them and stays selected, so
    // opening the page does not lose the setting of an unplugged receiver.
    EXPECT_EQ(listed, (QStringList{"ttyS0", "ttyUSB0", "ttyACM7"}));
    EXPECT_EQ(ports->currentText(), QString("ttyACM7"));
    EXPECT_FALSE(ports->isEnabled());
    EXPECT_TRUE(position->text().isEmpty());

    enable->click();
    EXPECT_TRUE(GPSTracker::Instance().IsEnabled()) << "applied before OK";
    EXPECT_TRUE(ports->isEnabled());
    ports->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the user,
    // so the signal is sent by hand to reach the page's handler.
    Q_EMIT ports->activated(1);
    EXPECT_EQ(GPSTracker::Instance().GetPort(), CString("ttyUSB0"));
    EXPECT_EQ(WinAppRegistry(GPSTracker::Section).GetString(GPSTracker::KeyPort), CString("ttyUSB0"));

    // A fix received shows as the position text.
    GPSTracker::Instance().OnReceived(
        "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");
    page.UpdatePosition();
    // The sentence packs degrees and minutes into one number: 4807.038 is 48 degrees and 07.038
    // minutes, and 01131.000 is 11 degrees and 31.000 minutes. The label separates them and drops
    // the leading zero of the degrees.
    EXPECT_EQ(position->text(), QString("N 48 07.038 E 11 31.000"));

    // The changes above took effect without OK, so Cancel has to undo them actively: the tracker
    // goes back to being off with ttyACM7, the state from before the sheet was built.
    ASSERT_TRUE(sheet->PressButton(PropertySheet::Button::Cancel));
    EXPECT_FALSE(GPSTracker::Instance().IsEnabled());
    EXPECT_EQ(GPSTracker::Instance().GetPort(), CString("ttyACM7"));
}

// Automation mode with acquisition, as the automation subsystem reports it.
class RunningAutomation : public MainFrameAutomation
{
public:
    // This fixed answer is what turns the language command off in the next test once the object is
    // registered.
    bool IsAutomationModeActive() const override { return true; }
    bool SaveCurrentProject() override { return true; }
    void StopAutomationMode() override {}
};

TEST_F(SettingsSheetTest, TheLanguageCommandNeedsSeveralLanguagesAndNoRunningAutomation)
{
    QWidget window;
    AppCommandTarget target(window);
    // Each query uses a new CmdUI, so no state is left over from the one before. GetEnabled gives
    // an optional; one that was never set counts as not enabled. The target must also report the
    // command as handled.
    const auto enabled = [&target] {
        CmdUI ui(ID_FILE_LANGUAGE);
        EXPECT_TRUE(target.OnCmdMsg(ID_FILE_LANGUAGE, CN_UPDATE_COMMAND_UI, &ui));
        return ui.GetEnabled() == std::optional<bool>(true);
    };
    EXPECT_FALSE(enabled()) << "English alone";
    AddLanguage("de", "Key,Text\nS0159,Speicher\n");
    // The same target sees the language file added after it was built, so the languages have to be
    // looked up again when the command is updated.
    EXPECT_TRUE(enabled());
    RunningAutomation automation;
    MainFrameAutomation::Register(&automation);
    EXPECT_FALSE(enabled());
    // Only a pointer to the local object was registered, so it must be taken back before the
    // object goes out of scope. The settings command below is therefore checked without
    // automation.
    MainFrameAutomation::Register(nullptr);

    CmdUI settings(ID_FILE_SETTINGS);
    ASSERT_TRUE(target.OnCmdMsg(ID_FILE_SETTINGS, CN_UPDATE_COMMAND_UI, &settings));
    EXPECT_EQ(settings.GetEnabled(), std::optional<bool>(true));
}

TEST_F(SettingsSheetTest, TheSettingsCommandOpensTheSheetWithEveryPageOverTheMainWindow)
{
    QWidget window;
    AppCommandTarget target(window);
    QStringList tabs;
    QWidget* parent = nullptr;
    // Queued before the command is sent, because OnCmdMsg does not return while the modal sheet is
    // open. The sheet's event loop runs this function, which makes it the only place to inspect
    // the sheet.
    QTimer::singleShot(0, &window, [&] {
        auto* sheet = qobject_cast<ApplicationSettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        tabs = TabTexts(*sheet);
        parent = sheet->parentWidget();
        // Closing the sheet ends its event loop and lets OnCmdMsg return; otherwise the test would
        // wait forever. Tabs and parent are copied out before this, while the sheet certainly
        // exists.
        sheet->PressButton(PropertySheet::Button::Cancel);
    });
    ASSERT_TRUE(target.OnCmdMsg(ID_FILE_SETTINGS, CN_COMMAND, nullptr));
    EXPECT_EQ(tabs, (QStringList{"General", "Temperature Scale", "Reports", "Others"}));
    EXPECT_EQ(parent, &window);
}

} // namespace
} // namespace tessaro
