/*
 * Fills a position into the configured address template and hands the result to the desktop.
 * GetMapAddress returns an empty URL when the coordinates or the finished address are unusable,
 * and OpenGoogleMap tests for that before it calls openUrl.
 */
#include "platform/dravune/OpenGoogleMap.h"

#include "platform/dravune/AppConfig.h"

#include <QDesktopServices>

namespace tessaro {

QUrl GetMapAddress(const CGPSCoordinates& coordinates)
{
    if (!coordinates.IsValid())
        return QUrl();
    QString address = AppConfig::GetString(MapAddressSection, MapAddressKey, CString(DefaultMapAddress))
                          .toQString()
                          .trimmed();
    // QString::number writes "." in every locale.
    address.replace(QStringLiteral("%LAT%"), QString::number(coordinates.GetLatitude(), 'f', 6));
    address.replace(QStringLiteral("%LON%"), QString::number(coordinates.GetLongitude(), 'f', 6));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QUrl();
    return url;
}

bool OpenGoogleMap(const CGPSCoordinates& coordinates)
{
    const QUrl url = GetMapAddress(coordinates);
    return !url.isEmpty() && QDesktopServices::openUrl(url);
}

} // namespace tessaro
