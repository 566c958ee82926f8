/*
 * Carries out changes to a document's correction parameters and filters, with dialogs where input
 * is needed. The filter commands share one order: collect the update area, change the filters,
 * then pass that area to ThermoDocCorrection::OnChanged. A cancelled dialog ends its command early
 * with false. The two free functions supply the document's parameter set and the screen rectangle
 * by which dialogs are placed.
 */
#include "corrections/DocumentFilterCommands.h"

#include "analysis/AnaObject.h"
#include "analysis/ObjectsUpdateArea.h"
#include "corrections/CDewPointSentry.h"
#include "corrections/CDialogEmissivity.h"
#include "corrections/FilterOutsideAccessDoc.h"
#include "document/DocCorrectParameterScope.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoView.h"
#include "document/UndoManager.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterTempOffset.h"
#include "filters/FilterClassTable.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CThermo.h"

#include <QRect>

namespace tessaro {

DocumentFilterCommands::DocumentFilterCommands(ThermoDoc& document) : m_document(&document) {}

bool DocumentFilterCommands::EditCorrectionParameters(QWidget* parent, bool focusEmissivity)
{
    if (!m_document || !m_document->GetThermo())
        return false;
    ThermoDoc& document = *m_document;
    CDialogEmissivity dialog(document, nullptr, focusEmissivity, parent);
    // The modal dialog runs an event loop in which other code can act, so m_document is tested
    // again before the document is touched.
    if (ModalRunner::Run(dialog) != QDialog::Accepted || !m_document)
        return false;
    // OK without a change keeps the correction as it is, a loaded emissivity map included.
    if (!dialog.IsChanged())
        return false;
    const CCorrectParameterSet edited = dialog.GetParameters();
    ThermoDocCorrection correction(document, nullptr);
    // A reset adds FlagRemoveFilter; the undo flag is set in both cases.
    const int mode = dialog.GetResetFlag()
                         ? ThermoDocCorrection::FlagUndo | ThermoDocCorrection::FlagRemoveFilter
                         : ThermoDocCorrection::FlagUndo;
    correction.Apply(edited, mode);
    // The palette's dew point follows the set the document now holds.
    CCorrectParameterSet current;
    if (GetDocumentCorrectParameterSet(document, current))
        CDewPointSentry(document, current).OnDewPointChanged();
    document.SetModifiedFlag(true);
    return true;
}

bool DocumentFilterCommands::EditTemperatureOffset(QWidget* parent)
{
    if (!m_document)
        return false;
    ThermoDoc& document = *m_document;
    AnaFilterList& list = document.GetFilters();
    QRect placementRect;
    // Points at the local rectangle, so it must not be kept beyond this method. Null means that no
    // image on screen offers a position.
    const QRect* placement = GetDocumentDialogPlacement(document, placementRect) ? &placementRect : nullptr;
    FilterOutsideAccessDoc access(document, document.GetThermo());
    ObjectsUpdateArea area;
    if (AnaFilter* offset = list.FindByClassId(FilterClassTempOffsetConst)) {
        // This reference keeps the filter alive through the modal edit, even if the list lets go
        // of it meanwhile.
        const AnaFilterPtr keep(offset);
        CollectObjectUpdateArea(area, nullptr);
        UndoManager& undo = document.GetUndoManager();
        // Opened before the edit starts, and each way out has to close it: with false after a
        // cancelled edit, with true after an accepted one.
        undo.BeginFilterChange(nullptr, offset);
        if (!offset->Edit(nullptr, parent, placement, &access)) {
            undo.EndFilterChange(false);
            return false;
        }
        undo.EndFilterChange(true);
        ThermoDocCorrection(document).OnChanged(area);
        document.SetModifiedFlag(true);
        return true;
    }
    // Nothing is added until the dialog has returned a filter, so a cancel here has no undo step
    // to close.
    const AnaFilterPtr created = AnaFilterTempOffsetConst::CreateWithDialog(parent, placement, 0, &access);
    if (!created || !m_document)
        return false;
    CollectObjectUpdateArea(area, nullptr);
    list.Add(created.Get());
    document.GetUndoManager().AddFilterCreated(nullptr, created.Get());
    ThermoDocCorrection(document).OnChanged(area);
    document.SetModifiedFlag(true);
    return true;
}

void DocumentFilterCommands::AddSubtractionFilter()
{
    if (!m_document)
        return;
    ObjectsUpdateArea area;
    // Collected while the filter list is still unchanged, as in EditTemperatureOffset.
    CollectObjectUpdateArea(area, nullptr);
    m_document->GetFilters().EnsureSubtractionFilter();
    ThermoDocCorrection(*m_document).OnChanged(area);
}

// Without a thermo the result is false and set keeps its old content.
bool GetDocumentCorrectParameterSet(ThermoDoc& document, CCorrectParameterSet& set)
{
    const CThermo* thermo = document.GetThermo();
    if (!thermo)
        return false;
    set = DocCorrectParameterScope::GetDocumentParameters(document, *thermo);
    return true;
}

// The first visible ThermoView decides. If none of its image is in sight the result is false, no
// further view is tried, and placement stays untouched.
bool GetDocumentDialogPlacement(ThermoDoc& document, QRect& placement)
{
    const CThermo* thermo = document.GetThermo();
    for (View* view : document.GetViews()) {
        auto* thermoView = qobject_cast<ThermoView*>(view);
        if (!thermoView || !thermo || !thermoView->isVisible())
            continue;
        const QRect visible =
            thermoView->ImageToViewRect(thermo->GetImageRect()).intersected(thermoView->rect());
        if (visible.isEmpty())
            return false;
        // Adds a margin of 10 pixels on each side: a visible part of 320 x 240 at (0, 0) becomes
        // 340 x 260 at (-10, -10). Only the corner is then mapped to screen coordinates, as the
        // size stays the same.
        const QRect grown = visible.adjusted(-10, -10, 10, 10);
        placement = QRect(thermoView->mapToGlobal(grown.topLeft()), grown.size());
        return true;
    }
    return false;
}

} // namespace tessaro
