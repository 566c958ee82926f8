/*
 * Registers, during static initialisation, a factory that makes one AnalysisExtrema for a
 * document. The constructor joins the message bus through its base class and keeps a reference to
 * the document, which must outlive the object.
 */
#include "analysis/docbound/AnalysisExtrema.h"

#include "app/AppMessageTypes.h"
#include "document/ThermoDoc.h"

#include <memory>

namespace tessaro {

AnalysisExtrema::AnalysisExtrema(ThermoDoc& document)
    : AppMessageSubscriber(AppMessageList::First), m_document(document)
{}

void AnalysisExtrema::OnAppMessage(const AppMessage&)
{
    if (!m_active)
        return;
}

namespace {
// Every document built from now on gets its search.
const bool registered = ThermoDocExtensions::Register(
    AnalysisExtrema::ExtensionId, [](ThermoDoc& document) -> std::unique_ptr<ThermoDocExtension> {
        return std::make_unique<AnalysisExtrema>(document);
    });
} // namespace

} // namespace tessaro
