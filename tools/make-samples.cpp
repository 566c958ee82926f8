// Writes the bundled sample files: deterministic synthetic scenes in the image library's formats.
// Usage: make-samples [output folder]   (default: data/samples under the current folder)
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CVisualImage.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace tessaro;

namespace {

void SaveImage(const CThermo& image, const QString& path)
{
    CString error;
    if (!CNorvaly::Save(image, CString(path), nullptr, error))
        throw CCustomException(error);
    std::printf("wrote %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv); // picture encoders are plug-ins found through it
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data/samples");
    try {
        if (!QDir().mkpath(folder))
            throw CCustomException("cannot create the output folder");
        const QDir out(folder);
        CNorvaly::Initialize();

        CThermoPtr board = SyntheticScenes::CircuitBoard(320, 240);
        board->SetVisualImage(CVisualImage::FromImage(SyntheticScenes::CircuitBoardVisual(640, 480), true));
        SaveImage(*board, out.filePath(QStringLiteral("circuit-board.irt")));

        CThermoPtr wall = SyntheticScenes::HouseWall(320, 240);
        wall->SetVisualImage(CVisualImage::FromImage(SyntheticScenes::HouseWallVisual(320, 240), false));
        // What a camera records with a picture: its serial number and a few settings.
        wall->SetSerialNumber(CString("TV-320-04711"));
        wall->SetMetadata({{QStringLiteral("Camera"), QStringLiteral("TV 320")},
                           {QStringLiteral("Lens"), QStringLiteral("24 deg")},
                           {QStringLiteral("Focus distance"), QStringLiteral("3.5 m")},
                           {QStringLiteral("Firmware"), QStringLiteral("2.14")}});
        SaveImage(*wall, out.filePath(QStringLiteral("house-wall.irt")));

        SaveImage(*SyntheticScenes::TemperatureGradient(160, 120),
                  out.filePath(QStringLiteral("temperature-gradient.tif")));

        constexpr int Frames = 200;
        const QString sequencePath = out.filePath(QStringLiteral("heating-process.irs"));
        auto writer = CNorvalySqManager::GetSequenceWriter("irs");
        writer->Create(CString(sequencePath), 9);
        for (int i = 0; i < Frames; ++i)
            writer->AddFrame(*SyntheticScenes::HeatingFrame(160, 120, i, Frames));
        writer->Close();
        std::printf("wrote %s\n", qPrintable(sequencePath));
        CNorvaly::Terminate();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-samples: %s\n", error.what());
        return 1;
    }
    return 0;
}
