/*
 * Holds one process-wide maker that SetMaker fills once and Make calls for each new sentry.
 */
#include "app/ToolbarFrameNameBinding.h"

#include <QtGlobal>

namespace tessaro {

namespace {

ToolbarFrameNameBinding::Maker& RegisteredMaker()
{
    // Built on first use, so a static initialiser in another source file can register before this
    // file's own statics exist.
    static ToolbarFrameNameBinding::Maker maker;
    return maker;
}

} // namespace

bool ToolbarFrameNameBinding::SetMaker(Maker make)
{
    if (!make || RegisteredMaker()) {
        qCritical("Toolbar frame-name sentry maker refused");
        return false;
    }
    RegisteredMaker() = std::move(make);
    return true;
}

std::unique_ptr<ToolbarFrameNameBinding> ToolbarFrameNameBinding::Make()
{
    return RegisteredMaker() ? RegisteredMaker()() : nullptr;
}

} // namespace tessaro
