#pragma once
// Reads an analysed-image container (layout in CImageStreamInfo.h) block by block. Bounds are
// checked against the data: a damaged container throws CFormatException.
#include "platform/norvaly/CThermo.h"

#include <QByteArray>

namespace tessaro {

class CImageStreamReader
{
public:
    static constexpr qint64 MaxBytes = qint64(1) << 30;

    // Checks the header; throws CFormatException (newer version, wrong magic, too short).
    explicit CImageStreamReader(QByteArray bytes);

    // The next block; false at the end.
    bool Next(QByteArray& key, QByteArray& data);
    // Reads an image record (the data of an image block).
    static CThermoPtr ReadNorvalyImage(const QByteArray& data);

private:
    QByteArray m_bytes;
    qsizetype m_position = 0;
};

} // namespace tessaro
