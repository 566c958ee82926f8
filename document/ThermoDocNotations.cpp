/*
 * Builds the notations of one document's image on demand and swaps them when asked. Get fills the
 * empty holder, and Set reads through Get what it replaces.
 */
#include "document/ThermoDocNotations.h"

#include "app/CMainFrame.h"
#include "app/NotationsBriefcase.h"
#include "document/ThermoDoc.h"

namespace tessaro {

namespace {
// Every document built from now on keeps the notations of its image.
const bool registered = ThermoDocExtensions::Register<ThermoDocNotations>();
} // namespace

CLegacyNotations& ThermoDocNotations::Get()
{
    if (!m_notations) {
        const ImageWorkflow* workflow = m_document.GetWorkflow();
        NotationsBriefcase* briefcase = CMainFrame::GetNotationsBriefcase();
        if (workflow && workflow->GetKind() == WorkflowKindSingleFrame && briefcase)
            m_notations = briefcase->CreateNotationsFor(m_document.GetImageSourceName().toQString());
        // Also catches a null result from the briefcase, so the dereference below holds.
        if (!m_notations)
            m_notations = std::make_unique<CLegacyNotations>();
    }
    return *m_notations;
}

void ThermoDocNotations::Set(std::unique_ptr<CLegacyNotations> notations, bool replaceAll)
{
    if (notations && !replaceAll) {
        // Get makes the old notations if there are none yet, and the move below destroys them, so
        // their values are copied first.
        const CLegacyNotations& previous = Get();
        notations->SetEditValue(previous.GetEditValue());
        notations->SetReadOnly(previous.IsReadOnly());
    }
    m_notations = std::move(notations);
}

} // namespace tessaro
