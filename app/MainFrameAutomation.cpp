/*
 * Keeps the registered automation object in one function-local pointer, null until Register sets
 * it.
 */
#include "app/MainFrameAutomation.h"

namespace tessaro {

namespace {

MainFrameAutomation*& Slot()
{
    static MainFrameAutomation* automation = nullptr;
    return automation;
}

} // namespace

void MainFrameAutomation::Register(MainFrameAutomation* automation)
{
    // Replaces any earlier object unconditionally, so the last call wins.
    Slot() = automation;
}

MainFrameAutomation* MainFrameAutomation::Get()
{
    return Slot();
}

} // namespace tessaro
