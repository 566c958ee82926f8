// bench-libs: calvetro_dravune calvetro_framework
// Persistence streams: writing and reading one 1 MB binary value and 10,000 small records, in
// the text and the binary encoding (in memory; files add one QSaveFile write).
#include "platform/dravune/CIStreamBinary.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamBinary.h"
#include "platform/dravune/COStreamText.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>

namespace {

using namespace tessaro;

// Two payload functions write through the IOStream interface and one reader walks the result
// through IIStream, so the same data passes through both encodings. The templates BM_Write and
// BM_Read combine a payload with concrete stream types, and Encoded hides how each writer hands
// over its bytes.
constexpr int kRecords = 10000;
const QByteArray& Megabyte()
{
    // Built on the first call and shared by reference afterwards.
    static const QByteArray data = [] {
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        // Since 131 is odd, the low byte takes all 256 values before repeating: 0, 131, 6 (262 -
        // 256) and so on.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131) & 0xFF);
        return bytes;
    }();
    return data;
}

void WriteLarge(IOStream& out)
{
    out.WriteBin("image", Megabyte());
}

// Small records as analysis objects are stored: a block with a few keyed values each.
void WriteSmall(IOStream& out)
{
    const std::int32_t point[2] = {12, 34};
    for (int i = 0; i < kRecords; ++i) {
        out.BeginBlock("point");
        out.WriteInt("index", i);
        out.WriteBool("hidden", (i & 1) != 0);
        out.WriteDbl("emissivity", 0.95 + i * 1e-6);
        out.WriteStr("name", "Spot");
        // Stored as the array's 8 raw bytes in the machine's own byte order.
        out.WriteBin("position", point, sizeof(point));
        out.EndBlock();
    }
}

// Adds something from each value so that the reads have a result. Record 1 gives 1 + 1 + 0 + 4 + 8
// = 14: index, flag, 0.950001 cut to 0, name length and binary size.
std::int64_t ReadAll(IIStream& in)
{
    std::int64_t sum = 0;
    CString key;
    while (in.ReadKey(key)) {
        if (in.GetValueType() == StreamValueType::Block) {
            in.EnterBlock();
            // A false ReadKey is what ends the block here; no leave call follows before the outer
            // loop asks for the next key.
            while (in.ReadKey(key)) {
                switch (in.GetValueType()) {
                case StreamValueType::Int:
                    sum += in.ReadInt();
                    break;
                case StreamValueType::Double:
                    sum += static_cast<std::int64_t>(in.ReadDbl());
                    break;
                case StreamValueType::Bool:
                    sum += in.ReadBool();
                    break;
                case StreamValueType::String:
                    sum += in.ReadStr().GetLength();
                    break;
                case StreamValueType::Binary:
                    sum += in.ReadBin().size();
                    break;
                default:
                    in.SkipValue();
                }
            }
        } else {
            // A top-level value outside a block is taken as binary, which holds for WriteLarge; a
            // payload with other top-level types needs a type switch here too.
            sum += in.ReadBin().size();
        }
    }
    return sum;
}

template <class Writer>
QByteArray Encoded(Writer& out)
{
    // The branch not chosen is discarded at compile time, so a writer needs only the call in its
    // own branch.
    if constexpr (std::is_same_v<Writer, COStreamText>)
        return QByteArray::fromStdString(out.GetString().str());
    else
        return out.GetData();
}

template <class Writer, void (*Write)(IOStream&)>
void BM_Write(benchmark::State& state)
{
    qsizetype bytes = 0;
    for (auto _ : state) {
        // A new writer each pass keeps the output from growing across passes.
        Writer out;
        Write(out);
        bytes = Encoded(out).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["stream_bytes"] = static_cast<double>(bytes);
    // Counts encoded bytes, not payload, so compare encodings by time rather than by byte rate.
    state.SetBytesProcessed(state.iterations() * bytes);
}

template <class Writer, class Reader, void (*Write)(IOStream&)>
void BM_Read(benchmark::State& state)
{
    Writer out;
    Write(out);
    // Encoded once before the loop, leaving only opening and walking the stream in the timing.
    const QByteArray data = Encoded(out);
    for (auto _ : state) {
        Reader in;
        in.OpenFromData(data);
        benchmark::DoNotOptimize(ReadAll(in));
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

BENCHMARK(BM_Write<COStreamBinary, WriteLarge>)->Name("Binary/Write1MB")->Unit(benchmark::kMillisecond);
// Writer and reader must be of the same encoding, because the reader opens that writer's bytes.
BENCHMARK(BM_Read<COStreamBinary, CIStreamBinary, WriteLarge>)
    ->Name("Binary/Read1MB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<COStreamText, WriteLarge>)->Name("Text/Write1MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read<COStreamText, CIStreamText, WriteLarge>)
    ->Name("Text/Read1MB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<COStreamBinary, WriteSmall>)
    ->Name("Binary/Write10kRecords")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read<COStreamBinary, CIStreamBinary, WriteSmall>)
    ->Name("Binary/Read10kRecords")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<COStreamText, WriteSmall>)->Name("Text/Write10kRecords")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read<COStreamText, CIStreamText, WriteSmall>)
    ->Name("Text/Read10kRecords")
    ->Unit(benchmark::kMillisecond);

} // namespace
