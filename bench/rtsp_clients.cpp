// bench-libs: calvetro_vossik calvetro_dravune
// The RTSP video server's memory and threads under many clients: three 640 x 480 streams ("ir",
// "vis", "scr") fed at 10 frames per second, then five rounds in which 60 clients connect at once
// (spread over the streams), ask to play over TCP, read for a while and close. Prints the resident
// memory, the heap memory in use (what the allocator handed out and has not got back) and the
// thread count of the process at the start, before the rounds (after one client per stream came
// and went, so that the libraries the first pipelines load and the latest frame each device keeps
// are counted), while each round's clients read, and after each round's clients left, with how
// many clients were served and how many were answered "503 Service Unavailable". The allocator is
// set up as the program sets it up at start-up (MemoryTuning.h).
//
// Usage: bench_rtsp_clients [max-sessions] (the server's limit; the default limit without one).
#include "BenchStreamDevice.h"

#include "platform/dravune/MemoryTuning.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTcpSocket>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <malloc.h>

namespace {

using namespace tessaro;
using namespace tessaro::bench;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFps = 10;
constexpr int kRounds = 5;
constexpr int kClients = 60;
constexpr auto kReadTime = 4s;
constexpr auto kSettleTime = 4s;

// A pattern that moves four pixels to the right with every frame.
void PaintMoving(QImage& image, std::int64_t index)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x + int(index) * 4) & 255, y & 255, 128);
    }
}

struct ProcessFigures
{
    double rssMb = 0;
    double heapMb = 0;
    int threads = 0;
};

ProcessFigures ReadProcessFigures()
{
    ProcessFigures figures;
    const struct mallinfo2 heap = mallinfo2();
    figures.heapMb = double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return figures;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            figures.rssMb = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        else if (line.startsWith("Threads:"))
            figures.threads = line.mid(8).trimmed().toInt();
    }
    return figures;
}

// A bare RTSP client: DESCRIBE, SETUP over TCP, PLAY, then it reads and drops what comes.
class Client
{
public:
    // True when the stream plays; `refused` tells whether the server answered 503.
    bool Play(int port, const QString& url, bool& refused)
    {
        m_socket.connectToHost("127.0.0.1", quint16(port));
        if (!m_socket.waitForConnected(5000))
            return false;
        QByteArray head = Request("DESCRIBE " + url.toUtf8() + " RTSP/1.0\r\nAccept: application/sdp\r\n");
        refused = head.contains(" 503 ");
        if (!head.contains(" 200 "))
            return false;
        head = Request("SETUP " + url.toUtf8() +
                       "/stream=0 RTSP/1.0\r\nTransport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n");
        static const QRegularExpression session(QStringLiteral("\r\nSession:\\s*([^;\r]+)"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = session.match(QString::fromUtf8(head));
        refused = head.contains(" 503 ");
        if (!head.contains(" 200 ") || !match.hasMatch())
            return false;
        head =
            Request("PLAY " + url.toUtf8() + " RTSP/1.0\r\nSession: " + match.captured(1).toUtf8() + "\r\n");
        return head.contains(" 200 ");
    }

    void Drain()
    {
        if (m_socket.bytesAvailable() > 0 || m_socket.waitForReadyRead(0))
            m_socket.readAll();
    }

    void Close() { m_socket.abort(); }

private:
    // Sends the request and returns the head of the answer (its body is read and dropped).
    QByteArray Request(const QByteArray& request)
    {
        m_socket.write(request + "CSeq: " + QByteArray::number(++m_sequence) + "\r\n\r\n");
        static const QRegularExpression length(QStringLiteral("\r\nContent-Length:\\s*(\\d+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        const Clock::time_point end = Clock::now() + 10s;
        while (Clock::now() < end && m_socket.state() == QAbstractSocket::ConnectedState) {
            m_socket.waitForReadyRead(20);
            m_buffer += m_socket.readAll();
            const qsizetype start = m_buffer.indexOf("RTSP/1.0 ");
            const qsizetype headEnd = start < 0 ? -1 : m_buffer.indexOf("\r\n\r\n", start);
            if (headEnd < 0)
                continue;
            const QByteArray head = m_buffer.mid(start, headEnd + 2 - start);
            const QRegularExpressionMatch match = length.match(QString::fromUtf8(head));
            const qsizetype total = headEnd + 4 + (match.hasMatch() ? match.captured(1).toInt() : 0);
            if (m_buffer.size() < total)
                continue;
            m_buffer.clear();
            return head;
        }
        return QByteArray();
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    int m_sequence = 0;
};

void Print(const char* phase, int round, const ProcessFigures& figures, int served, int refused)
{
    std::printf("%-8s %5d %10.1f %10.1f %8d %8d %8d\n", phase, round, figures.rssMb, figures.heapMb,
                figures.threads, served, refused);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts, as the program's main does.
    TuneAllocatorForLargeImages();
    QCoreApplication application(argc, argv);
    BenchStreamDevices devices{{{kWidth, kHeight, kFps, PaintMoving},
                                {kWidth, kHeight, kFps, PaintMoving},
                                {kWidth, kHeight, kFps, PaintMoving}}};
    const std::vector<VideoStream> streams = MakeBenchStreams(devices, kFps);
    RtspServerConfig config;
    config.port = 0;
    if (argc > 1)
        config.maxSessions = std::atoi(argv[1]);
    VideoServer server(config, streams);
    server.Start();
    const int port = server.GetBoundPort();

    std::atomic<bool> stop{false};
    std::thread pump([&] {
        std::int64_t index = 0;
        Clock::time_point next = Clock::now();
        while (!stop) {
            std::this_thread::sleep_until(next);
            next += std::chrono::microseconds(1'000'000 / kFps);
            ++index;
            for (BenchStreamDevice& device : devices)
                device.Push(index);
        }
    });

    std::printf("limit %d, %d clients a round\n", config.maxSessions, kClients);
    std::printf("%-8s %5s %10s %10s %8s %8s %8s\n", "phase", "round", "RSS MB", "heap MB", "threads",
                "served", "503");
    std::this_thread::sleep_for(kSettleTime);
    Print("start", 0, ReadProcessFigures(), 0, 0);
    // One client per stream first, so that the figure before the rounds holds the libraries and
    // plugins the first pipelines load once and the latest frame each device keeps.
    {
        std::array<Client, kBenchStreamNames.size()> warmUp;
        for (std::size_t i = 0; i < warmUp.size(); ++i) {
            bool refused = false;
            warmUp[i].Play(port, QString("rtsp://127.0.0.1:%1/%2").arg(port).arg(kBenchStreamNames[i]),
                           refused);
        }
        std::this_thread::sleep_for(1s);
        for (Client& client : warmUp)
            client.Close();
    }
    std::this_thread::sleep_for(kSettleTime);
    Print("before", 0, ReadProcessFigures(), 0, 0);
    for (int round = 1; round <= kRounds; ++round) {
        std::vector<std::unique_ptr<Client>> clients;
        int served = 0;
        int refused = 0;
        for (int i = 0; i < kClients; ++i) {
            auto client = std::make_unique<Client>();
            bool unavailable = false;
            if (client->Play(port, QString("rtsp://127.0.0.1:%1/%2").arg(port).arg(kBenchStreamNames[i % 3]),
                             unavailable))
                ++served;
            refused += unavailable ? 1 : 0;
            clients.push_back(std::move(client));
        }
        const Clock::time_point end = Clock::now() + kReadTime;
        while (Clock::now() < end) {
            for (const auto& client : clients)
                client->Drain();
            std::this_thread::sleep_for(10ms);
        }
        Print("during", round, ReadProcessFigures(), served, refused);
        for (const auto& client : clients)
            client->Close();
        clients.clear();
        std::this_thread::sleep_for(kSettleTime);
        Print("after", round, ReadProcessFigures(), 0, 0);
    }
    stop = true;
    pump.join();
    server.Stop();
    Print("stopped", kRounds, ReadProcessFigures(), 0, 0);
    return 0;
}
