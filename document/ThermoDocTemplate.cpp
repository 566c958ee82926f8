/*
 * Keeps image opening to one document and one frame by looking for an existing one before falling
 * back to the base template. The makers of frame and view sit in one store shared by all templates
 * and are read at the moment a window is made, so they may be registered after a template was
 * built.
 */
#include "document/ThermoDocTemplate.h"

#include "document/ThermoDoc.h"
#include "platform/framework/FrameBase.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/framework/View.h"

namespace tessaro {

namespace {

struct WindowFactories
{
    MultiDocTemplate::FrameFactory frame;
    DocTemplate::ViewFactory view;
};

WindowFactories& RegisteredFactories()
{
    // A function-local static is built on first use, so a static initialiser in another source
    // file can register factories regardless of initialisation order.
    static WindowFactories factories;
    return factories;
}

} // namespace

ThermoDocTemplate::ThermoDocTemplate()
    : MultiDocTemplate([] { return std::unique_ptr<Document>(new ThermoDoc()); },
                       []() -> std::unique_ptr<MdiChildFrameBase> {
                           const auto& factory = RegisteredFactories().frame;
                           return factory ? factory() : nullptr;
                       },
                       []() -> std::unique_ptr<View> {
                           const auto& factory = RegisteredFactories().view;
                           return factory ? factory() : nullptr;
                       })
{}

void ThermoDocTemplate::SetWindowFactories(FrameFactory frameFactory, ViewFactory viewFactory)
{
    RegisteredFactories() = {std::move(frameFactory), std::move(viewFactory)};
}

bool ThermoDocTemplate::HasWindowFactories()
{
    return RegisteredFactories().frame && RegisteredFactories().view;
}

Document* ThermoDocTemplate::CreateNewDocument()
{
    if (ThermoDoc* existing = GetThermoDocInstance())
        return existing;
    return MultiDocTemplate::CreateNewDocument();
}

FrameBase* ThermoDocTemplate::CreateNewFrame(Document* document, FrameBase* other)
{
    // The existing frame is looked for before the factories are checked, so it is handed out even
    // when none are registered. A document of another type skips this search.
    if (document && dynamic_cast<ThermoDoc*>(document))
        if (FrameBase* frame = FindDocumentFrame(*document))
            return frame;
    // Both factories are required, so that no frame is started for which a view could not be made.
    if (!HasWindowFactories())
        return nullptr;
    return MultiDocTemplate::CreateNewFrame(document, other);
}

FrameBase* ThermoDocTemplate::FindDocumentFrame(const Document& document)
{
    const QList<View*> views = document.GetViews();
    return views.isEmpty() ? nullptr : views.front()->GetParentFrame();
}

} // namespace tessaro
