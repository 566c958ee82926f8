/*
 * Registers every ThermoImageSource in one process-wide list and supplies the default virtuals and
 * free helpers around the interface. The base constructor adds the object to the list and the
 * destructor removes it, both under the list's mutex, so DisconnectAllSources can walk the live
 * sources under the same lock. The helpers work through the virtual interface alone.
 */
#include "platform/zentaro/ThermoImageSource.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tessaro {

namespace {

struct SourceList
{
    std::recursive_mutex mutex;
    std::vector<ThermoImageSource*> sources;
};

SourceList& Sources()
{
    // Built on first use, so a source created during static initialisation already finds it.
    static SourceList list;
    return list;
}

} // namespace

ThermoImageSource::ThermoImageSource()
{
    SourceList& list = Sources();
    std::scoped_lock lock(list.mutex);
    list.sources.push_back(this);
}

ThermoImageSource::~ThermoImageSource()
{
    SourceList& list = Sources();
    std::scoped_lock lock(list.mutex);
    std::erase(list.sources, this);
}

void DisconnectAllSources()
{
    SourceList& list = Sources();
    std::scoped_lock lock(list.mutex);
    for (ThermoImageSource* source : list.sources)
        source->Disconnect();
}

bool ThermoImageSource::ConnectInteractive(QWidget*)
{
    ThermoSourceParameters parameters;
    GetConnectParameters(parameters);
    return Connect(parameters, 0);
}

bool ThermoImageSource::GetCameraList(std::vector<ThermoImageSourceId>& cameras) const
{
    // Emptied even though the answer is false, so the caller keeps no cameras of an earlier query.
    cameras.clear();
    return false;
}

bool ThermoImageSource::Configure(QWidget*)
{
    return false;
}

bool ThermoImageSource::ShowControls(QWidget*)
{
    return false;
}

void Destroy(ThermoImageSourcePtr& source)
{
    if (!source)
        return;
    // Must precede the reset: Disconnect is virtual and needs the derived object intact.
    source->Disconnect();
    source.reset();
}

int Reconnect(ThermoImageSource& source, const ThermoImageSourceId& camera,
              const ThermoSourceParameters& parameters, ThermoFrameBuffer& buffer)
{
    return source.ReconnectCamera(camera, parameters, buffer) ? 1 : 0;
}

CString GetConnectedImagerName(const ThermoImageSource& source)
{
    QVariant value;
    if (!source.IsConnected() || !source.GetProperty(SourcePropertyCameraText, value))
        return {};
    return CString(value.toString());
}

bool GetSourceBoolProperty(const ThermoImageSource& source, int property)
{
    QVariant value;
    // The type check stops toBool from converting: an int64 count of 3 gives false here, not true.
    return source.GetProperty(property, value) && value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace tessaro
