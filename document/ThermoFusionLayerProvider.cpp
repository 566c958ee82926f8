/*
 * Passes layer settings to and from a document held by QPointer, which turns null when the
 * document is destroyed, so reads then fall back to the default alignment.
 */
#include "document/ThermoFusionLayerProvider.h"

#include "document/ThermoDoc.h"

namespace tessaro {

ThermoFusionLayerProvider::ThermoFusionLayerProvider(ThermoDoc& document) : m_document(&document) {}

bool ThermoFusionLayerProvider::GetVisualLayerInfo(CNorvalyVisualLayerInfo& info)
{
    if (m_document && m_document->GetVisualLayerInfo(info))
        return true;
    // Clears anything the failed read left in info, because GetDefaultAlignment sets only the
    // offsets and the scale.
    info = CNorvalyVisualLayerInfo();
    GetDefaultAlignment(info);
    return true;
}

void ThermoFusionLayerProvider::GetDefaultAlignment(CNorvalyVisualLayerInfo& info)
{
    info.offsetX = 0.0;
    info.offsetY = 0.0;
    info.scale = 1.0;
}

void ThermoFusionLayerProvider::SetVisualLayerInfo(const CNorvalyVisualLayerInfo& info)
{
    if (m_document)
        m_document->SetVisualLayerInfo(info, true);
}

} // namespace tessaro
