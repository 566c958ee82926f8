#include "document/ThermoDocImpl.h"

#include "document/ThermoDoc.h"

namespace tessaro {

ThermoDocImpl::ThermoDocImpl(ThermoDoc& document)
    : m_watch(document), m_objects(&document), m_undoManager(document), m_collection(document)
{
    m_watch.SetEnabled(1);
    // A frame shown without recompute gets one after 2 x the update rate.
    m_measurementTimer.setInterval(2 * ThermoDoc::GetMeasurementUpdateRateMs());
    QObject::connect(&m_measurementTimer, &QTimer::timeout, &document,
                     [&document] { document.OnMeasurementTimer(); });
    m_measurementTimer.start();
}

ThermoDocImpl::~ThermoDocImpl()
{
    m_measurementTimer.stop();
    // The extensions reach the document's members: they go before any of them.
    m_extensions.DestroyAll();
    // The frames and the workflow go before the members they reach.
    SetMuted(1);
    Clear();
    m_objects.Clear();
}

} // namespace tessaro
