// The "Image Recorder" page of the automation setup dialog: what a fresh page shows without a
// camera, stored locations split into folder and sample name, the rules of the enabled states,
// the rate range and the durations of the frames before and after, the start check of the
// location and the start of the recorder, saving every key, choosing a location, and the trigger
// lists following the session's conditions. The setup dialog itself adds the page when it opens.
#include "automation/UnattendedRecorderSetupDialog.h"
#include "automation/UnattendedTrendRecorderSetupDialog.h"

#include "acquisition/AdvRecordingLocationDialog.h"
#include "automation/ActionConditionsSetupDialog.h"
#include "automation/ActionRoutinesSetupDialog.h"
#include "automation/ImageStreamerSetupDialog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/UnattendedImageRecorder.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/ModalRunner.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionTrigger.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tessaro::recorder_page_test {
namespace {

using Page = UnattendedRecorderSetupDialog;

// Joins the header line and a test's records into a section. Without records the page has nothing
// stored to show.
CRefcountPtr<SettingsProfile> Section(const char* records = "")
{
    return CRefcountPtr<SettingsProfile>(new SettingsProfileFile(
        QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n") + records));
}

// Answers every message box shown while it lives with OK and keeps their texts.
class MessageBoxes
{
public:
    MessageBoxes()
    {
        // A timer with interval zero fires whenever the event loop is idle, including the loop a
        // modal message box runs, so the box gets closed from inside its own wait.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The cast gives null when no modal widget is open or it is not a message box; the
            // timer then tries again on its next turn.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                // Ends the box as a click on OK would, and the code that opened it goes on.
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    // In the order shown, so a test can check both the wording and how many boxes there were.
    std::vector<std::string> texts;

private:
    // A member, so the timer and its connection end with the object and cannot call into one that
    // is gone.
    QTimer m_timer;
};

// A setup dialog (not shown, so it adds no pages of its own) over a session with the conditions
// "Oven hot" and "Door open"; the pages it gets are the tests'.
class RecorderPageTest : public ::testing::Test
{
protected:
    RecorderPageTest()
    {
        for (const char* name : {"Oven hot", "Door open"})
            AddCondition(name);
    }

    // Opens another page in the same dialog over a new section; earlier pages stay in the dialog.
    // An omitted camera rate means that the camera's rate is not known.
    Page& Open(const char* records = "", Page::CameraRate camera = {})
    {
        m_section = Section(records);
        // The rate is captured by value, because the page may ask for it long after this call has
        // returned.
        auto* page = new Page(m_dialog, {m_section, [camera] { return camera; }});
        m_dialog.AddPage(page);
        return *page;
    }

    void AddCondition(const char* name)
    {
        // The tests work with the condition's name; its kind plays no part in what they check.
        CRefcountPtr<ActionCondition> condition =
            RealtimeFactory::Instance().GetActionConditionFactory().Create("time_pulse");
        condition->SetName(name);
        m_session->GetConditionSet()->Add(condition);
    }

    // Finds a control by its object name, which for many controls here is a number. A missing one
    // is reported with EXPECT, because ASSERT cannot be used in a function that returns a value,
    // and null is returned.
    template <class T = QWidget>
    static T* Control(const Page& page, const char* name)
    {
        T* control = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    static QCheckBox* Check(const Page& page, const char* name) { return Control<QCheckBox>(page, name); }
    static CDoubleSpinButtonCtrl* Rate(const Page& page)
    {
        return Control<CDoubleSpinButtonCtrl>(page, "372");
    }
    static QComboBox* Unit(const Page& page) { return Control<QComboBox>(page, "651"); }
    // Reads a line edit or a label. The edit is looked for without a complaint, so a missing
    // control is reported once, by the label's lookup.
    static std::string Text(const Page& page, const char* name)
    {
        if (auto* edit = page.findChild<QLineEdit*>(QString::fromLatin1(name)))
            return edit->text().toStdString();
        return Control<QLabel>(page, name)->text().toStdString();
    }

    // The mode and the session come before the dialog, whose constructor takes both; in reverse
    // order the dialog is destroyed first.
    ProcessControlMode m_mode{ProcessControlMode::Environment()};
    CRefcountPtr<ProcessControlSession> m_session{new ProcessControlSession()};
    ProcessControlSetupDialog m_dialog{m_mode, m_session};
    // The section of the page opened last, where a test looks for what Save has written.
    CRefcountPtr<SettingsProfile> m_section;
};

TEST_F(RecorderPageTest, AFreshPageWithoutCameraShowsTheDefaults)
{
    const Page& page = Open();
    EXPECT_EQ(page.GetTitle(true), "Image Recorder");
    EXPECT_FALSE(page.IsModified());
    EXPECT_FALSE(Check(page, "432")->isChecked());
    EXPECT_FALSE(Check(page, "625")->isChecked());
    EXPECT_TRUE(Check(page, "444")->isChecked()) << "cycling is on by default";
    // The page shows 60 while nothing is stored, which is not the 25 that the settings' Load gives
    // for a missing key.
    EXPECT_EQ(Rate(page)->GetPosition(), 60.0);
    EXPECT_EQ(Rate(page)->GetText(), "60");
    // Asserted before entries are read by index, and it ties the list's length to the number of
    // units.
    ASSERT_EQ(Unit(page)->count(), FrameRateUnitCount);
    EXPECT_EQ(Unit(page)->currentText(), "frames/s");
    EXPECT_EQ(Unit(page)->itemText(2), "min/frame");

    RecordingLocationPtr expected;
    // The expected folder and name are computed, because they differ between machines and
    // projects.
    RecordingLocation::MakeDefault(kProjectTag, expected);
    EXPECT_EQ(Text(page, "417"), expected->GetFolder().str());
    EXPECT_EQ(Text(page, "418"), expected->GetSampleName().str());
    // The sample name shows the project's value where the pattern has the tag.
    EXPECT_NE(Text(page, "418").find(RecordingLocation::GetProjectValue().str()), std::string::npos)
        << Text(page, "418");
    EXPECT_EQ(Text(page, "744"), "") << "no camera rate, no recording rate";
    // True asks for the start trigger and false for the stop trigger, here and in the other
    // selector calls.
    for (const bool start : {true, false})
        EXPECT_EQ(page.GetSelector().GetTriggerId(start), "Instant");
}

TEST_F(RecorderPageTest, AStoredLocationShowsItsTaggedComponentsInTheSampleName)
{
    const std::string project = RecordingLocation::GetProjectValue().str();
    struct Case
    {
        const char* location;
        const char* folder;
        std::string sample;
    };
    // The path is cut before its first component with a tag, and the rest becomes the sample name:
    // "<project>/run_<counter:3>" stays together. "cell 4" has no tag and stays in the folder;
    // without tags the last component is the name. The counter shows 1 padded to its width, so
    // width 3 gives 001 and width 2 gives 01.
    const Case cases[] = {
        {"/data/rec/<project>/run_<counter:3>", "/data/rec", project + "/run_001"},
        {"/data/rec/<project>/<counter:2>/shot", "/data/rec", project + "/01/shot"},
        {"/data/rec/cell 4/run_<counter:3>", "/data/rec/cell 4", "run_001"},
        {"/data/rec/plain", "/data/rec", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const Page& page = Open(("Location s \"" + std::string(c.location) + "\"\n").c_str());
        EXPECT_EQ(Text(page, "417"), c.folder);
        EXPECT_EQ(Text(page, "418"), c.sample);
        // The tags must come back, not the values shown for them, or the next recording would get
        // a fixed name.
        EXPECT_EQ(page.SettingsFromControls().Location, c.location) << "stored again as it was";
    }
}

TEST_F(RecorderPageTest, EnablingRulesFollowTheCheckBoxes)
{
    struct Case
    {
        bool enabled, lowerRate, cycle;
        bool rate, cyclesTogether; // enabled states of 372/651 and 456
    };
    // The rate is enabled when recording and the lower rate are both on, the joined cycles when
    // recording and cycling are both on. The third row, with cycling off, enables the rate but not
    // box 456.
    const Case cases[] = {
        {false, true, true, false, false}, {true, false, false, false, false},
        {true, true, false, true, false},  {true, false, true, false, true},
        {true, true, true, true, true},
    };
    // A counter as stop trigger, because it has options, while the start trigger stays "Instant",
    // which has none.
    Page& page = Open("StopTriggerId s \"Counter\"\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.lowerRate << c.cycle);
        Check(page, "625")->setChecked(c.lowerRate);
        Check(page, "444")->setChecked(c.cycle);
        // The main box is set last, so the rules must take in what was changed in the other two
        // while the page may have been disabled.
        Check(page, "432")->setChecked(c.enabled);
        // This box stays enabled in every row, since a user could not switch recording on again
        // otherwise.
        EXPECT_TRUE(Check(page, "432")->isEnabled());
        // The start options are in the list as the exception: an instant trigger has none, so that
        // button stays disabled whatever the boxes say.
        for (const char* name : {"417", "418", "459", "469", "470", "625", "444", "676", "678",
                                 "startTrigger", "stopTrigger", "startOptions"})
            EXPECT_EQ(Control(page, name)->isEnabled(), c.enabled && std::string(name) != "startOptions")
                << name;
        EXPECT_EQ(Control(page, "stopOptions")->isEnabled(), c.enabled) << "a counter has options";
        EXPECT_EQ(Rate(page)->isEnabled(), c.rate);
        EXPECT_EQ(Unit(page)->isEnabled(), c.rate);
        EXPECT_EQ(Check(page, "456")->isEnabled(), c.cyclesTogether);
    }
    EXPECT_TRUE(page.IsModified());
}

TEST_F(RecorderPageTest, TheRateRangeFollowsTheUnitAndTheCamera)
{
    // Stands for no upper limit; the largest double is what the control then reports.
    constexpr double kNoBound = std::numeric_limits<double>::max();
    struct Case
    {
        bool cameraKnown;
        int unit;
        double minimum, maximum;
    };
    // The camera's 30 frames per second is the upper limit in that unit. In time per frame it
    // turns into the lower limit: 1/30 s, and 1/30/60 min, about 0.00056. Without a known camera
    // these limits fall away, while 0.1 frames per second stays as the minimum.
    const Case cases[] = {
        {true, FrameRateUnitFramesPerSecond, 0.1, 30.0},
        {true, FrameRateUnitSecondsPerFrame, 1.0 / 30, kNoBound},
        {true, FrameRateUnitMinutesPerFrame, 1.0 / 30 / 60, kNoBound},
        {false, FrameRateUnitFramesPerSecond, 0.1, kNoBound},
        {false, FrameRateUnitHoursPerFrame, 0.0, kNoBound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cameraKnown << " unit " << c.unit);
        Page& page =
            Open("ChangeSpeed i 1\nFrameRate s \"2\"\n", {30.0, FrameRateUnitFramesPerSecond, c.cameraKnown});
        // Selecting the unit that is already current sends no signal, so the page counts as
        // changed just in the rows with another unit than the first.
        Unit(page)->setCurrentIndex(c.unit);
        // Compared with a tolerance because the divisions round; the maxima are taken over
        // exactly.
        EXPECT_NEAR(Rate(page)->GetMinimum(), c.minimum, 1e-12);
        EXPECT_EQ(Rate(page)->GetMaximum(), c.maximum);
        EXPECT_EQ(page.IsModified(), c.unit != 0);
    }
    // A slow stored rate keeps its digits.
    const Page& slow = Open("ChangeSpeed i 1\nFrameRate s \"0.25\"\nFrameRateUnit i 2\n");
    EXPECT_EQ(Rate(slow)->GetText(), "0.25");
    EXPECT_EQ(Unit(slow)->currentIndex(), 2);
    // Goes back unrounded, so saving a page nobody edited does not alter a slow rate.
    EXPECT_EQ(slow.SettingsFromControls().FrameRate, 0.25);
}

TEST_F(RecorderPageTest, DurationsShowTheTimeTheFramesCoverAtTheRecordingRate)
{
    struct Case
    {
        const char* records;
        Page::CameraRate camera;
        const char* before;
        const char* after;
    };
    // 100 frames at 30 per second are 3.33 s, shown as "3.3 s"; at 2.5 s per frame they are 250 s,
    // shown as "4 min 10 s". With no rate known the text is empty, with a rate and no frames it is
    // "0.0 s". In the last case the page's own 30 goes before the camera's 60, which would give
    // 1.7 s.
    const Case cases[] = {
        {"FramesBefore i 100\n", {}, "", ""},
        {"FramesBefore i 100\n", {30.0, FrameRateUnitFramesPerSecond, true}, "3.3 s", "0.0 s"},
        {"FramesBefore i 100\nFramesAfter i 100\n",
         {2.5, FrameRateUnitSecondsPerFrame, true},
         "4 min 10 s",
         "4 min 10 s"},
        {"ChangeSpeed i 1\nFrameRate s \"2.5\"\nFrameRateUnit i 1\nFramesAfter i 100\n",
         {},
         "0.0 s",
         "4 min 10 s"},
        {"ChangeSpeed i 1\nFrameRate s \"30\"\nFramesBefore i 100\n",
         {60.0, FrameRateUnitFramesPerSecond, true},
         "3.3 s",
         "0.0 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        const Page& page = Open(c.records, c.camera);
        EXPECT_EQ(Text(page, "744"), c.before);
        EXPECT_EQ(Text(page, "745"), c.after);
        // Working out the durations must not mark the page as changed.
        EXPECT_FALSE(page.IsModified());
    }

    // The durations follow the user's edits.
    Page& page = Open("FramesBefore i 100\n");
    // With no camera known, this box is what gives the page a rate, so the duration can appear.
    Check(page, "625")->setChecked(true);
    Rate(page)->SetText(QStringLiteral("30"));
    EXPECT_EQ(Text(page, "744"), "3.3 s");
    Unit(page)->setCurrentIndex(FrameRateUnitSecondsPerFrame); // 30 s per frame now
    // The number 30 is kept and only its meaning changes: 100 frames of 30 s are 3000 s, which is
    // 50 minutes.
    EXPECT_EQ(Text(page, "744"), "50 min 0 s");
    // One frame after the stop covers 30 s; below a minute a tenth of a second is shown.
    Control<QSpinBox>(page, "678")->setValue(1);
    EXPECT_EQ(Text(page, "745"), "30.0 s");
    // Back to the camera's rate, which is unknown here, so the duration goes away again.
    Check(page, "625")->setChecked(false);
    EXPECT_EQ(Text(page, "744"), "");
    EXPECT_TRUE(page.IsModified());
}

TEST_F(RecorderPageTest, StartingChecksTheLocationOnlyWhenRecording)
{
    struct Case
    {
        const char* records;
        bool canStart;
        // Not tied to canStart: the check belongs to CanStart, and Start called directly hands
        // over the parameters even for a location that was refused.
        int recorderStarts;
    };
    // The fourth location has a folder but no name, the fifth a name but no folder; both are
    // invalid. A missing location is fine, since the default one is used.
    const Case cases[] = {
        // Not recording: neither the location is checked nor the recorder started.
        {"Location s \"/data/rec/\"\n", true, 0},
        {"RecordingEnabled i 1\nLocation s \"/data/rec/run_<counter>\"\n", true, 1},
        {"RecordingEnabled i 1\n", true, 1}, // the default location
        {"RecordingEnabled i 1\nLocation s \"/data/rec/\"\n", false, 1},
        {"RecordingEnabled i 1\nLocation s \"run_<counter>\"\n", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        Page& page = Open(c.records);
        Page& other = Open();
        // Another page is in front, so that a failing check has to bring this one back.
        m_dialog.ShowPage(&other);
        std::vector<ImageRecorderParameters> started;
        // Takes the recorder's place and keeps the parameters it is given, so the number of starts
        // can be counted.
        page.SetRecorderStart(
            [&](const ImageRecorderParameters& parameters) { started.push_back(parameters); });
        // Has to exist before CanStart, which would otherwise wait for someone to close its
        // message box.
        MessageBoxes boxes;
        EXPECT_EQ(page.CanStart(*m_session), c.canStart);
        if (c.canStart) {
            EXPECT_TRUE(boxes.texts.empty());
            EXPECT_EQ(m_dialog.GetShownPage(), &other);
        } else {
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"Storage location is invalid!"});
            EXPECT_EQ(m_dialog.GetShownPage(), &page);
            // focusWidget also answers for a dialog that is not shown, where no widget has the
            // real keyboard focus.
            EXPECT_EQ(m_dialog.focusWidget(), Control(page, "417"));
        }
        page.Start(*m_session);
        ASSERT_EQ(int(started.size()), c.recorderStarts);
        // Without recording there are no parameters to look at.
        if (started.empty())
            continue;
        const ImageRecorderParameters& parameters = started.front();
        // The recorder gets the triggers held by the page's selector, so the options set there
        // apply.
        EXPECT_EQ(parameters.startTrigger, page.GetSelector().GetTrigger(true));
        EXPECT_EQ(parameters.stopTrigger, page.GetSelector().GetTrigger(false));
        ASSERT_TRUE(parameters.startTrigger);
        ASSERT_TRUE(parameters.runningLocation);
        // Compares the two locations by content.
        EXPECT_TRUE(parameters.runningLocation->GetLocation()->IsSame(*page.GetLocation()));
        EXPECT_TRUE(parameters.cycle);
        // ChangeSpeed is missing in these records, so the rate is 0 and no frame is left out.
        EXPECT_EQ(parameters.frameRate, 0.0);
    }
}

TEST_F(RecorderPageTest, StartingWithoutARecorderIsAClearError)
{
    Page& page = Open("RecordingEnabled i 1\nChangeSpeed i 1\nFrameRate s \"2\"\n");
    try {
        page.Start(*m_session);
        // Leaves the test at once; reaching this line means that Start passed over the missing
        // recorder.
        FAIL() << "started without a recorder";
    } catch (const CCustomException& e) {
        EXPECT_EQ(e.GetErrorMessage(), "The image recorder is not available.");
    }
    // With recording off the recorder is not needed, so its absence must not stop the rest of the
    // automation from starting.
    Check(page, "432")->setChecked(false);
    EXPECT_NO_THROW(page.Start(*m_session));
}

TEST_F(RecorderPageTest, SaveWritesEveryKeyAndTheTriggerOptions)
{
    Page& page = Open();
    Check(page, "432")->setChecked(true);
    Check(page, "459")->setChecked(true);
    Check(page, "625")->setChecked(true);
    Rate(page)->SetText(QStringLiteral("12.5"));
    Unit(page)->setCurrentIndex(FrameRateUnitMinutesPerFrame);
    Check(page, "444")->setChecked(false);
    Check(page, "456")->setChecked(true);
    Control<QSpinBox>(page, "676")->setValue(7);
    // The spin box cuts the value down to its maximum, and 100 is what is saved below.
    Control<QSpinBox>(page, "678")->setValue(250); // beyond the range
    QComboBox& stop = *page.GetSelector().GetList(false);
    const int counter = stop.findText(QStringLiteral("After a number of frames"));
    ASSERT_GE(counter, 0);
    stop.setCurrentIndex(counter);
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user, so
    // the test sends it to let the page react.
    Q_EMIT stop.activated(counter);
    QComboBox& start = *page.GetSelector().GetList(true);
    // The list shows "Condition Door open", while the stored id checked further down is
    // "Condition:Door open".
    const int condition = start.findText(QStringLiteral("Condition Door open"));
    ASSERT_GE(condition, 0);
    start.setCurrentIndex(condition);
    Q_EMIT start.activated(condition);
    ASSERT_TRUE(page.IsModified());

    EXPECT_TRUE(page.Save());
    // Once saved, page and section agree again.
    EXPECT_FALSE(page.IsModified());
    // Checked apart from the values, because a key that is missing reads as its default and could
    // hide behind it.
    for (const char* key : {"RecordingEnabled", "StoreFramesSeparately", "Location", "ChangeSpeed",
                            "FrameRate", "FrameRateUnit", "StartTriggerId", "StopTriggerId", "Cycle",
                            "CyclesTogether", "FramesBefore", "FramesAfter"})
        EXPECT_TRUE(m_section->HasValue(key)) << key;
    UnattendedImageRecorderSettings saved;
    saved.Load(*m_section);
    EXPECT_TRUE(saved.RecordingEnabled);
    EXPECT_TRUE(saved.StoreFramesSeparately);
    // The pattern with its tags is stored, not the folder and name shown on the page.
    EXPECT_EQ(saved.Location, page.GetLocation()->GetPathPattern());
    EXPECT_TRUE(saved.ChangeSpeed);
    EXPECT_EQ(saved.FrameRate, 12.5);
    EXPECT_EQ(saved.FrameRateUnit, FrameRateUnitMinutesPerFrame);
    EXPECT_EQ(saved.StartTriggerId, "Condition:Door open");
    EXPECT_EQ(saved.StopTriggerId, "Counter");
    EXPECT_FALSE(saved.Cycle);
    EXPECT_TRUE(saved.CyclesTogether);
    EXPECT_EQ(saved.FramesBefore, 7);
    EXPECT_EQ(saved.FramesAfter, 100);
    // The options are kept in a section of the trigger's own, opened from the page's section;
    // false selects the stop trigger.
    EXPECT_TRUE(
        OpenTriggerSection(m_section, *page.GetSelector().GetTrigger(false), false)->HasValue("Options"))
        << "the counter's options";

    // A new page over the saved section shows the same.
    const CRefcountPtr<SettingsProfile> section = m_section;
    // Not added to the dialog's pages, because it is a local object that is destroyed at the end
    // of the test.
    Page again(m_dialog, {section, [] { return Page::CameraRate(); }});
    const UnattendedImageRecorderSettings shown = again.SettingsFromControls();
    EXPECT_EQ(shown.FrameRate, 12.5);
    EXPECT_EQ(shown.StartTriggerId, "Condition:Door open");
    EXPECT_EQ(shown.StopTriggerId, "Counter");
    EXPECT_EQ(shown.FramesAfter, 100);
}

TEST_F(RecorderPageTest, AChosenLocationKeepsTheFlagsOfThePagesLocation)
{
    Page& page =
        Open("RecordingEnabled i 1\nStoreFramesSeparately i 1\nLocation s \"/data/rec/run_<counter:3>\"\n");
    // Remembered before the dialog opens: the separate frames are a setting of the page, and a
    // newly chosen location must not bring back flags of its own.
    const int flags = page.GetLocation()->GetFlags();
    ASSERT_EQ(flags, 0) << "frames stored separately";
    // The cancelled run comes first, so that it finds the page unchanged; the accepted run then
    // works on the same page.
    for (const bool accept : {false, true}) {
        // Lives for one pass, during which the dialog is played by the function below and does not
        // wait for a user.
        const ModalPlayerScope player(
            PlayDialog<AdvRecordingLocationDialog>([&](AdvRecordingLocationDialog& dialog) {
                dialog.show();
                // Replaces just the name; the counter of the pattern stays, so "cell" becomes
                // "cell_<counter:3>".
                dialog.findChild<QLineEdit*>(QStringLiteral("378"))->setText(QStringLiteral("cell"));
                if (accept)
                    dialog.accept();
                else
                    dialog.reject();
                return dialog.result();
            }));
        // The click returns after the dialog has been played to its end, so the outcome can be
        // checked right away.
        Control<QPushButton>(page, "470")->click();
        EXPECT_EQ(page.GetLocation()->GetPattern(), accept ? "cell_<counter:3>" : "run_<counter:3>");
        EXPECT_EQ(Text(page, "418"), accept ? "cell_001" : "run_001");
        EXPECT_EQ(page.GetLocation()->GetFlags(), flags);
        EXPECT_EQ(page.IsModified(), accept);
    }
    // "Change ..." of a tagged name opens the same dialog.
    const ModalPlayerScope player(
        PlayDialog<AdvRecordingLocationDialog>([&](AdvRecordingLocationDialog& dialog) {
            dialog.show();
            // This time the folder is changed, to see that it reaches the page through the other
            // button too.
            dialog.findChild<QLineEdit*>(QStringLiteral("376"))->setText(QStringLiteral("/other"));
            dialog.accept();
            return dialog.result();
        }));
    Control<QPushButton>(page, "469")->click();
    EXPECT_EQ(Text(page, "417"), "/other");
    EXPECT_EQ(page.GetLocation()->GetFlags(), flags);
}

TEST_F(RecorderPageTest, TriggerListsFollowTheSessionsConditions)
{
    // Not listed in the dialog, so that the test may delete it.
    auto page = std::make_unique<Page>(m_dialog,
                                       Page::Environment{Section("StartTriggerId s \"Condition:Oven hot\"\n"),
                                                         [] { return Page::CameraRate(); }});
    ASSERT_EQ(page->GetSelector().GetTriggerId(true), "Condition:Oven hot");
    CalvetroActionSurrounding& surrounding = m_session->GetSurrounding();
    std::vector<CString> users;
    // The page answers for itself: it reports that its trigger uses this condition, under a name
    // meant for the user.
    surrounding.FindFunctionUsers("Oven hot", &users);
    EXPECT_EQ(users, std::vector<CString>{"Recording trigger"});
    // Emptied so that the earlier answer cannot be taken for the next one.
    users.clear();
    surrounding.FindFunctionUsers("Door open", &users);
    EXPECT_TRUE(users.empty());

    QComboBox& start = *page->GetSelector().GetList(true);
    // Counted before the change, so the test does not depend on how many kinds of trigger the list
    // offers.
    const int before = start.count();
    AddCondition("Lid open");
    // Tells the page that the conditions have changed, so it fills its lists again.
    surrounding.NotifyFunctionListChanged();
    EXPECT_EQ(start.count(), before + 1);
    EXPECT_GE(start.findText(QStringLiteral("Condition Lid open")), 0);
    // Filling the list again must keep the selection.
    EXPECT_EQ(start.currentText(), "Condition Oven hot");
    EXPECT_FALSE(page->IsModified()) << "a new condition changes nothing stored";
    // The page has selected "Oven hot", not the renamed condition, and must still count as
    // changed.
    surrounding.NotifyFunctionRenamed("Door open", "Door ajar");
    EXPECT_TRUE(page->IsModified()) << "a stored trigger may name the old condition";

    // A page that is gone hears nothing more.
    page.reset();
    // Would reach freed memory if the page had not signed off from the session when it was
    // deleted.
    surrounding.NotifyFunctionListChanged();
    users.clear();
    surrounding.FindFunctionUsers("Oven hot", &users);
    // The condition itself still exists in the session; what has gone is its user.
    EXPECT_TRUE(users.empty());
}

TEST(ProcessControlSetupDialogPages, OpeningTheDialogAddsTheConditionsRecorderAndStreamingPages)
{
    ProcessControlMode mode{ProcessControlMode::Environment()};
    ProcessControlSetupDialog dialog(mode, CRefcountPtr<ProcessControlSession>(new ProcessControlSession()));
    // Building the dialog adds no pages, which is what lets the tests above fill it with their
    // own.
    EXPECT_TRUE(dialog.GetPages().empty());
    dialog.show();
    // Asserted first, because the checks below read five entries by index.
    ASSERT_EQ(dialog.GetPages().size(), 5u);
    EXPECT_NE(dynamic_cast<ActionConditionsSetupDialog*>(dialog.GetPages()[0]), nullptr);
    EXPECT_NE(dynamic_cast<ActionRoutinesSetupDialog*>(dialog.GetPages()[1]), nullptr);
    EXPECT_NE(dynamic_cast<UnattendedRecorderSetupDialog*>(dialog.GetPages()[2]), nullptr);
    EXPECT_EQ(dialog.GetShownPage(), dialog.GetPages().front());
    const QListWidget* list = dialog.findChild<QListWidget*>("pages");
    EXPECT_EQ(list->item(0)->text(), "Conditions");
    EXPECT_EQ(list->item(1)->text(), "Actions");
    EXPECT_EQ(list->item(2)->text(), "Image Recorder");
    EXPECT_NE(dynamic_cast<UnattendedTrendRecorderSetupDialog*>(dialog.GetPages()[3]), nullptr);
    EXPECT_EQ(list->item(3)->text(), "Trend Recorder");
    EXPECT_NE(dynamic_cast<ImageStreamerSetupDialog*>(dialog.GetPages()[4]), nullptr);
    EXPECT_EQ(list->item(4)->text(), "RTSP Streaming");
    // The pages are added on showing, so a second showing could add them twice.
    dialog.hide();
    dialog.show(); // once only
    EXPECT_EQ(dialog.GetPages().size(), 5u);

    // Confirming with recording on starts the mode's unattended image recorder.
    ProcessControlSetupPage* recorderPage = dialog.GetPages()[2];
    auto* recording = recorderPage->findChild<QCheckBox*>(QStringLiteral("432"));
    ASSERT_NE(recording, nullptr);
    recording->setChecked(true);
    // Here the page was set up by the dialog itself, so Start must reach the mode's recorder
    // without a function supplied by the test.
    recorderPage->Start(*dialog.GetSession());
    EXPECT_TRUE(mode.GetUnattendedImageRecorder().IsRunning());
    // Ends the recorder before the dialog and the mode go out of scope.
    mode.GetUnattendedImageRecorder().Stop();
}

} // namespace
} // namespace tessaro::recorder_page_test
