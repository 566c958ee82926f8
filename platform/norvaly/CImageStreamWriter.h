#pragma once
// Writes an analysed-image container (layout in CImageStreamInfo.h) to a device: the image
// record and further keyed blocks (the document's own records).
#include "platform/norvaly/CThermo.h"

#include <QIODevice>

namespace tessaro {

class CImageStreamWriter
{
public:
    // Writes the header at once; throws CFileException on a write error.
    explicit CImageStreamWriter(QIODevice& device);

    // The image record of `thermo` (with its visual picture and pixel info).
    void WriteNorvalyImage(const CThermo& thermo);
    // Any keyed block; key 1..256 bytes.
    void WriteBlock(const QByteArray& key, const QByteArray& data);

private:
    void Write(const QByteArray& bytes);
    QIODevice& m_device;
};

} // namespace tessaro
