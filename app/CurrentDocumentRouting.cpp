/*
 * Keeps the registered provider as one bare pointer; the destructor clears it only if it still
 * points to the dying object, so destroying an older provider leaves its replacement registered.
 */
#include "app/CurrentDocumentRouting.h"

namespace tessaro {

namespace {

CurrentDocumentRouting*& Slot()
{
    static CurrentDocumentRouting* provider = nullptr;
    return provider;
}

} // namespace

CurrentDocumentRouting::~CurrentDocumentRouting()
{
    Unregister(this);
}

void CurrentDocumentRouting::Register(CurrentDocumentRouting* provider)
{
    Slot() = provider;
}

void CurrentDocumentRouting::Unregister(const CurrentDocumentRouting* provider)
{
    if (provider && Slot() == provider)
        Slot() = nullptr;
}

CurrentDocumentRouting* CurrentDocumentRouting::Get()
{
    return Slot();
}

} // namespace tessaro
