#pragma once
// Outside bytes through the trend-file reader and the writer's append check. The fuzz target and
// the replay of its corpus share this, so a kept finding fails the regular tests until it is
// mended.
//
// What must hold besides not crashing: the reader either reads the header or fails with a format
// error; the good part it reports lies within the bytes, and a damaged tail is reported exactly
// when bytes follow it; a writer appending to the bytes (as a file) accepts them, cuts them to the
// good part and adds a batch after it, and the file then reads back as the records read before
// plus that batch.
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ThermoProbeTrendFilePathWriter.h"
#include "platform/zentaro/ThermoProbeTrendFileReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <bit>
#include <cstdint>

namespace tessaro::test {

// Equal records: the same bits, or both no value (CSV writes either marker as an empty cell).
inline bool SameTrendValue(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
           (IsThermoProbeTrendNoValue(a) && IsThermoProbeTrendNoValue(b));
}

// Empty when the records [0, count) of both buffers are equal, else what differs.
inline QString CompareTrendRecords(const ThermoProbeTrendDataBuffer& expected,
                                   const ThermoProbeTrendDataBuffer& actual, int count)
{
    if (actual.GetRecordCount() < count || expected.GetRecordCount() < count)
        return QStringLiteral("%1 records read, %2 expected").arg(actual.GetRecordCount()).arg(count);
    if (actual.GetValueCount() != expected.GetValueCount())
        return QStringLiteral("value counts differ");
    for (int r = 0; r < count; ++r) {
        if (!SameTrendValue(expected.GetTime(r).GetDays(), actual.GetTime(r).GetDays()))
            return QStringLiteral("time of record %1 differs").arg(r);
        for (int v = 0; v < expected.GetValueCount(); ++v)
            if (!SameTrendValue(expected.GetValue(r, v), actual.GetValue(r, v)))
                return QStringLiteral("value %1 of record %2: %3 written, %4 read")
                    .arg(v)
                    .arg(r)
                    .arg(expected.GetValue(r, v), 0, 'g', 17)
                    .arg(actual.GetValue(r, v), 0, 'g', 17);
    }
    return QString();
}

inline QString ReadTrendFileBytes(const QByteArray& data)
{
    QBuffer device;
    device.setData(data);
    device.open(QIODevice::ReadOnly);
    std::unique_ptr<ThermoProbeTrendFileReader> reader;
    try {
        reader = ThermoProbeTrendFileReader::Create(device, "fuzz");
    } catch (const CFormatException&) {
        return QString();
    } catch (const std::exception& error) {
        return QStringLiteral("the header failed with another error: %1")
            .arg(QString::fromUtf8(error.what()));
    }
    const ThermoProbeTrendPtr trend = reader->ReadTrend();
    if (reader->GetGoodSize() > data.size() ||
        reader->HasDamagedTail() != (reader->GetGoodSize() < data.size()))
        return QStringLiteral("good part %1 of %2 bytes, damaged tail %3")
            .arg(reader->GetGoodSize())
            .arg(data.size())
            .arg(reader->HasDamagedTail());

    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("append.irtrend"));
    QFile::remove(path);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return QStringLiteral("cannot write the temporary file");
    }
    ThermoProbeTrendDataBuffer batch(int(reader->GetFormat().size()));
    batch.AddRecord(CDateTime(46000.25), std::vector<double>(reader->GetFormat().size(), 21.5));
    try {
        ThermoProbeTrendFilePathWriter writer(CString(path), reader->GetFormat(), reader->GetFileFormat(), 1);
        if (writer.GetWrittenBytes() != reader->GetGoodSize())
            return QStringLiteral("the writer continues at %1, the good part ends at %2")
                .arg(writer.GetWrittenBytes())
                .arg(reader->GetGoodSize());
        writer.AddRecords(batch, 0, 1);
        writer.Close();
    } catch (const std::exception& error) {
        return QStringLiteral("appending failed: %1").arg(QString::fromUtf8(error.what()));
    }
    try {
        const auto again = ThermoProbeTrendFileReader::Create(CString(path));
        const ThermoProbeTrendPtr appended = again->ReadTrend();
        if (again->HasDamagedTail())
            return QStringLiteral("the appended file has a damaged tail");
        const ThermoProbeTrendDataBuffer& records = trend->GetData();
        const int count = records.GetRecordCount();
        if (appended->GetRecordCount() != count + 1)
            return QStringLiteral("%1 records after appending one to %2")
                .arg(appended->GetRecordCount())
                .arg(count);
        ThermoProbeTrendDataBuffer expected(records.GetValueCount());
        expected.AddRecords(records, 0, count);
        expected.AddRecords(batch, 0, 1);
        return CompareTrendRecords(expected, appended->GetData(), count + 1);
    } catch (const std::exception& error) {
        return QStringLiteral("the appended file does not read: %1").arg(QString::fromUtf8(error.what()));
    }
}

} // namespace tessaro::test
