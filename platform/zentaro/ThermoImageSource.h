#pragma once
// ThermoImageSource: one camera link of the real-time library (a driver instance). It connects
// to a camera with a parameter map, writes the camera's frames into a ThermoFrameBuffer from its
// own acquisition thread while it acquires, raises imager events there, and reconnects a lost
// camera. Sources are made by the factories of RealtimeFactory.
//
// Threads: every operation of this interface is called on the controlling thread (the
// user-interface thread in the program), one at a time. Frames and imager events are written from
// the source's acquisition thread, which touches nothing but the frame buffer and its own state;
// StopAcquisition (and Disconnect, ReconnectCamera and the destructor) return only after that
// thread has ended, so the buffer may be freed afterwards. Whatever the buffer notifies runs on
// the notified thread, never under a lock of the source.
//
// Numbered properties (GetProperty):
//   1 bool   the source offers a configuration window (Configure)
//   2 bool   the source offers its camera controls window (ShowControls)
//   3 text   the connected camera, as shown to the user (empty when not connected)
//   4 text   why the last connection or acquisition failed (empty when it did not)
//   5 int64  frames that arrived corrupted or could not be made since acquisition started
//   7 bool   the camera controls may be used while automation acquires
#include "platform/framework/CString.h"
#include "platform/zentaro/ThermoSourceParameters.h"

#include <QVariant>

#include <memory>
#include <vector>

class QWidget;

namespace tessaro {

class ThermoFrameBuffer;

// Property numbers of ThermoImageSource::GetProperty.
enum e_ThermoSourceProperty : int
{
    SourcePropertyConfigurable = 1,
    SourcePropertyHasControls = 2,
    SourcePropertyCameraText = 3,
    SourcePropertyFailureText = 4,
    SourcePropertyCorruptedFrames = 5,
    SourcePropertyControlsDuringAutomation = 7,
};

// One camera of a source: its index among the source's cameras and its name.
struct ThermoImageSourceId
{
    int index = 0;
    CString name;

    friend bool operator==(const ThermoImageSourceId&, const ThermoImageSourceId&) = default;
};

// The shutter control of one imager: whether the camera may run its automatic non-uniformity
// correction (NUC, the shutter closing periodically), and a NUC run on demand. Called on the
// controlling thread; valid while the source stays connected as it is.
class ThermoCameraControl
{
public:
    virtual ~ThermoCameraControl() = default;
    // True keeps the automatic NUC off until it is allowed again.
    virtual void PreventAutomaticNUC(bool prevent) = 0;
    // Closes the shutter and runs one NUC now.
    virtual void RunNUC() = 0;
};

// The imagers of a camera that delivers several in one frame: their count, names and shutter
// controls (a control is null for an imager without one). Called on the controlling thread;
// valid while the source stays connected as it is.
class ThermoMultiImagerView
{
public:
    virtual ~ThermoMultiImagerView() = default;
    virtual int GetImagerCount() const = 0;
    // The imager's name as the camera reports it; empty for an index out of range.
    virtual CString GetImagerName(int index) const = 0;
    // Null for an imager without shutter control or an index out of range.
    virtual ThermoCameraControl* GetImagerCameraControl(int index) = 0;
};

// The optional live settings adjuster of a source (a window the source shows beside the picture
// while the user tunes the camera).
class ThermoSourceSettingsAdjuster
{
public:
    virtual ~ThermoSourceSettingsAdjuster() = default;
    virtual bool IsActive() const = 0;
    // True when the adjustments should be saved with the document.
    virtual bool IsDocumentModified() const = 0;
    // Ends the adjustment (0: the picture window it belongs to is closing).
    virtual void End(int reason) = 0;
};

class ThermoImageSource
{
public:
    virtual ~ThermoImageSource();
    ThermoImageSource(const ThermoImageSource&) = delete;
    ThermoImageSource& operator=(const ThermoImageSource&) = delete;

    // The identifier of the factory that made the source.
    virtual CString GetFactoryId() const = 0;

    // Connects with the parameters (flags: 0, reserved). True when connected; otherwise property
    // 4 tells why. A connected source connects anew.
    virtual bool Connect(const ThermoSourceParameters& parameters, int flags) = 0;
    // Lets the user choose how to connect, with parent as the owner of any window. The base
    // connects with the source's current parameters.
    virtual bool ConnectInteractive(QWidget* parent);
    // Stops acquisition and closes the connection.
    virtual void Disconnect() = 0;
    virtual bool IsConnected() const = 0;
    // The parameters a later Connect needs to reach the same camera; false when not connected.
    virtual bool GetConnectParameters(ThermoSourceParameters& parameters) const = 0;
    // The parameters ReconnectCamera needs; false when not connected.
    virtual bool GetReconnectParameters(ThermoSourceParameters& parameters) const = 0;
    // The cameras of a multi-camera source; false for a source with a single camera.
    virtual bool GetCameraList(std::vector<ThermoImageSourceId>& cameras) const;
    // A numbered property (see above); false when the source does not have it.
    virtual bool GetProperty(int property, QVariant& value) const = 0;
    // The optional settings adjuster (null when the source has none).
    virtual ThermoSourceSettingsAdjuster* GetSettingsAdjuster() { return nullptr; }
    // The imagers of a multi-imager camera; null for a source with a single imager (or when not
    // connected).
    virtual ThermoMultiImagerView* GetMultiImagerView() { return nullptr; }
    // The shutter control of a single-imager source; null when it has none (or when not connected).
    virtual ThermoCameraControl* GetCameraControl() { return nullptr; }
    // The configuration window (property 1) and the camera controls window (property 2); false
    // when the source has none or the user cancelled.
    virtual bool Configure(QWidget* parent);
    virtual bool ShowControls(QWidget* parent);

    // Starts writing frames into the buffer; false when not connected or the camera does not
    // respond (property 4 tells why). A running acquisition is restarted into the buffer.
    virtual bool StartAcquisition(ThermoFrameBuffer& buffer) = 0;
    // Stops writing; returns after the acquisition thread has ended.
    virtual void StopAcquisition() = 0;
    virtual bool IsAcquiring() const = 0;
    // Reconnects one camera with the reconnect parameters and resumes writing into the buffer.
    virtual bool ReconnectCamera(const ThermoImageSourceId& camera, const ThermoSourceParameters& parameters,
                                 ThermoFrameBuffer& buffer) = 0;

protected:
    // Every source is known to the library from construction to destruction (DisconnectAllSources).
    ThermoImageSource();
};

using ThermoImageSourcePtr = std::unique_ptr<ThermoImageSource>;

// Disconnects and deletes the source (null is allowed); the pointer is null afterwards.
void Destroy(ThermoImageSourcePtr& source);
// Reconnects a camera of the source; non-zero on success.
int Reconnect(ThermoImageSource& source, const ThermoImageSourceId& camera,
              const ThermoSourceParameters& parameters, ThermoFrameBuffer& buffer);
// The name of the connected camera (property 3), empty when not connected.
CString GetConnectedImagerName(const ThermoImageSource& source);
// Disconnects every source that exists (their acquisition threads end): the library's resources are
// freed at exit even while a document still holds a live link.
void DisconnectAllSources();
// A boolean property; false when the source does not have it.
bool GetSourceBoolProperty(const ThermoImageSource& source, int property);

} // namespace tessaro
