#pragma once
// Radiometric TIFF through libtiff: reads one-sample float32 temperature TIFFs (°C) and 16-bit
// unsigned TIFFs (raw signal with the default calibration); writes float32 temperature TIFFs.
#include "platform/norvaly/CThermo.h"

#include <QByteArray>

class QIODevice;

namespace tessaro {

class ThermoTiff
{
public:
    // True when the bytes start like a TIFF file.
    static bool IsTiff(const QByteArray& head);
    // Throws CFormatException for files it cannot read (tiled, several samples, other depths,
    // sizes outside the image limits, damaged data).
    static CThermoPtr Read(const QByteArray& bytes);
    // The same from an open, readable and seekable device (a file is read as libtiff needs it,
    // never held whole in memory).
    static CThermoPtr Read(QIODevice& device);
    // The image's temperatures (current parameters) as a float32 TIFF; NoValue pixels become NaN.
    static QByteArray Write(const CThermo& image);
};

} // namespace tessaro
