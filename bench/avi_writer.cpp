// bench-libs: calvetro_brannet
// The clip writer alone, as a multiple of real time at 25 frames per second (counter "realtime"):
// 640 x 480 diagram-like pictures turned into Motion JPEG frames of an AVI file (target 20x).
#include "platform/brannet/AVWriter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace tessaro;

namespace {

constexpr double kRealTimeRate = 25.0;

// Text needs a running application for its fonts.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_avi_writer";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication application(argc, argv);
    }
}

// A picture like a diagram: white, a grid, a curve and some labels.
QImage DiagramLikePicture(int phase)
{
    QImage picture(640, 480, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QColor(220, 220, 220));
    for (int x = 40; x < 640; x += 60)
        painter.drawLine(x, 20, x, 440);
    for (int y = 20; y < 440; y += 42)
        painter.drawLine(40, y, 620, y);
    painter.setPen(QPen(Qt::blue, 2));
    QPointF last(40, 230);
    for (int x = 41; x < 620; ++x) {
        const QPointF next(x, 230 + 150 * std::sin((x + 7 * phase) / 40.0));
        painter.drawLine(last, next);
        last = next;
    }
    painter.setPen(Qt::black);
    for (int k = 0; k < 10; ++k)
        painter.drawText(40 + 60 * k, 460, QString::number(20 + k + phase));
    return picture;
}

void BM_AviWriterAlone640x480(benchmark::State& state)
{
    EnsureApplication();
    QTemporaryDir dir;
    std::vector<QImage> pictures;
    for (int phase = 0; phase < 8; ++phase)
        pictures.push_back(DiagramLikePicture(phase));
    AVWriter writer(CString(dir.filePath(QStringLiteral("bench.avi"))), 640, 480, kRealTimeRate);
    std::size_t index = 0;
    for (auto _ : state) {
        if (writer.WriteFrame(pictures[index++ % pictures.size()]) != 0) {
            state.SkipWithError("the frame could not be written");
            break;
        }
    }
    writer.Close();
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) / kRealTimeRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AviWriterAlone640x480)->Unit(benchmark::kMillisecond);

} // namespace
