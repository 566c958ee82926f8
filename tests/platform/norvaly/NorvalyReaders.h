#pragma once
// Every reader of outside image data over the same bytes: the single-image file, a bare image
// record, a TIFF, the analysed-image container and a sequence file (written to `sequencePath`).
// Each must either read or throw one of the program's exceptions. The fuzz target and the replay
// of its corpus share this, so a kept finding fails the regular tests until it is mended.
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CImageStreamReader.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/ThermoRecord.h"
#include "platform/norvaly/ThermoTiff.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tessaro::test {

// The number of readers that threw one of the program's exceptions.
inline int ReadThroughImageReaders(const QByteArray& bytes, const QString& sequencePath)
{
    int failures = 0;
    auto attempt = [&failures](auto&& read) {
        try {
            read();
        } catch (const CException&) {
            ++failures;
        }
    };
    attempt([&] { CNorvaly::DecodeImageFile(bytes); });
    attempt([&] { ThermoRecord::Read(bytes.constData(), bytes.size()); });
    attempt([&] { ThermoTiff::Read(bytes); });
    attempt([&] {
        CImageStreamReader reader(bytes);
        QByteArray key;
        QByteArray block;
        while (reader.Next(key, block))
            if (key == "irt")
                CImageStreamReader::ReadNorvalyImage(block);
    });
    QFile file(sequencePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        file.close();
        attempt([&] {
            auto sequence = CNorvalySequenceFile::Open(CString(sequencePath));
            for (int i = 0; i < sequence->GetFrameCount() && i < 8; ++i)
                sequence->LoadFrame(i);
        });
    }
    return failures;
}

} // namespace tessaro::test
