#pragma once
// Reading stored setting texts as typed values: a missing or malformed value reads as the
// caller's default, never as 0 or as a partly parsed number. Shared by AppConfig and
// WinAppRegistry.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <limits>

namespace tessaro::settings {

// The text of a stored value; a value QSettings split at commas is joined again.
inline QString ValueText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// A decimal or "0x" hexadecimal integer that fits 32 bits (hexadecimal up to 0xFFFFFFFF, taken
// as the bit pattern), surrounded by optional blanks.
inline int ParseInt(const QString& text, int defaultValue)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const uint bits = trimmed.mid(2).toUInt(&ok, 16);
        return ok ? static_cast<int>(bits) : defaultValue;
    }
    const int value = trimmed.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

// A finite number with "." as decimal separator, surrounded by optional blanks.
inline double ParseDouble(const QString& text, double defaultValue)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : defaultValue;
}

} // namespace tessaro::settings
