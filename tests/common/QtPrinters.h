/*
 * GoogleTest picks these overloads over its own fallback when it prints a compared value of one of
 * these Qt types. Byte arrays are written as hex, so unprintable bytes stay readable.
 */
#pragma once
// GoogleTest printers for the Qt types, so that failed expectations show values.
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads must stand in the
// namespace that holds the Qt types.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) { *os << '"' << value.toStdString() << '"'; }
inline void PrintTo(const QByteArray& value, std::ostream* os) { *os << "QByteArray(" << value.toHex().toStdString() << ')'; }
inline void PrintTo(const QStringList& value, std::ostream* os)
{
    *os << '[' << value.join(", ").toStdString() << ']';
}
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << 'x' << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << 'x' << r.height() << ')';
}
QT_END_NAMESPACE
