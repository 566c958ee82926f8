// The spots, lines and areas lists of the Analysis Objects pane after a change of a correction:
// every cell shows what its object holds now, whichever road the change took (the correction
// dialog of the image information pane, the temperature offset, undo, an object's own correction).
#include "document/ThermoViewTestSupport.h"

#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnaRectObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "corrections/CDialogEmissivity.h"
#include "corrections/DocumentFilterCommands.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/UndoManager.h"
#include "filters/AnaFilter.h"
#include "filters/AnaFilterList.h"
#include "objectdialogs/FilterTempOffsetDialog.h"
#include "platform/framework/ModalRunner.h"
#include "panes/CAnaAreasView.h"
#include "panes/CAnaLinesView.h"
#include "panes/CAnaSpotsView.h"
#include "panes/CAnalysisView.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/norvaly/CThermo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tessaro {
namespace {

// What the correction dialog is told to type (null: the field is left as shown).
struct CorrectionTyping
{
    const char* emissivity = nullptr;
    const char* ambient = nullptr;
};

// PlayCorrectionDialog receives nothing but the dialog, so the texts to type travel through this
// one shared object: a step fills it before the dialog opens, and TearDown empties it for the next
// test.
CorrectionTyping& Typing()
{
    static CorrectionTyping typing;
    return typing;
}

int PlayCorrectionDialog(CDialogEmissivity& dialog)
{
    dialog.show();
    if (Typing().emissivity)
        dialog.GetEmissivityEdit().SetText(QString::fromUtf8(Typing().emissivity));
    if (Typing().ambient)
        dialog.GetAmbientEdit().SetText(QString::fromUtf8(Typing().ambient));
    dialog.accept();
    return dialog.result();
}

class AnalysisListsAfterCorrectionTest : public test::ImageWindowFixture
{
protected:
    void SetUp() override
    {
        OpenImage();
        // The pane exists before the objects do, so its lists have to pick them up from the
        // ObjectAdded messages that Add sends.
        m_pane = std::make_unique<CAnalysisView>();
        AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(*m_document);
        ASSERT_NE(owner, nullptr);
        m_spot = Add(std::make_unique<AnaPointObj>(owner, -1, QPoint(40, 30)));
        Add(std::make_unique<AnaPointObj>(owner, -1, QPoint(100, 80)));
        Add(std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                         std::vector<QPoint>{{10, 10}, {120, 90}}));
        m_area = Add(std::make_unique<AnaRectObj>(owner, -1, 8, QRect(60, 40, 50, 30)));
        // The area is the current object while the steps watch the first spot, so a refresh
        // limited to the current object would not pass.
        m_document->GetAnalysisObjects().SetCurrentObject(m_area, true, true);
    }
    // The player and the typed texts are shared by the process and would reach the next test if
    // left. The pane goes before the base class tears down the image window.
    void TearDown() override
    {
        ModalRunner::SetPlayer(nullptr);
        Typing() = {};
        m_pane.reset();
        test::ImageWindowFixture::TearDown();
    }

    // Adds the object, measures it and announces it, as the mouse tools do.
    template <class T>
    T* Add(std::unique_ptr<T> object)
    {
        // The pointer is taken before the move, since the unique_ptr is empty afterwards and the
        // document's list owns the object.
        T* raw = object.get();
        m_document->GetAnalysisObjects().Add(std::move(object));
        // Measured before it is announced, so that a list reading the object on ObjectAdded finds
        // values.
        m_document->UpdateObject(ObjectsUpdateArea(), raw);
        m_document->Send<AppMsg::ObjectAdded>(0, raw);
        return raw;
    }

    // Every cell of the three lists against the text its object gives now.
    void ExpectListsShowTheObjectsValues(const char* step) const
    {
        // Counts over the three lists; the final check for 4 (two spots, one line, one area) keeps
        // empty lists from passing with no cell compared.
        int rows = 0;
        for (const CAnaSpotsView* list : {static_cast<const CAnaSpotsView*>(m_pane->GetSpotsView()),
                                          static_cast<const CAnaSpotsView*>(m_pane->GetLinesView()),
                                          static_cast<const CAnaSpotsView*>(m_pane->GetAreasView())}) {
            const std::vector<AnaListEntry>& entries = list->GetEntries();
            ASSERT_EQ(list->GetRowCount(), int(entries.size())) << step;
            // The row overload of GetCellText gives what the list shows, the entry overload what
            // the object gives now; a cell that missed a refresh makes them differ.
            for (int row = 0; row < list->GetRowCount(); ++row, ++rows)
                for (int column = 0; column < list->GetColumnCount(); ++column)
                    EXPECT_EQ(list->GetCellText(row, column).toQString().toStdString(),
                              list->GetCellText(entries[std::size_t(row)], column).toQString().toStdString())
                        << step << ", row " << row << ", column " << column;
        }
        EXPECT_EQ(rows, 4) << step;
    }

    // The shown value of the first spot's row.
    std::string SpotValueText() const
    {
        const CAnaSpotsView& spots = *m_pane->GetSpotsView();
        const int row = spots.FindRow({m_spot, nullptr});
        // A missing row gives an empty text. If the spot is missing before and after a step, both
        // texts are equal and the step's EXPECT_NE fails.
        return row < 0 ? std::string() : spots.GetCellText(row, 1).toQString().toStdString();
    }

    std::unique_ptr<CAnalysisView> m_pane;
    AnaPointObj* m_spot = nullptr;
    AnaRectObj* m_area = nullptr;
};

struct CorrectionStep
{
    const char* what;
    std::function<bool(AnalysisListsAfterCorrectionTest&)> change;
};

TEST_F(AnalysisListsAfterCorrectionTest, EveryCellShowsItsObjectsValueAfterEachKindOfChange)
{
    ExpectListsShowTheObjectsValues("opened");
    ThermoDoc& document = *m_document;
    const auto dialog = [&document](CorrectionTyping typing) {
        Typing() = typing;
        ModalRunner::SetPlayer(PlayDialog<CDialogEmissivity>(PlayCorrectionDialog));
        return DocumentFilterCommands(document).EditCorrectionParameters(nullptr, true);
    };
    const auto offset = [&document](double value) {
        // A static local can be used by the player without a capture; the call overwrites it, so
        // 1.5 is replaced by -2.5 in the later step.
        static double position = 0.0;
        position = value;
        ModalRunner::SetPlayer(PlayDialog<FilterTempOffsetDialog>([](FilterTempOffsetDialog& edit) {
            edit.show();
            edit.GetValueControl().SetPosition(position);
            edit.accept();
            return edit.result();
        }));
        return DocumentFilterCommands(document).EditTemperatureOffset(nullptr);
    };
    const auto ownEmissivity = [this](double emissivity) {
        // Starts from the image's own parameters, so the spot differs from the image in emissivity
        // alone. The change is applied with FlagUndo because the step after it takes it back.
        CCorrectParameterSet set = m_document->GetThermo()->GetCorrectParameterSet();
        set.SetEmissivity(emissivity);
        return ThermoDocCorrection(*m_document, m_spot).Apply(set, ThermoDocCorrection::FlagUndo);
    };
    const auto undo = [&document] {
        // Without this check an empty undo stack would count as a successful step.
        if (!document.GetUndoManager().CanUndo())
            return false;
        document.GetUndoManager().Undo();
        return true;
    };
    // The order matters: each step starts from what the one before left. The offset goes to 1.5,
    // then to -2.5, and the undo takes back just that edit; the second undo takes back the spot's
    // 0.6.
    const CorrectionStep steps[] = {
        {"emissivity in the correction dialog",
         [&](auto&) {
             return dialog({"0.80", nullptr});
         }},
        {"ambient in the correction dialog",
         [&](auto&) {
             return dialog({nullptr, "40.00"});
         }},
        {"a new temperature offset", [&](auto&) { return offset(1.5); }},
        {"the offset edited", [&](auto&) { return offset(-2.5); }},
        {"the offset's edit undone", [&](auto&) { return undo(); }},
        {"the spot's own emissivity", [&](auto&) { return ownEmissivity(0.6); }},
        {"the spot's own emissivity undone", [&](auto&) { return undo(); }},
    };
    for (const CorrectionStep& step : steps) {
        const std::string before = SpotValueText();
        ASSERT_TRUE(step.change(*this)) << step.what;
        // Proves that the step reached the measured value; otherwise lists that stayed as they
        // were would pass the comparison below.
        EXPECT_NE(SpotValueText(), before) << step.what;
        ExpectListsShowTheObjectsValues(step.what);
    }
}

} // namespace
} // namespace tessaro
