#pragma once
// ThermoFusionLayerProvider: gives the visual layer dialog the document's fusion settings and
// applies what the dialog sets to the document (which redraws its views).
// User-interface thread only.
#include "platform/norvaly/INorvalyVisualLayerProvider.h"

#include <QPointer>

namespace tessaro {

class ThermoDoc;

class ThermoFusionLayerProvider final : public INorvalyVisualLayerProvider
{
public:
    explicit ThermoFusionLayerProvider(ThermoDoc& document);

    // The document's settings when set; otherwise the default alignment. Always true.
    bool GetVisualLayerInfo(CNorvalyVisualLayerInfo& info) override;
    void GetDefaultAlignment(CNorvalyVisualLayerInfo& info) override;
    // ThermoDoc::SetVisualLayerInfo (info, by the user); nothing once the document is gone.
    void SetVisualLayerInfo(const CNorvalyVisualLayerInfo& info) override;

private:
    QPointer<ThermoDoc> m_document;
};

} // namespace tessaro
