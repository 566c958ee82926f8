#include "document/UndoManager.h"

namespace tessaro {

UndoManager::UndoManager(ThermoDoc& document) : m_document(document) {}

void UndoManager::Clear()
{
    m_stack.clear();
    m_filterChangeOpen = false;
}

void UndoManager::BeginFilterChange(AnaObject*, AnaFilter*)
{
    m_filterChangeOpen = true;
}

bool UndoManager::EndFilterChange(bool)
{
    const bool wasOpen = m_filterChangeOpen;
    m_filterChangeOpen = false;
    return wasOpen;
}

void UndoManager::AddFilterCreated(AnaObject*, AnaFilter*) {}

void UndoManager::AddFilterDeleted(AnaObject*, AnaFilter*) {}

void UndoManager::AddObjectsDeleted(const std::vector<AnaObject*>&) {}

void UndoManager::BeginObjectsChange(const std::vector<AnaObject*>&)
{
    m_objectsChangeOpen = true;
}

bool UndoManager::EndObjectsChange(bool)
{
    const bool wasOpen = m_objectsChangeOpen;
    m_objectsChangeOpen = false;
    return wasOpen;
}

} // namespace tessaro
