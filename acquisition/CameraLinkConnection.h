#pragma once
// The interactive road to a live document: the "Connect" command lets the user pick one of the
// real-time library's camera sources (when there is more than one), connect it through the
// source's own connection window, and makes the live supply of the current document (or of the
// document its first frame creates) with the source's rate for acquisition and processing,
// 100 frames kept and no averaging. "Disconnect" drops the current document's supply. Failures
// are shown in a message box. User-interface thread only.
class QWidget;

namespace tessaro {

struct RealtimeSupplyParameters;
class ThermoImageSource;

// Runs the connection steps above; true when a live supply was made.
bool ShowCameraLinkSetupDialog(QWidget* parent);
// The supply parameters used for a source connected interactively (the source is not moved in).
void GetDefaultSupplyParameters(const ThermoImageSource& source, RealtimeSupplyParameters& parameters);

} // namespace tessaro
