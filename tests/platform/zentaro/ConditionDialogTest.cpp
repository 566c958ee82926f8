// The edit dialogs of the condition types and the delays dialog, driven through their controls:
// OK writes the choice back to the condition, bad input is refused with a message while the
// dialog stays open and the condition keeps its options, Cancel changes nothing, and without the
// edit flag every control only shows its value. The measurement dialog offers the probes of a
// probed image and the measurements each answers, or takes a typed probe without image.
#include "platform/dravune/NoAccelEdit.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionCombination.h"
#include "platform/zentaro/ActionConditionCombinationDialog.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionConditionMeasurementDialog.h"
#include "platform/zentaro/ActionConditionTimePulse.h"
#include "platform/zentaro/ActionConditionTimePulseDialog.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/DecoratedActionCondition.h"
#include "platform/zentaro/DecoratedActionConditionDialog.h"
#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/ThermoProbe.h"
#include "platform/zentaro/ThermoProbeMeasurementPicker.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace tessaro {
namespace {

using Settings = ActionConditionMeasurement::Settings;
using Mode = ActionConditionMeasurement::Mode;
using Compare = ActionConditionMeasurement::Compare;

// A probe of a listing: a display name, the codes it answers and its default code.
class ListedProbe final : public ThermoProbe
{
public:
    // The codes are taken by value and moved into the probe. Nothing checks that the default code
    // is among them, so each listing has to see to that itself: "Area 2" answers {1, 2, 3, 5} and
    // defaults to 2.
    ListedProbe(int type, const char* display, std::vector<int> codes, int defaultCode)
        : m_type(type), m_display(display), m_codes(std::move(codes)), m_default(defaultCode)
    {}
    int GetType() const override { return m_type; }
    CString GetName() const override { return m_display; }
    CString GetObjectName() const override { return CString(); }
    int GetDefaultMeasurement() const override { return m_default; }
    // A linear search through the listed codes, so a probe answers exactly what its listing gave
    // it: "Spot 1" with {0, 10} supports 10 but not 2.
    bool IsMeasurementSupported(int code) const override
    {
        return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
    }
    // No reading is ever delivered and the output argument stays untouched. The tests below get by
    // on names and codes alone.
    bool GetValue(int, double&) const override { return false; }

private:
    int m_type;
    CString m_display;
    std::vector<int> m_codes;
    int m_default;
};

// Display names "Spot n", "Area n" against internal names "point n", "area n".
class SpotAreaConverter final : public ThermoProbeNameConverter
{
public:
    bool ParseKind(const CString&, int&) const override { return false; }
    CString ToDisplayName(const CString& name) const override { return name; }
    // Only the kind word is swapped and the number stays: "Spot 1" becomes "point 1" and "Area 2"
    // becomes "area 2". These internal names are what the tests expect as item data and in the
    // stored sources.
    CString ToInternalName(const CString& name) const override
    {
        CString internal = name;
        internal.Replace("Spot", "point");
        internal.Replace("Area", "area");
        return internal;
    }
    // The call must stay qualified with the namespace. Inside the class the plain name finds this
    // method first, which would then call itself without end.
    CString MeasurementDisplayName(int code) const override { return tessaro::MeasurementDisplayName(code); }
};

// A probed image listing two spots and one area by type and index.
class ListingProbedImage final : public ProbedThermoImage
{
public:
    // The probes live in these vectors by value and GetProbe hands out pointers into them.
    // Clearing or growing a list makes such pointers dangle, so change a list before a dialog is
    // built on the image, as the test with the emptied image does.
    std::vector<ListedProbe> spots{{ThermoProbeTypePoint, "Spot 1", {0, 10}, 0},
                                   {ThermoProbeTypePoint, "Spot 2", {0, 10}, 0}};
    std::vector<ListedProbe> areas{{ThermoProbeTypeArea, "Area 2", {1, 2, 3, 5}, 2}};
    SpotAreaConverter converter;

    CThermo* GetThermo() override { return nullptr; }
    // This lookup and the others by name find nothing, which leaves GetProbeCount and GetProbe, by
    // type and index, as the way to reach the listed probes.
    ThermoProbe* FindProbeOfType(int, const CString&) override { return nullptr; }
    // Answers null for a type without a listing and for an index outside it. The list is tested
    // before its size is read, and the size is cast to int so that a negative index compares as
    // negative. For the area type, index 0 gives "Area 2" and index 1 gives null.
    ThermoProbe* GetProbe(int type, int index) override
    {
        std::vector<ListedProbe>* list = Listing(type);
        return list && index >= 0 && index < int(list->size()) ? &(*list)[std::size_t(index)] : nullptr;
    }
    ThermoProbe* FindProbe(const CString&) override { return nullptr; }
    bool GetProbeMeasurements(const CString&, std::vector<int>&) override { return false; }
    bool GetProbeDefaultMeasurement(const CString&, int*) override { return false; }
    int GetProbeCount(int type) override { return Listing(type) ? int(Listing(type)->size()) : 0; }
    const ThermoProbeNameConverter& GetNameConverter() override { return converter; }

private:
    // Null stands for a type this image does not list. Both callers check for it, so such a type
    // counts 0 probes instead of failing.
    std::vector<ListedProbe>* Listing(int type)
    {
        return type == ThermoProbeTypePoint ? &spots : type == ThermoProbeTypeArea ? &areas : nullptr;
    }
};

// Picks an entry by its data, not its text, so the tests do not depend on the wording shown.
// ASSERT_GE can only be used in a function returning void, and it leaves just this function: after
// a failure the calling test goes on with the old choice.
void Choose(QComboBox& box, const QVariant& data)
{
    const int index = box.findData(data);
    ASSERT_GE(index, 0) << data.toString().toStdString();
    box.setCurrentIndex(index);
}

// Lists the codes in the order the box shows them, so comparisons check the order too. An entry
// whose data is not a number would read as 0, which is also a code the spots answer.
std::vector<int> OfferedCodes(const QComboBox& box)
{
    std::vector<int> codes;
    for (int i = 0; i < box.count(); ++i)
        codes.push_back(box.itemData(i).toInt());
    return codes;
}

// Works on dialogs that were never shown. Their result starts as Rejected, so "not accepted" also
// covers a dialog still open. The label is asked isHidden and not isVisible, because a child of an
// unshown window is never visible, while isHidden only turns true when the label itself was
// hidden.
bool IsRefused(const QDialog& dialog, const QLabel& message)
{
    return dialog.result() != QDialog::Accepted && !message.isHidden() && !message.text().isEmpty();
}

// The valid starting point of most measurement tests; each call makes a new condition, so no test
// sees the changes of another. Only source and threshold are set. The refusal case "a change over
// 0 s" switches the mode without touching the period, so it relies on the period staying at its
// default here.
CRefcountPtr<ActionConditionMeasurement> MeasurementCondition()
{
    CRefcountPtr<ActionConditionMeasurement> condition(new ActionConditionMeasurement());
    condition->SetName("Board");
    condition->SetDescription("board too hot");
    Settings settings;
    // A source is the probe's internal name, a space and a short measurement name. The dialog
    // takes it apart again: "point 1" goes to the probe box and "val" selects the value
    // measurement.
    settings.source = "point 1 val";
    settings.threshold = 60.0;
    condition->SetSettings(settings);
    return condition;
}

// Runs `open`, which shows a modal dialog, and hands the dialog to `drive` once it shows; `drive`
// must close it.
bool WithModalDialog(const std::function<void(QDialog&)>& drive, const std::function<bool()>& open)
{
    bool driven = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The active modal widget can be null or something other than a dialog. The cast then
        // yields null, `drive` is not called and `driven` stays false for the check at the end.
        if (auto* dialog = dynamic_cast<QDialog*>(QApplication::activeModalWidget())) {
            driven = true;
            drive(*dialog);
        }
    });
    // Must be started before `open`, which blocks in the dialog's own event loop until the dialog
    // closes. The timeout can only be delivered by that loop, so it arrives when the dialog is
    // already up. If `open` returns without running a loop, the timer is destroyed unfired and the
    // expectation below reports it.
    timer.start(0);
    const bool answer = open();
    EXPECT_TRUE(driven) << "no dialog was shown";
    return answer;
}

TEST(ConditionDialogs, MeasurementDialogWritesATypedProbeAndItsOptionsBack)
{
    const auto condition = MeasurementCondition();
    // The null image is what makes the probe box a free text field; with an image the box is a
    // fixed list.
    ActionConditionMeasurementDialog dialog(*condition, nullptr, true, nullptr);
    QComboBox& probe = *dialog.SourcePicker()->ProbeBox();
    ASSERT_TRUE(probe.isEditable());
    EXPECT_EQ(probe.currentText(), QStringLiteral("point 1"));
    EXPECT_EQ(dialog.SourcePicker()->MeasurementBox()->currentData().toInt(), ThermoProbeMeasurementValue);
    EXPECT_EQ(dialog.ReferencePicker()->GetSource(), CString());
    EXPECT_EQ(dialog.ThresholdBox()->value(), 60.0);
    EXPECT_FALSE(dialog.PeriodBox()->isEnabled()); // the value now needs no time

    // The blanks around the name are there to be trimmed: the condition is expected to end up with
    // "Cooling".
    dialog.NameEdit()->setText(QStringLiteral(" Cooling "));
    dialog.DescriptionEdit()->setText(QStringLiteral("falls fast"));
    probe.setEditText(QStringLiteral("area 2"));
    Choose(*dialog.SourcePicker()->MeasurementBox(), ThermoProbeMeasurementMax);
    dialog.ReferencePicker()->ProbeBox()->setEditText(QStringLiteral("point 3"));
    Choose(*dialog.ReferencePicker()->MeasurementBox(), ThermoProbeMeasurementAvg);
    // The change mode compares over a time, so choosing it has to enable the period box that was
    // disabled for the value now.
    Choose(*dialog.ModeBox(), int(Mode::Change));
    EXPECT_TRUE(dialog.PeriodBox()->isEnabled());
    Choose(*dialog.CompareBox(), int(Compare::Below));
    dialog.ThresholdBox()->setValue(-5.5);
    dialog.HysteresisBox()->setValue(1.25);
    dialog.PeriodBox()->setValue(30.0);
    // Called directly on a dialog that was never shown: the checks and the writing back happen in
    // accept itself, so no event loop is needed.
    dialog.accept();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(condition->GetName(), CString("Cooling"));
    EXPECT_EQ(condition->GetDescription(), CString("falls fast"));
    // The values go in by position, with the comparison before the mode and the numbers last:
    // threshold -5.5, hysteresis 1.25, period 30. The typed "area 2" and the chosen maximum have
    // been joined to "area 2 max".
    const Settings expected{
        CString("area 2 max"), CString("point 3 avg"), Compare::Below, Mode::Change, -5.5, 1.25, 30.0};
    EXPECT_EQ(condition->GetSettings(), expected);
}

TEST(ConditionDialogs, MeasurementDialogRefusesBadInputAndKeepsTheCondition)
{
    const struct
    {
        const char* what;
        std::function<void(ActionConditionMeasurementDialog&)> change;
    } cases[] = {
        {"no name", [](auto& d) { d.NameEdit()->setText(QStringLiteral("  ")); }},
        {"a name with ';'", [](auto& d) { d.NameEdit()->setText(QStringLiteral("a;b")); }},
        {"no probe", [](auto& d) { d.SourcePicker()->ProbeBox()->setEditText(QString()); }},
        {"a time shift of 0 s",
         [](auto& d) {
             // The mode comes first, since the period only counts in a mode that looks back in
             // time; with the value now, a period of 0 would be nothing to refuse.
             Choose(*d.ModeBox(), int(Mode::Shifted));
             d.PeriodBox()->setValue(0.0);
         }},
        {"a change over 0 s", [](auto& d) { Choose(*d.ModeBox(), int(Mode::Change)); }},
        {"a probe name longer than a source may be",
         [](auto& d) { d.SourcePicker()->ProbeBox()->setEditText(QString(300, QLatin1Char('x'))); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const auto condition = MeasurementCondition();
        const Settings before = condition->GetSettings();
        ActionConditionMeasurementDialog dialog(*condition, nullptr, true, nullptr);
        // Good changes beside the bad one are not written either.
        dialog.NameEdit()->setText(QStringLiteral("Renamed"));
        dialog.ThresholdBox()->setValue(12.0);
        // Runs after the good changes so that the bad one wins where both touch the same control:
        // in "no name" the blanks replace "Renamed".
        test.change(dialog);
        dialog.accept();
        EXPECT_TRUE(IsRefused(dialog, *dialog.MessageLabel()));
        EXPECT_EQ(condition->GetSettings(), before);
        EXPECT_EQ(condition->GetName(), CString("Board"));
    }
}

TEST(ConditionDialogs, MeasurementDialogOffersTheProbesOfTheImageAndTheirMeasurements)
{
    ListingProbedImage image;
    const auto condition = MeasurementCondition();
    Settings settings = condition->GetSettings();
    // The minimum is deliberately not the default of "Area 2", which is the maximum. Seeing it
    // selected below proves that the stored measurement is shown and not the probe's default.
    settings.source = "area 2 min";
    condition->SetSettings(settings);
    ActionConditionMeasurementDialog dialog(*condition, &image, true, nullptr);

    QComboBox& probe = *dialog.SourcePicker()->ProbeBox();
    QComboBox& measurement = *dialog.SourcePicker()->MeasurementBox();
    EXPECT_FALSE(probe.isEditable());
    // Two spots and one area, with the points listed before the areas. Indexes used further down
    // rest on this order: 1 is "Spot 2" and 2 is "Area 2".
    ASSERT_EQ(probe.count(), 3);
    EXPECT_EQ(probe.itemText(0), QStringLiteral("Spot 1"));
    // An entry shows the display name but carries the internal one, which is the form that goes
    // into the source.
    EXPECT_EQ(probe.itemData(0).toString(), QStringLiteral("point 1"));
    EXPECT_EQ(probe.currentText(), QStringLiteral("Area 2"));
    EXPECT_EQ(OfferedCodes(measurement), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(measurement.currentData().toInt(), ThermoProbeMeasurementMin);
    EXPECT_EQ(measurement.currentText(), MeasurementDisplayName(ThermoProbeMeasurementMin).toQString());
    // The reference may be none, which it is.
    EXPECT_EQ(dialog.ReferencePicker()->ProbeBox()->itemText(0), QStringLiteral("(none)"));
    EXPECT_EQ(dialog.ReferencePicker()->ProbeBox()->currentIndex(), 0);
    EXPECT_EQ(dialog.ReferencePicker()->MeasurementBox()->count(), 0);

    // Another probe offers its own measurements with its default chosen; one the probe shares
    // with the previous choice is kept.
    probe.setCurrentIndex(1);
    // Going from "Area 2" to "Spot 2" leaves the minimum without a match in {0, 10}, so the spot's
    // default, code 0, is selected. That is why the source is written as "point 2 val" in the end.
    EXPECT_EQ(OfferedCodes(measurement), (std::vector<int>{0, 10}));
    EXPECT_EQ(measurement.currentData().toInt(), ThermoProbeMeasurementValue);
    Choose(*dialog.ReferencePicker()->ProbeBox(), QStringLiteral("area 2"));
    EXPECT_EQ(dialog.ReferencePicker()->MeasurementBox()->currentData().toInt(), ThermoProbeMeasurementMax);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(condition->GetSettings().source, CString("point 2 val"));
    EXPECT_EQ(condition->GetSettings().reference, CString("area 2 max"));
}

TEST(ConditionDialogs, AProbeTheImageLacksStaysOffered)
{
    ListingProbedImage image;
    const auto condition = MeasurementCondition();
    Settings settings = condition->GetSettings();
    // The image lists neither this kind nor this number. Were the entry dropped, opening the
    // dialog and pressing OK would silently lose or replace the source, so the settings must come
    // back unchanged.
    settings.source = "line 7 max";
    condition->SetSettings(settings);
    ActionConditionMeasurementDialog dialog(*condition, &image, true, nullptr);
    EXPECT_EQ(dialog.SourcePicker()->ProbeBox()->currentText(), QStringLiteral("line 7"));
    EXPECT_EQ(dialog.SourcePicker()->GetSource(), CString("line 7 max"));
    dialog.accept();
    EXPECT_EQ(condition->GetSettings(), settings);
}

TEST(ConditionDialogs, ANewMeasurementConditionNeedsAProbePicked)
{
    ListingProbedImage image;
    ListingProbedImage empty;
    empty.spots.clear();
    empty.areas.clear();
    // An image without probes and one with three must behave alike at first: nothing is
    // preselected, and OK is refused. Otherwise a user could store the first probe of the list
    // without having chosen it.
    for (ListingProbedImage* listing : {&empty, &image}) {
        CRefcountPtr<ActionConditionMeasurement> condition(new ActionConditionMeasurement());
        ActionConditionMeasurementDialog dialog(*condition, listing, true, nullptr);
        dialog.NameEdit()->setText(QStringLiteral("New"));
        EXPECT_EQ(dialog.SourcePicker()->ProbeBox()->currentIndex(), -1);
        dialog.accept();
        EXPECT_TRUE(IsRefused(dialog, *dialog.MessageLabel()));
        EXPECT_EQ(condition->GetSettings(), Settings());
        EXPECT_EQ(condition->GetName(), CString());
        // The refused dialog is used again, which shows that a refusal can be corrected. Index 2
        // is "Area 2" with default code 2, so picking just the probe already gives "area 2 max".
        if (listing == &image) {
            dialog.SourcePicker()->ProbeBox()->setCurrentIndex(2);
            dialog.accept();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(condition->GetSettings().source, CString("area 2 max"));
        }
    }
}

TEST(ConditionDialogs, TimerDialogWritesThePeriodAndRefusesNone)
{
    CRefcountPtr<ActionConditionTimePulse> condition(new ActionConditionTimePulse());
    condition->SetName("Tick");
    condition->SetPeriod(2.0);
    {
        ActionConditionTimePulseDialog dialog(*condition, true, nullptr);
        EXPECT_EQ(dialog.PeriodBox()->value(), 2.0);
        // A spin box clamps what it is given to its range, so 0 has to lie within the range. With
        // a higher minimum the box would hold a valid period and there would be nothing to refuse.
        dialog.PeriodBox()->setValue(0.0);
        dialog.accept();
        EXPECT_TRUE(IsRefused(dialog, *dialog.MessageLabel()));
        EXPECT_EQ(condition->GetPeriod(), 2.0);
        // The box also rounds to its decimals; 0.25 only comes back unchanged if it keeps at least
        // two.
        dialog.PeriodBox()->setValue(0.25);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(condition->GetPeriod(), 0.25);
    }
}

TEST(ConditionDialogs, CombinationDialogWritesOperatorAndOperands)
{
    CRefcountPtr<ActionConditionCombination> condition(new ActionConditionCombination());
    condition->SetName("Both");
    condition->SetCombination(ActionConditionCombination::Operator::And, {CString("A"), CString("B")});
    ActionConditionCombinationDialog dialog(*condition, true, nullptr);
    EXPECT_EQ(dialog.OperandsEdit()->toPlainText(), QStringLiteral("A\nB"));
    EXPECT_EQ(dialog.OperatorBox()->currentData().toInt(), int(ActionConditionCombination::Operator::And));

    Choose(*dialog.OperatorBox(), int(ActionConditionCombination::Operator::Or));
    // One operand per line: the ends are trimmed, the blank inside "Hot spot" stays and empty
    // lines are dropped, which makes three operands of five line breaks' worth of text. A leading
    // '#' and a dot are allowed in a name.
    dialog.OperandsEdit()->setPlainText(QStringLiteral("  Hot spot \n\n#true\nDoor.open\n"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(condition->GetOperator(), ActionConditionCombination::Operator::Or);
    EXPECT_EQ(condition->GetOperands(),
              (std::vector<CString>{CString("Hot spot"), CString("#true"), CString("Door.open")}));
}

TEST(ConditionDialogs, CombinationDialogRefusesBadOperands)
{
    using Operator = ActionConditionCombination::Operator;
    const struct
    {
        const char* what;
        Operator op;
        const char* operands;
        const char* inMessage; // a part of the message that says what is wrong
    } cases[] = {
        {"no operand", Operator::And, " \n", ""},
        {"NOT over two", Operator::Not, "A\nB", ""},
        {"a bad name", Operator::Or, "A\nB;C", "B;C"},
        {"itself", Operator::And, "A\nboth", "both"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        CRefcountPtr<ActionConditionCombination> condition(new ActionConditionCombination());
        // The name matters to the case "itself": the operand "both" differs from "Both" only in
        // case and must still be recognised as the condition naming itself.
        condition->SetName("Both");
        condition->SetCombination(Operator::And, {CString("A"), CString("B")});
        ActionConditionCombinationDialog dialog(*condition, true, nullptr);
        // The operator is part of the check: two operands are fine for And and Or, while Not over
        // the same "A" and "B" is refused.
        Choose(*dialog.OperatorBox(), int(test.op));
        dialog.OperandsEdit()->setPlainText(QString::fromUtf8(test.operands));
        dialog.accept();
        EXPECT_TRUE(IsRefused(dialog, *dialog.MessageLabel()));
        EXPECT_TRUE(dialog.MessageLabel()->text().contains(QString::fromUtf8(test.inMessage)))
            << dialog.MessageLabel()->text().toStdString();
        EXPECT_EQ(condition->GetOperator(), Operator::And);
        EXPECT_EQ(condition->GetOperands(), (std::vector<CString>{CString("A"), CString("B")}));
    }
}

// One dialog per condition type with options, as EditUI opens it, with a way to change one option.
struct DialogCase
{
    const char* type;
    // Copying a case copies the pointer, not the condition, so the edits made through EditUI are
    // seen by every copy of the case.
    CRefcountPtr<ActionCondition> condition;
    std::function<CString(const ActionCondition&)> options; // the options as text, to compare
    // EditUI creates its dialog itself and the tests only get a QDialog, so the controls are found
    // by object name. Renaming a control in a dialog makes findChild return null here.
    std::function<void(QDialog&)> changeOption;
};

// Builds new conditions on each call, so the editing test and the read-only test do not share any.
// Each `options` text has to include the option that its `changeOption` alters, or the comparisons
// would prove nothing: the threshold goes from 60 to 99, the period from 3 to 7 and the operands
// from "A;B;" to "C;".
std::vector<DialogCase> DialogCases()
{
    CRefcountPtr<ActionConditionTimePulse> timer(new ActionConditionTimePulse());
    timer->SetPeriod(3.0);
    CRefcountPtr<ActionConditionCombination> combination(new ActionConditionCombination());
    combination->SetCombination(ActionConditionCombination::Operator::And, {CString("A"), CString("B")});
    std::vector<DialogCase> cases{
        {ActionConditionMeasurement::TypeId, MeasurementCondition(),
         [](const ActionCondition& c) {
             const auto& s = static_cast<const ActionConditionMeasurement&>(c).GetSettings();
             return s.source + CString(" ") + CString(QString::number(s.threshold));
         },
         [](QDialog& d) { d.findChild<QDoubleSpinBox*>(QStringLiteral("threshold"))->setValue(99.0); }},
        {ActionConditionTimePulse::TypeId, timer,
         [](const ActionCondition& c) {
             return CString(QString::number(static_cast<const ActionConditionTimePulse&>(c).GetPeriod()));
         },
         [](QDialog& d) { d.findChild<QDoubleSpinBox*>(QStringLiteral("period"))->setValue(7.0); }},
        {ActionConditionCombination::TypeId, combination,
         [](const ActionCondition& c) {
             CString text;
             for (const CString& operand : static_cast<const ActionConditionCombination&>(c).GetOperands())
                 text += operand + CString(";");
             return text;
         },
         [](QDialog& d) {
             d.findChild<QPlainTextEdit*>(QStringLiteral("operands"))->setPlainText(QStringLiteral("C"));
         }},
    };
    // The same name and description for all types, replacing the ones MeasurementCondition gave,
    // let the tests check every case with the same expectations.
    for (DialogCase& test : cases) {
        test.condition->SetName("Named");
        test.condition->SetDescription("described");
    }
    return cases;
}

TEST(ConditionDialogs, EditUIWritesOnOkAndKeepsTheConditionOnCancel)
{
    for (const DialogCase& test : DialogCases()) {
        SCOPED_TRACE(test.type);
        const CString options = test.options(*test.condition);
        // Renames the condition, changes one option and closes the dialog with `close`.
        const auto editAndClose = [&](void (QDialog::*close)()) {
            // `close` is called through a pointer to a QDialog member, which still dispatches
            // virtually, so each dialog's own accept runs with its checks and writing.
            return WithModalDialog(
                [&](QDialog& dialog) {
                    dialog.findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("Other"));
                    test.changeOption(dialog);
                    (dialog.*close)();
                },
                [&] { return test.condition->EditUI(nullptr, nullptr, ActionIO(), true); });
        };
        // Cancel has to come first: it is checked against the untouched condition, which the
        // accepted run afterwards changes for good.
        EXPECT_FALSE(editAndClose(&QDialog::reject));
        EXPECT_EQ(test.condition->GetName(), CString("Named"));
        EXPECT_EQ(test.options(*test.condition), options);

        const bool accepted = editAndClose(&QDialog::accept);
        EXPECT_TRUE(accepted);
        EXPECT_EQ(test.condition->GetName(), CString("Other"));
        // The description was not edited, so it must survive the round trip from the condition to
        // the control and back.
        EXPECT_EQ(test.condition->GetDescription(), CString("described"));
        EXPECT_NE(test.options(*test.condition), options);
    }
}

TEST(ConditionDialogs, WithoutTheEditFlagTheDialogsOnlyShow)
{
    for (const DialogCase& test : DialogCases()) {
        SCOPED_TRACE(test.type);
        const CString options = test.options(*test.condition);
        const ActionIO io;
        const bool answer = WithModalDialog(
            [&](QDialog& dialog) {
                auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttons"));
                // Exactly one button, Close, so neither OK nor Cancel is offered. The null check
                // comes first because the comparison reads the button box.
                EXPECT_TRUE(buttons && buttons->standardButtons() == QDialogButtonBox::Close);
                EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("name"))->isReadOnly());
                // Combo boxes have no read-only state and are disabled instead, whereas spin boxes
                // and text fields are read-only and can still be selected and copied from.
                for (QComboBox* box : dialog.findChildren<QComboBox*>())
                    EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
                for (QAbstractSpinBox* box : dialog.findChildren<QAbstractSpinBox*>())
                    EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
                for (QPlainTextEdit* edit : dialog.findChildren<QPlainTextEdit*>())
                    EXPECT_TRUE(edit->isReadOnly());
                // Even a change made behind the controls' back is not written.
                test.changeOption(dialog);
                // Accepts although no button offers it. The missing edit flag alone has to keep
                // the change from being written and make EditUI answer false.
                dialog.accept();
            },
            [&] { return test.condition->EditUI(nullptr, nullptr, io, false); });
        EXPECT_FALSE(answer);
        EXPECT_EQ(test.options(*test.condition), options);
    }
}

TEST(ConditionDialogs, TheMarkerConditionHasNoDialog)
{
    CRefcountPtr<ActionConditionImageHeader> condition(new ActionConditionImageHeader());
    // The edit flag is set, so the answer false comes from the type having no options. The call is
    // made without WithModalDialog, since it is expected to return at once.
    EXPECT_FALSE(condition->EditUI(nullptr, nullptr, ActionIO(), true));
}

TEST(DecorationDialog, WritesTheDelaysOnOkOnly)
{
    CRefcountPtr<ActionConditionMeasurement> inner = MeasurementCondition();
    CRefcountPtr<DecoratedActionCondition> decorated(new DecoratedActionCondition(inner, 0.0, 0.0));
    {
        DecoratedActionConditionDialog dialog(*decorated, nullptr);
        dialog.OnDelayBox()->setValue(2.5);
        dialog.OffDelayBox()->setValue(10.0);
        dialog.reject();
    }
    EXPECT_EQ(decorated->GetOnDelay(), 0.0);
    EXPECT_EQ(decorated->GetOffDelay(), 0.0);

    const bool accepted = WithModalDialog(
        [](QDialog& dialog) {
            dialog.findChild<QDoubleSpinBox*>(QStringLiteral("onDelay"))->setValue(2.5);
            dialog.findChild<QDoubleSpinBox*>(QStringLiteral("offDelay"))->setValue(10.0);
            dialog.accept();
        },
        [&] { return decorated->EditDecoratedUI(nullptr); });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(decorated->GetOnDelay(), 2.5);
    EXPECT_EQ(decorated->GetOffDelay(), 10.0);
    // The delays are written without needless decimals: 2.5 stays "2.5" and 10.0 becomes "10".
    EXPECT_EQ(decorated->DecorationDescription(), CString("on 2.5 s, off 10 s"));

    const bool cancelled = WithModalDialog([](QDialog& dialog) { dialog.reject(); },
                                           [&] { return decorated->EditDecoratedUI(nullptr); });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(decorated->GetOnDelay(), 2.5);

    // Delays a dialog cannot give are refused by the condition itself, which keeps its delays.
    EXPECT_THROW(decorated->SetDelays(-1.0, 0.0), CException);
    // Infinity is not negative, so it needs a check besides the one for -1. The on delay of 0 in
    // this call is valid, yet 2.5 must remain: both values are checked before either is stored.
    EXPECT_THROW(decorated->SetDelays(0.0, std::numeric_limits<double>::infinity()), CException);
    EXPECT_EQ(decorated->GetOnDelay(), 2.5);
    EXPECT_EQ(decorated->GetOffDelay(), 10.0);
}

TEST(DecorationDialog, ATriggerOnlyConditionCannotBeDelayed)
{
    CRefcountPtr<ActionConditionTimePulse> timer(new ActionConditionTimePulse());
    EXPECT_FALSE(DecoratedActionCondition::IsDecorationAvailable(*timer));
    EXPECT_TRUE(DecoratedActionCondition::IsDecorationAvailable(*MeasurementCondition()));
    // The constructor accepts the timer without complaint, so EditDecoratedUI has to do the
    // refusing.
    DecoratedActionCondition decorated(timer, 0.0, 0.0);
    // No dialog opens (a modal one would never close here).
    EXPECT_FALSE(decorated.EditDecoratedUI(nullptr));
}

TEST(DecorationDialog, TheDelayedConditionEditsItsConditionUnderItsOwnName)
{
    CRefcountPtr<ActionConditionMeasurement> inner = MeasurementCondition();
    CRefcountPtr<DecoratedActionCondition> decorated(new DecoratedActionCondition(inner, 1.0, 1.0));
    decorated->SetName("Delayed");
    QString shownName;
    const bool accepted = WithModalDialog(
        [&](QDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("name"));
            shownName = name->text();
            name->setText(QStringLiteral("Renamed"));
            dialog.findChild<QDoubleSpinBox*>(QStringLiteral("threshold"))->setValue(70.0);
            dialog.accept();
        },
        [&] { return decorated->EditUI(nullptr, nullptr, ActionIO(), true); });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(shownName, QStringLiteral("Delayed"));
    EXPECT_EQ(decorated->GetName(), CString("Renamed"));
    EXPECT_EQ(inner->GetSettings().threshold, 70.0);
    EXPECT_EQ(decorated->GetOnDelay(), 1.0);
}

} // namespace
} // namespace tessaro
