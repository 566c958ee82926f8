// The document's filter commands and the correction dialog: parameters applied with their
// messages, the dialog's checks, read-only state, dew point and emissivity table, the main
// offset's creation and edit, and the filters' access to the document.
#include "corrections/DocumentFilterCommands.h"

#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "app/MainFrameAutomation.h"
#include "common/TestImages.h"
#include "corrections/CDialogEmissivity.h"
#include "corrections/EmisMap.h"
#include "corrections/FilterOutsideAccessDoc.h"
#include "document/ImageSequence.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/UndoManager.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterTempOffset.h"
#include "filters/CDynamicEAByMap.h"
#include "filters/FilterClassTable.h"
#include "objectdialogs/FilterTempOffsetDialog.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/dravune/NoAccelEdit.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CDialogEmissivityTable.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "tests/filters/EmisMapInputs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tessaro {
namespace {

// A 6 x 4 raw image with its content flags (emissivity and ambient rows).
CThermoPtr Image()
{
    // Column x is asked for 20 + x degrees in each row, so pixel (3, 2) stands for 23 and pixel
    // (1, 1) for 21. The row argument is ignored.
    CThermoPtr thermo = test::RawImageOfTemperatures(6, 4, [](int x, int) { return 20.0 + x; });
    thermo->UpdateContentFlags();
    return thermo;
}

// A document with one selected frame and a cleared modified flag. A constructor cannot use
// ASSERT_TRUE, so the outcome goes into `loaded`, which a test checks before it touches the thermo
// image.
struct Document
{
    Document()
    {
        CPreloadImageList frames{test::InMemoryFrame("a", Image())};
        // The && keeps the order: frame 0 is selected only once the list has been appended.
        loaded = document.GetImageSequence().AppendImages(frames, WorkflowKindSequence) &&
                 document.SelectFrameNoLeave(0);
        // Cleared last, so that a later IsModified() reflects the command under test and not the
        // loading above.
        document.SetModifiedFlag(false);
    }
    ThermoDoc document;
    bool loaded = false;
};

// Records the object-changed messages of aspect filters-or-correction.
class ChangeRecorder : public AppMessageSubscriber
{
public:
    ChangeRecorder() : AppMessageSubscriber(AppMessageList::Normal) {}
    void OnAppMessage(const AppMessage& message) override
    {
        // Both the type and the aspect must match, so other messages sent along the way do not
        // disturb tests that compare the exact count.
        if (message.type == AppMsg::ObjectChanged && message.param == ObjectChangeAspect::FiltersOrCorrection)
            ++changes;
    }
    int changes = 0;
};

// Plays the correction dialog: `play` acts on the initialised dialog, then OK is pressed.
struct CorrectionPlay
{
    // The lambda owns `play` by move, so the caller's function object may be a temporary. The
    // outcome is read back from the dialog instead of being assumed Accepted, because accept() can
    // end in a refusal or, when read-only, in a cancel.
    explicit CorrectionPlay(std::function<void(CDialogEmissivity&)> play)
        : player(PlayDialog<CDialogEmissivity>([play = std::move(play)](CDialogEmissivity& dialog) {
              dialog.show();
              play(dialog);
              dialog.accept();
              return dialog.result();
          }))
    {}
    // Ties the playing to this object's lifetime: it has to exist when the command opens its
    // dialog, which is why tests with several plays give each one its own block.
    const ModalPlayerScope player;
};

double DocumentEmissivity(ThermoDoc& document)
{
    // The getter's return value is not looked at. If it wrote nothing, the 0.0 set here would come
    // back and fail a comparison with a real emissivity.
    double emissivity = 0.0;
    double ambient = 0.0;
    document.GetImageEmissivity(emissivity, ambient);
    return emissivity;
}

TEST(DocumentFilterCommands, TheCorrectionDialogAppliesItsParametersToTheImage)
{
    Document fixture;
    ASSERT_TRUE(fixture.loaded);
    ChangeRecorder changes;
    // Read before the command runs, because applying the correction recomputes the pixel values.
    const double before = fixture.document.GetThermo()->D(3, 2);
    CorrectionPlay play([](CDialogEmissivity& dialog) {
        dialog.GetEmissivityEdit().SetText(QStringLiteral("0.80"));
        dialog.GetAmbientEdit().SetText(QStringLiteral("0.0"));
    });
    EXPECT_TRUE(DocumentFilterCommands(fixture.document).EditCorrectionParameters(nullptr, true));
    EXPECT_DOUBLE_EQ(DocumentEmissivity(fixture.document), 0.80);
    EXPECT_GT(fixture.document.GetThermo()->D(3, 2), before); // less emitted, less reflected: warmer
    // At least one message is required, not an exact number, since two parameters change in one go
    // here.
    EXPECT_GE(changes.changes, 1);
    EXPECT_TRUE(fixture.document.IsModified());
}

struct EmissivityCase
{
    const char* text;
    bool accepted;
};

// Both limits belong to the range: 0.01 and 1 pass, while 1.01 and 0.009 lie just outside. Text
// that is no number, such as "high", gets the same message as a number out of range.
TEST(DocumentFilterCommands, TheDialogRefusesEmissivitiesOutsideItsRangeWithTheRangeShown)
{
    Document fixture;
    ASSERT_TRUE(fixture.loaded);
    for (const EmissivityCase& c :
         {EmissivityCase{"0.01", true}, EmissivityCase{"1", true}, EmissivityCase{"1.01", false},
          EmissivityCase{"0.009", false}, EmissivityCase{"high", false}}) {
        CDialogEmissivity dialog(fixture.document, nullptr, true);
        dialog.show();
        dialog.GetEmissivityEdit().SetText(QString::fromUtf8(c.text));
        QString box;
        QTimer::singleShot(0, [&box] {
            if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box = shown->text();
                shown->done(QMessageBox::Ok);
            }
        });
        EXPECT_EQ(dialog.ValidateAndStore(false), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_TRUE(box.isEmpty());
        } else {
            EXPECT_EQ(box, QStringLiteral("Please, enter a correct emissivity value.\n[0.01, 1.00]."))
                << c.text;
        }
    }
}

// The third constructor argument decides which field starts with the focus; with false it is the
// ambient field. The value -300 is refused because it lies below absolute zero, -273.15 °C.
TEST(DocumentFilterCommands, TheAmbientIsCheckedInTheDisplayUnitAndTheFocusFollowsTheCaller)
{
    Document fixture;
    ASSERT_TRUE(fixture.loaded);
    CDialogEmissivity dialog(fixture.document, nullptr, false);
    dialog.show();
    // QApplication::focusWidget() reports the focus of the active window only, so the dialog is
    // made active before the focus is compared.
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(QApplication::focusWidget(), &dialog.GetAmbientEdit());
    dialog.GetAmbientEdit().SetText(QStringLiteral("-300"));
    QString box;
    // The message box runs its own event loop inside ValidateAndStore(), which does not return
    // until the box is closed. The closing step is therefore queued first and runs from that loop,
    // where it copies the text and dismisses the box.
    QTimer::singleShot(0, [&box] {
        if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box = shown->text();
            shown->done(QMessageBox::Ok);
        }
    });
    EXPECT_FALSE(dialog.ValidateAndStore(false));
    EXPECT_EQ(box, QStringLiteral("Please, enter a correct temperature value."));
    // The same dialog is used again after the refusal: a valid entry must still be stored, and it
    // comes back as the number typed.
    dialog.GetAmbientEdit().SetText(QStringLiteral("31.5"));
    EXPECT_TRUE(dialog.ValidateAndStore(true));
    EXPECT_DOUBLE_EQ(dialog.GetParameters().GetAmbient(), 31.5);
}

// Switches automation mode on for as long as the object lives. The destructor registers nullptr,
// so no pointer to this stack object stays behind for later tests.
class Automation final : public MainFrameAutomation
{
public:
    Automation() { Register(this); }
    ~Automation() override { Register(nullptr); }
    bool IsAutomationModeActive() const override { return true; }
    bool SaveCurrentProject() override { return true; }
    void StopAutomationMode() override {}
};

TEST(DocumentFilterCommands, WhileAutomationRunsTheDialogsAreReadOnlyAndOkCancels)
{
    Document fixture;
    ASSERT_TRUE(fixture.loaded);
    // Created before the dialogs, so that the mode is already active when they are constructed.
    Automation automation;
    CDialogEmissivity dialog(fixture.document, nullptr, true);
    dialog.show();
    EXPECT_TRUE(dialog.IsReadOnly());
    EXPECT_FALSE(dialog.GetEmissivityEdit().isEnabled());
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("1"))->isEnabled());
    // OK on a read-only dialog must end as Rejected; callers then take it for a cancel and apply
    // nothing.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // The offset dialog is opened by the command itself, so its controls can only be examined from
    // a player. The player returns the dialog's own result, which lets the command see the cancel
    // that accept() turned into.
    ModalRunner::SetPlayer(PlayDialog<FilterTempOffsetDialog>([](FilterTempOffsetDialog& offset) {
        offset.show();
        for (const char* name : {"831", "832", "824", "825", "1"})
            EXPECT_FALSE(offset.findChild<QWidget*>(QString::fromUtf8(name))->isEnabled()) << name;
        offset.accept();
        return offset.result();
    }));
    EXPECT_FALSE(DocumentFilterCommands(fixture.document).EditTemperatureOffset(nullptr));
    ModalRunner::SetPlayer({});
    // A false return alone would not show that the list is untouched, so the offset filter is
    // looked up as well.
    EXPECT_EQ(fixture.document.GetFilters().FindByClassId(FilterClassTempOffsetConst), nullptr);
}

TEST(DocumentFilterCommands, TheDewPointIsothermFollowsTheDialogAtOnce)
{
    Document fixture;
    ASSERT_TRUE(fixture.loaded);
    // Looks the isotherm up afresh in the document's palette on each call, so it sees what the
    // open dialog has just changed. It returns false when the palette has no dew point isotherm,
    // and `out` is then of no interest.
    const auto isotherm = [&fixture](NorvalyPaletteDefinition::Isotherm& out) {
        return fixture.document.GetSequencePalScaleFrontEnd()
            .GetPalScale()
            .GetPaletteDefinition()
            .GetIsotherm(CDewPointSentry::DewPointIsotherm, out);
    };
    NorvalyPaletteDefinition::Isotherm shown;
    {
        CDialogEmissivity dialog(fixture.document, nullptr, true);
        dialog.show();
        auto* on = qobject_cast<QCheckBox*>(dialog.GetInspectorControl(CCorrectParameterSet::tag_dew_point));
        ASSERT_TRUE(on);
        // Setting the value while the box is unchecked must not create an isotherm. Checking the
        // box afterwards picks up the 12.5 already entered, and from then on each new value moves
        // the isotherm directly.
        dialog.GetDewPointValue()->setValue(12.5);
        EXPECT_FALSE(isotherm(shown));
        on->setChecked(true);
        ASSERT_TRUE(isotherm(shown));
        EXPECT_DOUBLE_EQ(shown.value, 12.5);
        dialog.GetDewPointValue()->setValue(14.0);
        ASSERT_TRUE(isotherm(shown));
        EXPECT_DOUBLE_EQ(shown.value, 14.0);
        dialog.reject(); // cancel takes back the isotherm the sentry gave
    }
    // Checked after the block, so the dialog and whatever it holds are destroyed by then.
    EXPECT_FALSE(isotherm(shown));

    // Applied through the command, the document's set carries the dew point and the palette keeps it.
    {
        CorrectionPlay play([](CDialogEmissivity& dialog) {
            qobject_cast<QCheckBox*>(dialog.GetInspectorControl(CCorrectParameterSet::tag_dew_point))
                ->setChecked(true);
            dialog.GetDewPointValue()->setValue(9.5);
        });
        EXPECT_TRUE(DocumentFilterCommands(fixture.document).EditCorrectionParameters(nullptr, true));
    }
    ASSERT_TRUE(isotherm(shown));
    EXPECT_DOUBLE_EQ(shown.value, 9.5);

    // Switched off, moved, then cancelled or confirmed unchanged: the isotherm is back where it was.
    for (const bool ok : {false, true}) {
        CDialogEmissivity dialog(fixture.document, nullptr, true);
        dialog.show();
        auto* on = qobject_cast<QCheckBox*>(dialog.GetInspectorControl(CCorrectParameterSet::tag_dew_point));
        on->setChecked(false);
        EXPECT_FALSE(isotherm(shown));
        on->setChecked(true);
        // The value goes to 3.0 and returns to the stored 9.5. IsChanged() must then be false, so
        // it has to depend on the final values and not on the fact that something was edited.
        dialog.GetDewPointValue()->setValue(3.0);
        dialog.GetDewPointValue()->setValue(9.5);
        if (ok)
            dialog.accept();
        else
            dialog.reject();
        EXPECT_FALSE(dialog.IsChanged()) << ok;
        ASSERT_TRUE(isotherm(shown)) << ok;
        EXPECT_DOUBLE_EQ(shown.value, 9.5) << ok;
    }
    {
        CDialogEmissivity dialog(fixture.document, nullptr, true);
        dialog.show();
        // The dew point is already on from the applied set, so changing the value is enough to
        // move the isotherm from 9.5 to 4.0. Cancel has to restore the old value here, not remove
        // the isotherm.
        dialog.GetDewPointValue()->setValue(4.0);
        ASSERT_TRUE(isotherm(shown));
        EXPECT_DOUBLE_EQ(shown.value, 4.0);
        dialog.reject();
    }
    ASSERT_TRUE(isotherm(shown));
    EXPECT_DOUBLE_EQ(shown.value, 9.5);
}

TEST(DocumentFilterCommands, OkWithoutAChangeKeepsTheCorrectionItsMapAndTheDocumentUnmodified)
{
    Document fixture;
    ASSERT_TRUE(fixture.loaded);
    ThermoDoc& document = fixture.document;
    // Values the fields show rounded, and a map on the image's emissivity filter.
    CCorrectParameterSet set;
    ASSERT_TRUE(GetDocumentCorrectParameterSet(document, set));
    // If OK stored the rounded text of the fields, these two values would change although nobody
    // edited them. The exact comparisons further down would catch that.
    set.SetEmissivity(0.955);
    set.SetAmbient(21.04);
    ASSERT_TRUE(ThermoDocCorrection(document).Apply(set, 0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wall.emp"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 24 is 6 x 4, one value per pixel, given for the emissivity and the background layer
        // alike.
        file.write(test::MapVersion2(document.GetThermo()->GetImageType(), 6, 4, 24, 800, 24, 3032));
    }
    EmisMap map(document);
    ASSERT_TRUE(map.Load(CString(path), true, true)) << map.GetLastError().toQString().toStdString();
    // The set-up above changes the document, so the flag is cleared here and the pixel value and
    // undo count are taken only now, as the baseline for the checks after OK.
    document.SetModifiedFlag(false);
    const double warm = document.GetThermo()->D(3, 2);
    const std::size_t undoSteps = document.GetUndoManager().GetUndoCount();
    // True only while the emissivity filter still carries a map with both layers. A correction
    // applied without need could replace the map, which the numbers in the fields would not
    // reveal.
    const auto installed = [&document] {
        CRefcountPtr<CDynamicEAByMap> source;
        return GetEmissivityMap(document.GetFilters().GetEmissivityFilter(), source) && source &&
               source->HasEmissivity() && source->HasBackground();
    };
    ASSERT_TRUE(installed());

    // Starts listening after the set-up, so that Apply() and the map's loading are not counted.
    ChangeRecorder changes;
    {
        // An empty play: the dialog opens and OK is pressed with no field touched. The command
        // must return false, as it does for a cancel.
        CorrectionPlay look([](CDialogEmissivity&) {});
        EXPECT_FALSE(DocumentFilterCommands(document).EditCorrectionParameters(nullptr, true));
    }
    EXPECT_TRUE(installed());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(changes.changes, 0);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), undoSteps);
    // Compared exactly, without a tolerance, since an unchanged correction must leave the pixel as
    // it was to the last bit.
    EXPECT_EQ(document.GetThermo()->D(3, 2), warm);
    double emissivity = 0.0;
    double ambient = 0.0;
    ASSERT_TRUE(document.GetImageEmissivity(emissivity, ambient));
    EXPECT_DOUBLE_EQ(emissivity, 0.955);
    EXPECT_DOUBLE_EQ(ambient, 21.04);

    // A value typed over and back is no change either; a new one is applied.
    {
        CorrectionPlay retype([](CDialogEmissivity& dialog) {
            // Puts back the text as displayed, which is rounded and so not the stored 0.955. The
            // dialog must still treat the field as unedited.
            const QString shown = dialog.GetEmissivityEdit().GetText();
            dialog.GetEmissivityEdit().SetText(QStringLiteral("0.50"));
            dialog.GetEmissivityEdit().SetText(shown);
        });
        EXPECT_FALSE(DocumentFilterCommands(document).EditCorrectionParameters(nullptr, true));
    }
    EXPECT_TRUE(installed());
    EXPECT_FALSE(document.IsModified());
    {
        // Only the ambient is edited. The emissivity must stay at exactly 0.955 and not take the
        // rounded text of its untouched field.
        CorrectionPlay edit(
            [](CDialogEmissivity& dialog) { dialog.GetAmbientEdit().SetText(QStringLiteral("25.0")); });
        EXPECT_TRUE(DocumentFilterCommands(document).EditCorrectionParameters(nullptr, true));
    }
    ASSERT_TRUE(document.GetImageEmissivity(emissivity, ambient));
    EXPECT_DOUBLE_EQ(ambient, 25.0);
    EXPECT_DOUBLE_EQ(emissivity, 0.955);
    EXPECT_TRUE(document.IsModified());
    // One message over the whole test: the two OKs without a change sent none, and the ambient
    // edit sent one.
    EXPECT_EQ(changes.changes, 1);
}

TEST(DocumentFilterCommands, ChoosingFromTheEmissivityTableDropsUnconfirmedTyping)
{
    Document fixture;
    ASSERT_TRUE(fixture.loaded);
    CDialogEmissivity dialog(fixture.document, nullptr, true);
    dialog.show();
    // Remembers the text that belongs to the stored parameters; the "55" typed next is never
    // validated or stored.
    const QString ambient = dialog.GetAmbientEdit().GetText();
    dialog.GetAmbientEdit().SetText(QStringLiteral("55"));
    {
        // The player returns Accepted itself after selecting a row, so the table needs neither to
        // be shown nor to be closed.
        const ModalPlayerScope player(PlayDialog<CDialogEmissivityTable>([](CDialogEmissivityTable& table) {
            table.SelectRow(2); // asphalt, 0.93
            return int(QDialog::Accepted);
        }));
        dialog.OnEmissivityTable();
    }
    // The choice sets the emissivity and refreshes the ambient field too, which brings back the
    // text from before the typing.
    EXPECT_EQ(dialog.GetEmissivityEdit().GetText(), QStringLiteral("0.93"));
    EXPECT_EQ(dialog.GetAmbientEdit().GetText(), ambient);
}

// Plays the offset dialog: `play` acts on it, then OK (or Cancel).
struct OffsetPlay
{
    // The play and the choice of button go into function-local statics, set before the player is
    // installed. The player's lambda therefore captures nothing, but only one OffsetPlay can be in
    // use at a time, because a second one would overwrite the first one's settings.
    OffsetPlay(std::function<void(FilterTempOffsetDialog&)> play, bool ok)
    {
        Play() = std::move(play);
        Ok() = ok;
        ModalRunner::SetPlayer(PlayDialog<FilterTempOffsetDialog>([](FilterTempOffsetDialog& dialog) {
            dialog.show();
            Play()(dialog);
            if (Ok())
                dialog.accept();
            else
                dialog.reject();
            return dialog.result();
        }));
    }
    // Takes the player out again, so that it does not answer dialogs opened after this object is
    // gone.
    ~OffsetPlay() { ModalRunner::SetPlayer({}); }
    static std::function<void(FilterTempOffsetDialog&)>& Play()
    {
        static std::function<void(FilterTempOffsetDialog&)> play;
        return play;
    }
    static bool& Ok()
    {
        static bool ok = true;
        return ok;
    }
};

// Runs through cancel, creation and edit on one document, so each block relies on the state the
// previous one left.
TEST(DocumentFilterCommands, TheMainOffsetIsCreatedEditedAndRecomputesTheImage)
{
    Document fixture;
    ASSERT_TRUE(fixture.loaded);
    ChangeRecorder changes;
    const double before = fixture.document.GetThermo()->D(1, 1);
    {
        // Cancel comes first, while no offset exists: the position set in the dialog must reach
        // neither the image nor the modified flag, and no message may be sent.
        OffsetPlay cancel([](FilterTempOffsetDialog& dialog) { dialog.GetValueControl().SetPosition(3.0); },
                          false);
        EXPECT_FALSE(DocumentFilterCommands(fixture.document).EditTemperatureOffset(nullptr));
        EXPECT_FALSE(fixture.document.IsModified());
        EXPECT_EQ(changes.changes, 0);
    }
    {
        OffsetPlay create([](FilterTempOffsetDialog& dialog) { dialog.GetValueControl().SetPosition(1.5); },
                          true);
        EXPECT_TRUE(DocumentFilterCommands(fixture.document).EditTemperatureOffset(nullptr));
    }
    // The pointer is kept so that the edit below can be shown to change this filter and not to add
    // or substitute another.
    AnaFilter* main = fixture.document.GetFilters().FindByClassId(FilterClassTempOffsetConst);
    ASSERT_TRUE(dynamic_cast<AnaFilterTempOffsetConst*>(main));
    // With a start of about 21 degrees, an offset of 1.5 gives 22.5. The tolerance only allows for
    // floating-point rounding.
    EXPECT_NEAR(fixture.document.GetThermo()->D(1, 1), before + 1.5, 1e-9);
    EXPECT_TRUE(fixture.document.IsModified());
    EXPECT_EQ(changes.changes, 1);
    CString text;
    FormatTemperatureOffsetText(text, fixture.document.GetFilters(), fixture.document.GetThermo());
    EXPECT_EQ(text, CString("+1.5 °C"));

    {
        OffsetPlay edit(
            [](FilterTempOffsetDialog& dialog) {
                // Opened again, the dialog must start from the existing filter's offset and not
                // from a default.
                EXPECT_EQ(dialog.GetValueControl().GetText(), QStringLiteral("1.5"));
                dialog.GetValueControl().SetPosition(-0.5);
            },
            true);
        EXPECT_TRUE(DocumentFilterCommands(fixture.document).EditTemperatureOffset(nullptr));
    }
    EXPECT_EQ(fixture.document.GetFilters().FindByClassId(FilterClassTempOffsetConst), main);
    // The new offset replaces the old one: 21 becomes 20.5. If the offsets added up, 1.5 and -0.5
    // would give 22.
    EXPECT_NEAR(fixture.document.GetThermo()->D(1, 1), before - 0.5, 1e-9);
    EXPECT_EQ(changes.changes, 2);
}

// The script is well formed but names a measurement this document does not have. OffsetPlay
// presses OK, the dialog answers with a message box, and the command ends as a cancel.
TEST(DocumentFilterCommands, AReferenceScriptIsCheckedAgainstTheDocumentBeforeTheDialogCloses)
{
    Document fixture;
    ASSERT_TRUE(fixture.loaded);
    QString box;
    OffsetPlay play(
        [&box](FilterTempOffsetDialog& dialog) {
            dialog.findChild<QRadioButton*>(QStringLiteral("832"))->click();
            EXPECT_TRUE(dialog.IsScriptAreaShown());
            dialog.GetScriptEdit().setPlainText(QStringLiteral("reference area 1 max 36"));
            // Queued before OffsetPlay calls accept(), and run from the event loop of the message
            // box that accept() opens. The one callback closes the box, checks that the dialog is
            // still there, and then rejects it; otherwise the refused dialog would have no outcome
            // of its own to return.
            QTimer::singleShot(0, [&box, &dialog] {
                if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    box = shown->text();
                    shown->done(QMessageBox::Ok);
                }
                // Still open after the refusal: leave it.
                EXPECT_TRUE(dialog.isVisible());
                dialog.reject();
            });
        },
        true);
    EXPECT_FALSE(DocumentFilterCommands(fixture.document).EditTemperatureOffset(nullptr));
    // The message quotes only the measurement part of the script, "area 1 max", without the
    // leading keyword or the value 36.
    EXPECT_EQ(box, QStringLiteral("Measurement 'area 1 max' does not exist or is not supported."));
}

TEST(DocumentFilterCommands, AddingASubtractionFilterAnnouncesTheChangeWithoutUndoOrModification)
{
    Document fixture;
    ASSERT_TRUE(fixture.loaded);
    ChangeRecorder changes;
    DocumentFilterCommands(fixture.document).AddSubtractionFilter();
    EXPECT_EQ(changes.changes, 1);
    EXPECT_FALSE(fixture.document.IsModified());
    // The filter has to be in the list exactly when its class is available, so the test holds in
    // both cases. The change message above is expected either way.
    EXPECT_EQ(fixture.document.GetFilters().FindByClassId(FilterClassSubtraction) != nullptr,
              IsFilterClassAvailable(FilterClassSubtraction));
}

// Probes for the access tests: the area of each index reads 30 + index (max) and its signal
// counterpart 3000 + index.
class FakeProbe final : public ThermoProbe
{
public:
    explicit FakeProbe(int index) : m_index(index) {}
    int GetType() const override { return ThermoProbeTypeArea; }
    CString GetName() const override { return CString(); }
    CString GetObjectName() const override { return CString(); }
    int GetDefaultMeasurement() const override { return ThermoProbeMeasurementMax; }
    bool IsMeasurementSupported(int code) const override
    {
        return code == ThermoProbeMeasurementMax || code == ThermoProbeMeasurementMaxScalar;
    }
    // Area index 0 reads 30 as maximum and 3000 as signal maximum, index 1 reads 31 and 3001. The
    // distance between the two ranges shows which measurement was really asked for. With any other
    // code `value` is left as it was.
    bool GetValue(int measurement, double& value) const override
    {
        if (measurement == ThermoProbeMeasurementMax)
            value = 30.0 + m_index;
        else if (measurement == ThermoProbeMeasurementMaxScalar)
            value = 3000.0 + m_index;
        else
            return false;
        return true;
    }

private:
    int m_index;
};

// An image with two area probes that can be reached by type and index only; the lookups by name
// find nothing.
class FakeProbedImage final : public ProbedThermoImage
{
public:
    CThermo* GetThermo() override { return nullptr; }
    ThermoProbe* FindProbeOfType(int, const CString&) override { return nullptr; }
    ThermoProbe* GetProbe(int type, int index) override
    {
        if (type != ThermoProbeTypeArea || index < 0 || index >= 2)
            return nullptr;
        // One probe is held at a time: the next successful call destroys the one returned before,
        // so a caller must not keep the pointer across calls.
        m_probe = std::make_unique<FakeProbe>(index);
        return m_probe.get();
    }
    ThermoProbe* FindProbe(const CString&) override { return nullptr; }
    bool GetProbeMeasurements(const CString&, std::vector<int>&) override { return false; }
    bool GetProbeDefaultMeasurement(const CString&, int*) override { return false; }
    // Must agree with the index limit in GetProbe(), which accepts 0 and 1.
    int GetProbeCount(int type) override { return type == ThermoProbeTypeArea ? 2 : 0; }
    const ThermoProbeNameConverter& GetNameConverter() override { return m_converter; }

private:
    // A converter that recognises no kind and passes names through unchanged, enough for tests
    // that address probes by index.
    class NoNames final : public ThermoProbeNameConverter
    {
    public:
        bool ParseKind(const CString&, int&) const override { return false; }
        CString ToDisplayName(const CString& name) const override { return name; }
        CString ToInternalName(const CString& name) const override { return name; }
        CString MeasurementDisplayName(int) const override { return CString(); }
    };
    NoNames m_converter;
    std::unique_ptr<FakeProbe> m_probe;
};

// Has the signature SetProbedThermoDocFactory() expects. It ignores the data it is given and
// checks only the flags; a different value is reported as a failure, but an image is still
// returned.
CRefcountPtr<ProbedThermoImage> MakeFakeProbed(ThermoDocProbedData&, CThermo&, ThermoDocProbeTempBuffer&,
                                               int flags)
{
    EXPECT_EQ(flags, 7);
    return new FakeProbedImage;
}

TEST(FilterOutsideAccess, MeasurementsAreReadThroughTheProbesOfTheDocument)
{
    Document fixture;
    ASSERT_TRUE(fixture.loaded);
    // The index counts from zero, so areaOne asks for index 0. areaThree asks for index 2, one
    // past the two areas the fake image offers.
    const FilterMeasurementId areaOne{ThermoProbeMeasurementMax, 0, ThermoProbeTypeArea};
    const FilterMeasurementId areaThree{ThermoProbeMeasurementMax, 2, ThermoProbeTypeArea};
    double value = 0.0;
    {
        FilterOutsideAccessDoc access(fixture.document, fixture.document.GetThermo());
        EXPECT_FALSE(access.GetMeasurementValue(areaOne, &value)); // no probes installed
    }
    // The factory is global to the process, so the access object in the block above had none,
    // while those created from here on get the fake image.
    SetProbedThermoDocFactory(MakeFakeProbed);
    {
        FilterOutsideAccessDoc access(fixture.document, fixture.document.GetThermo());
        ASSERT_TRUE(access.GetMeasurementValue(areaOne, &value));
        EXPECT_EQ(value, 30.0);
        EXPECT_FALSE(access.GetMeasurementValue(areaThree, &value));
        // No analysis object of that key: no conversion.
        const double temperatures[2] = {20.0, 21.0};
        double values[2] = {0.0, 0.0};
        // The same key could be read a moment ago, so being able to read a measurement does not
        // imply that temperatures can be converted for it.
        EXPECT_FALSE(access.TemperaturesToImageValues(areaOne, temperatures, 2, values));
    }
    {
        // An image shown in signal reads the signal counterpart.
        CThermoPtr signal = Image();
        // The key still asks for the plain maximum. Because this image is switched to signal, the
        // access must fetch the scalar maximum instead, 3000 in place of 30.
        signal->SelectTemperature(false);
        FilterOutsideAccessDoc access(fixture.document, signal.Get());
        ASSERT_TRUE(access.GetMeasurementValue(areaOne, &value));
        EXPECT_EQ(value, 3000.0);
    }
    {
        CRefcountPtr<ThermoDocProbedDataRef> data(new ThermoDocProbedDataRef(fixture.document, false));
        CRefcountPtr<ThermoDocProbeTempBuffer> buffer(new ThermoDocProbeTempBuffer);
        // Both objects share the same data and buffer and differ only in the last argument, so
        // that flag alone explains the different results.
        FilterOutsideAccessProbedData enabled(data.Get(), fixture.document.GetThermo(), buffer.Get(), false);
        FilterOutsideAccessProbedData disabled(data.Get(), fixture.document.GetThermo(), buffer.Get(), true);
        // The value pointer may be null, which lets a caller ask whether a measurement can be read
        // without fetching it.
        EXPECT_TRUE(enabled.GetMeasurementValue(areaOne, nullptr));
        EXPECT_FALSE(disabled.GetMeasurementValue(areaOne, &value));
    }
    // Resets the global factory, so that tests run later in this process do not get fake probes.
    SetProbedThermoDocFactory(nullptr);
}

} // namespace
} // namespace tessaro
