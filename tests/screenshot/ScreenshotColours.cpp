// Checks that a picture is not blank: it must load and hold more distinct colours than the given
// least number. Prints the number found.
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <picture> <least number of colours>\n", argv[0]);
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::unordered_set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            colours.insert(line[x]);
    }
    const long least = std::strtol(argv[2], nullptr, 10);
    std::printf("%dx%d picture with %zu distinct colours\n", image.width(), image.height(), colours.size());
    return static_cast<long>(colours.size()) > least ? 0 : 1;
}
