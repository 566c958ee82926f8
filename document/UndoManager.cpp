#include "document/UndoManager.h"

#include "app/AppMessageTypes.h"
#include "document/ThermoDoc.h"

#include <QPointer>
#include <QUndoCommand>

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

namespace {

// Restores the visual-layer settings before (undo) or after (redo) a change.
class VisualLayerChange final : public QUndoCommand
{
public:
    VisualLayerChange(ThermoDoc& document, const CNorvalyVisualLayerInfo& before, bool wasSet,
                      const CNorvalyVisualLayerInfo& after)
        : QUndoCommand(QStringLiteral("Fusion")), m_document(&document), m_before(before), m_wasSet(wasSet),
          m_after(after)
    {}
    void undo() override
    {
        if (!m_document)
            return;
        if (m_wasSet)
            m_document->SetVisualLayerInfo(m_before, false);
        else
            m_document->ResetVisualLayerInfo();
        m_document->Send(AppMsg::VisualLayerChanged, 0, nullptr);
        m_document->UpdateAllViews(nullptr, HintVisualLayer);
    }
    void redo() override
    {
        if (m_document)
            m_document->SetVisualLayerInfo(m_after, false);
    }

private:
    QPointer<ThermoDoc> m_document;
    CNorvalyVisualLayerInfo m_before;
    bool m_wasSet;
    CNorvalyVisualLayerInfo m_after;
};

} // namespace

void UndoManager::AddVisualLayerChange(const CNorvalyVisualLayerInfo& before, bool wasSet)
{
    CNorvalyVisualLayerInfo after;
    m_document.GetVisualLayerInfo(after);
    m_stack.push(new VisualLayerChange(m_document, before, wasSet, after)); // the stack owns it
}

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
