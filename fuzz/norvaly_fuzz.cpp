// libFuzzer target for the image library's readers: the bytes are tried as a single-image file,
// an image record, a TIFF, a sequence file and an analysed-image container. Every input must
// either load or throw one of the program's exceptions; anything else (crash, hang, runaway
// allocation) is a finding. Broken inputs worth keeping go to tests/platform/norvaly/corpus/.
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CImageStreamReader.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/ThermoRecord.h"
#include "platform/norvaly/ThermoTiff.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    auto attempt = [](auto&& read) {
        try {
            read();
        } catch (const CException&) {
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
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.irs"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        file.close();
        attempt([&] {
            auto sequence = CNorvalySequenceFile::Open(CString(path));
            for (int i = 0; i < sequence->GetFrameCount() && i < 8; ++i)
                sequence->LoadFrame(i);
        });
    }
    return 0;
}
