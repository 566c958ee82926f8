#include "document/ThermoDocDrawContext.h"

#include "document/ThermoDoc.h"

#include <QPainter>

namespace tessaro {

ThermoDocDrawContext::ThermoDocDrawContext(ThermoDoc& document, int dpi, int options)
    : m_document(document), m_dpi(dpi > 0 ? dpi : 96), m_options(options)
{}

ThermoDocDrawSnapshot ThermoDocDrawContext::MakeSnapshot() const
{
    return ThermoDocDrawSnapshot::Capture(m_document, m_dpi, m_options);
}

void ThermoDocDrawContext::Draw(QPainter& painter, const QRect& update) const
{
    if (update.isEmpty())
        return;
    MakeSnapshot().Render(painter, update);
}

void ThermoDocDrawContext::DrawFitted(QPainter& painter, const QRect& target) const
{
    if (target.isEmpty())
        return;
    MakeSnapshot().RenderFittedInto(painter, target);
}

} // namespace tessaro
