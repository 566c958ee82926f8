#pragma once
// Showing a GPS position on a web map: the map's address comes from the core settings
// (AppConfig "GPSTracker"/"MapAddress"), a template in which "%LAT%" and "%LON%" stand for the
// position's latitude and longitude in decimal degrees (written with "." whatever the locale).
// Default: the OpenStreetMap page with a marker at the position. A template that gives no http or
// https address is refused, so a setting never makes the desktop run a local file or program.
// User-interface thread only.
#include "platform/dravune/CGPSCoordinates.h"

#include <QUrl>

namespace tessaro {

// The core-settings section and key of the template, and the template without the setting.
inline constexpr const char* MapAddressSection = "GPSTracker";
inline constexpr const char* MapAddressKey = "MapAddress";
inline constexpr const char* DefaultMapAddress =
    "https://www.openstreetmap.org/?mlat=%LAT%&mlon=%LON%#map=16/%LAT%/%LON%";

// The map's address for the position; an empty URL for invalid coordinates or an unusable
// template.
QUrl GetMapAddress(const CGPSCoordinates& coordinates);
// Opens the map's address with the desktop's web browser (QDesktopServices::openUrl); false
// when there is no usable address or the desktop could not open it.
bool OpenGoogleMap(const CGPSCoordinates& coordinates);

} // namespace tessaro
