#include "platform/norvaly/CThermo.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CVisualImage.h"
#include "platform/norvaly/DisplayKernels.h"
#include "platform/norvaly/RowPrefetch.h"
#include "platform/norvaly/ThermoArrayStorageScope.h"
#include "platform/norvaly/ThermoPixelInfo.h"
#include "platform/norvaly/ThermoPixelList.h"
#include "platform/norvaly/WholeFrameComputations.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#include <immintrin.h>
#endif

namespace tessaro {

namespace {

// Areas at least this large are computed through a 65536-entry table (and, where each pixel is
// computed on its own, in parallel).
constexpr qint64 LargeArea = 65536;
// Table look-ups (a load and a store a pixel: about 0.1 ms for a 640 x 480 frame) run in parallel
// from this size on. Below it, waking other threads for a share costs more than the share, and
// their spinning afterwards takes the cores of the thread that reads a sequence ahead.
constexpr qint64 ParallelLookUpArea = qint64(1) << 20;
// Areas at least this large take a table that is kept already (below it the look-up of the table
// costs about what the pixels' own computation does).
constexpr qint64 SmallTableArea = 64;

// The temperatures of all 65536 counts under one model, kept for the last few models in use:
// stepping through a sequence keeps one model, so each frame's temperatures are table look-ups
// (exact, since counts are integers) instead of a logarithm per pixel or a new table per frame.
// The temperatures of one model's counts, as doubles and as pixel values (the no-value marker
// converted exactly).
struct CountTemperatureTable
{
    std::vector<double> values;
    std::vector<PixelValue> pixels;

    // The entries for an output of the type.
    const double* For(const double*) const { return values.data(); }
    const PixelValue* For(const PixelValue*) const { return pixels.data(); }
};

// Four counts of a row from one 64-bit load (on a little-endian machine: five loads for four
// pixels instead of eight).
inline std::uint64_t FourCounts(const std::uint16_t* counts)
{
    std::uint64_t four = 0;
    std::memcpy(&four, counts, sizeof four);
    return four;
}

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define CALVETRO_LOOKUP_AVX 1
// Eight entries a step, gathered by scalar loads into one 256-bit register and stored at once:
// one store for eight pixels instead of eight. About a fifth faster over a whole frame than the
// scalar loop (the processors' gather instructions are slower still: they fetch one entry per
// cycle or less).
__attribute__((target("avx"))) int LookUpEightsAvx(const std::uint16_t* counts, const float* values,
                                                   float* line, int width)
{
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const std::uint64_t a = FourCounts(counts + x);
        const std::uint64_t b = FourCounts(counts + x + 4);
        _mm256_storeu_ps(line + x, _mm256_setr_ps(values[a & 0xFFFFu], values[(a >> 16) & 0xFFFFu],
                                                  values[(a >> 32) & 0xFFFFu], values[a >> 48],
                                                  values[b & 0xFFFFu], values[(b >> 16) & 0xFFFFu],
                                                  values[(b >> 32) & 0xFFFFu], values[b >> 48]));
    }
    return x;
}

bool RunsAvx()
{
    static const bool runs = __builtin_cpu_supports("avx");
    return runs;
}
#endif

// The table's entries for a row of counts: line[x] = values[counts[x]]. A whole frame's look-up is
// bound by its loads and by its stores to the array.
template <typename Out>
void LookUpCounts(const std::uint16_t* counts, const Out* values, Out* line, int width)
{
    int x = 0;
#if defined(CALVETRO_LOOKUP_AVX)
    if constexpr (std::is_same_v<Out, float>)
        if (RunsAvx())
            x = LookUpEightsAvx(counts, values, line, width);
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= width; x += 4) {
            const std::uint64_t four = FourCounts(counts + x);
            line[x] = values[four & 0xFFFFu];
            line[x + 1] = values[(four >> 16) & 0xFFFFu];
            line[x + 2] = values[(four >> 32) & 0xFFFFu];
            line[x + 3] = values[four >> 48];
        }
    }
    for (; x < width; ++x)
        line[x] = values[counts[x]];
}

// Asks for the counts and the output entries of a row of a rectangle ahead of its look-up.
template <typename Out>
inline void PrefetchRow(const std::uint16_t* counts, Out* line, int width)
{
    PrefetchBytes(counts, std::size_t(width) * sizeof(*counts), false);
    PrefetchBytes(line, std::size_t(width) * sizeof(Out), true);
}

class CountTemperatureTables
{
public:
    using Table = std::shared_ptr<const CountTemperatureTable>;
    using Key = std::array<double, 12>;

    static CountTemperatureTables& Instance()
    {
        static CountTemperatureTables tables;
        return tables;
    }

    // The table of the model, built when it is not kept.
    Table Get(const CThermoCalibration& calibration, const CCorrectParameterSet& parameters, double offset)
    {
        if (Table kept = Find(calibration, parameters, offset))
            return kept;
        // Built outside the lock: two threads meeting a new model build it twice, harmlessly.
        const RadiometricModel model(calibration, parameters.GetEmissivity(), parameters.GetAmbient(),
                                     parameters.GetAtmosphereTemperature(), parameters.GetTransmission());
        auto table = std::make_shared<CountTemperatureTable>();
        table->values.resize(65536);
        table->pixels.resize(65536);
        tbb::parallel_for(tbb::blocked_range<int>(0, 65536, 4096), [&](const tbb::blocked_range<int>& r) {
            for (int s = r.begin(); s < r.end(); ++s) {
                const double value = model.Temperature(double(s) + offset);
                table->values[std::size_t(s)] = value;
                table->pixels[std::size_t(s)] = ToPixel(value);
            }
        });
        const std::scoped_lock lock(m_mutex);
        m_entries.emplace(m_entries.begin(), MakeKey(calibration, parameters, offset), table);
        if (m_entries.size() > MaxTables)
            m_entries.pop_back();
        return table;
    }

    // The table of the model when it is kept, else null (nothing is built).
    Table Find(const CThermoCalibration& calibration, const CCorrectParameterSet& parameters, double offset)
    {
        const Key key = MakeKey(calibration, parameters, offset);
        const std::scoped_lock lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (std::memcmp(it->first.data(), key.data(), sizeof(Key)) == 0) {
                std::rotate(m_entries.begin(), it, it + 1);
                return m_entries.front().second;
            }
        }
        return nullptr;
    }

private:
    static Key MakeKey(const CThermoCalibration& calibration, const CCorrectParameterSet& parameters,
                       double offset)
    {
        return Key{calibration.R1,
                   calibration.R2,
                   calibration.B,
                   calibration.F,
                   calibration.O,
                   calibration.RangeMin,
                   calibration.RangeMax,
                   parameters.GetEmissivity(),
                   parameters.GetAmbient(),
                   parameters.GetAtmosphereTemperature(),
                   parameters.GetTransmission(),
                   offset};
    }

    static constexpr std::size_t MaxTables = 4;
    std::mutex m_mutex;                           // guards m_entries
    std::vector<std::pair<Key, Table>> m_entries; // most recently used first
};

// The arrays of whole frames that thermograms of the thread gave up (freed, or destroyed with
// them), kept for the next thermogram of the same size: a live picture per frame would otherwise
// get fresh memory for both its arrays every frame, and at megapixel sizes the first touch of
// fresh pages costs more than the frame's computation. At most two arrays, of the sizes freed
// last; small ones are not kept. A taken array holds an earlier image's entries, which its new
// owner overwrites as it would a fresh array's unset ones.
class SpareArrays
{
public:
    using Array = std::vector<PixelValue, DefaultInitAllocator<PixelValue>>;

    void Give(Array& array)
    {
        if (array.size() < MinEntries)
            return;
        Array* slot = &m_slots[0];
        if (!m_slots[0].empty() && (m_slots[1].empty() || m_slots[0].size() == array.size()))
            slot = &m_slots[1];
        slot->swap(array);
        array = Array();
    }

    // Gives `array` (empty) the storage of a kept array of `count` entries, when one is kept.
    void Take(Array& array, std::size_t count)
    {
        for (Array& slot : m_slots)
            if (slot.size() == count) {
                array.swap(slot);
                return;
            }
    }

    ~SpareArrays() { s_gone = true; }

    // Null once the thread's spares are gone (thermograms destroyed later in the thread's exit,
    // or at the program's exit, free their arrays).
    static SpareArrays* OfThread();

private:
    static constexpr std::size_t MinEntries = 65536;
    Array m_slots[2];
    // Trivially destructible, so still readable while the thread exits.
    static thread_local bool s_gone;
};

thread_local bool SpareArrays::s_gone = false;

SpareArrays* SpareArrays::OfThread()
{
    if (s_gone)
        return nullptr;
    thread_local SpareArrays spares;
    return &spares;
}

} // namespace

CThermoPtr CThermo::Create()
{
    return CThermoPtr(new CThermo());
}

CThermoPtr CThermo::Create(int width, int height, int imageType)
{
    CThermoPtr image(new CThermo());
    image->m_imageType = imageType;
    image->Resize(width, height);
    return image;
}

CThermoPtr CThermo::CreateUnset(int width, int height, int imageType)
{
    CThermoPtr image(new CThermo());
    image->m_imageType = imageType;
    image->ResizeEx(width, height, false);
    return image;
}

CThermo::~CThermo()
{
    if (SpareArrays* spares = SpareArrays::OfThread()) {
        spares->Give(m_working);
        spares->Give(m_result);
    }
}

CString CThermo::SizeOverLimitsText(qint64 width, qint64 height)
{
    return FormatString("image size %lld x %lld is over the limits (%d pixels a side, %lld pixels)",
                        static_cast<long long>(width), static_cast<long long>(height), MaxSide,
                        static_cast<long long>(MaxPixels));
}

void CThermo::CheckSize(int width, int height) const
{
    if (width < 1 || height < 1)
        throw CCustomException(CCustomException::Formatted("Image size %d x %d is empty", width, height));
    if (width > MaxSide || height > MaxSide || qint64(width) * height > MaxPixels)
        throw CCustomException(SizeOverLimitsText(width, height));
}

void CThermo::Resize(int width, int height)
{
    ResizeEx(width, height, true);
}

void CThermo::ResizeEx(int width, int height, bool zeroed)
{
    CheckSize(width, height);
    m_width = width;
    m_height = height;
    m_raw.Reset();
    m_rawSens.Reset();
    m_source.Reset();
    // A new (empty) vector each: `= {}` would empty them and keep their storage.
    m_working = TemperatureArray();
    m_result = TemperatureArray();
    m_workingSharesSource = false;
    m_resultSharesSource = false;
    m_pixelsInfo = {};
    m_subFrames = {};
    m_subFrameMask = 0;
    const auto count = static_cast<std::size_t>(PixelCount());
    if (m_imageType == TypeTemperature) {
        if (zeroed)
            m_source.Assign(count, 0.0f);
        else
            m_source.AssignUnset(count);
    } else {
        if (zeroed)
            m_raw.Assign(count, 0);
        else
            m_raw.AssignUnset(count);
    }
}

void CThermo::Assign(const CThermo& source, bool withTemps, bool withPixelsInfo)
{
    if (&source == this)
        return;
    m_width = source.m_width;
    m_height = source.m_height;
    m_imageType = source.m_imageType;
    m_flags = source.m_flags;
    m_flags2 = source.m_flags2;
    m_temperatureSelected = source.m_temperatureSelected;
    m_raw = source.m_raw;
    m_rawSens = source.m_rawSens;
    m_source = source.m_source;
    m_sourceParameters = source.m_sourceParameters;
    m_calibration = source.m_calibration;
    m_parameters = source.m_parameters;
    m_rawOffset = source.m_rawOffset;
    m_working = withTemps ? source.m_working : TemperatureArray{};
    m_result = withTemps ? source.m_result : TemperatureArray{};
    m_workingSharesSource = withTemps && source.m_workingSharesSource;
    m_resultSharesSource = withTemps && source.m_resultSharesSource;
    m_pixelsInfo = withPixelsInfo ? source.m_pixelsInfo : std::vector<std::uint32_t>{};
    m_time = source.m_time;
    m_message = source.m_message;
    m_storedReference = source.m_storedReference;
    m_fileName = source.m_fileName;
    m_serialNumber = source.m_serialNumber;
    m_acquisitionFrameIndex = source.m_acquisitionFrameIndex;
    m_acquisitionCounter = source.m_acquisitionCounter;
    m_timeDelta = source.m_timeDelta;
    m_gps = source.m_gps;
    m_automation = source.m_automation;
    m_stamp = source.m_stamp;
    m_metadata = source.m_metadata;
    m_parts = source.m_parts;
    m_subFrames = source.m_subFrames;
    m_subFrameMask = source.m_subFrameMask;
    m_visual = source.m_visual;
}

void CThermo::SetStoredReferenceTemperature(double temperature)
{
    m_storedReference = temperature;
    m_flags |= FlagReferenceTemperature;
}

void CThermo::ClearStoredReferenceTemperature()
{
    m_storedReference = 0.0;
    m_flags &= ~FlagReferenceTemperature;
}

void CThermo::SetMessageText(const CString& text)
{
    m_message = text;
    m_flags = text.IsEmpty() ? (m_flags & ~FlagMessage) : (m_flags | FlagMessage);
}

void CThermo::SetFileName(const CString& name)
{
    m_fileName = name;
    m_flags = name.IsEmpty() ? (m_flags & ~FlagFileName) : (m_flags | FlagFileName);
}

void CThermo::SetSerialNumber(const CString& serial)
{
    m_serialNumber = serial;
    m_flags = serial.IsEmpty() ? (m_flags & ~FlagSerialNumber) : (m_flags | FlagSerialNumber);
}

void CThermo::SetAcquisitionCounters(std::uint16_t frameIndex, std::int16_t counter)
{
    m_acquisitionFrameIndex = frameIndex;
    m_acquisitionCounter = counter;
}

void CThermo::UpdateContentFlags()
{
    if (m_imageType == TypeRadiometricRaw && m_calibration.RangeMax > m_calibration.RangeMin)
        m_flags |= FlagCalibrationRange;
    if (IsTemperatureSupported())
        m_flags |= FlagEmissivity | FlagAmbient;
}

CThermoPtr CThermo::Clone(bool withTemps, bool withPixelsInfo) const
{
    CThermoPtr copy(new CThermo());
    copy->Assign(*this, withTemps, withPixelsInfo);
    return copy;
}

bool CThermo::IsValidImage() const
{
    if (m_width < 1 || m_height < 1)
        return false;
    const auto count = static_cast<std::size_t>(PixelCount());
    return m_raw.size() == count || m_source.size() == count;
}

void CThermo::AllocRawData()
{
    m_raw.Assign(static_cast<std::size_t>(PixelCount()), 0);
}

void CThermo::AllocRawDataSens()
{
    m_rawSens.Assign(static_cast<std::size_t>(PixelCount()), 0.0f);
}

double CThermo::GetPixelValueD(int x, int y) const
{
    if (m_raw.empty() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return NoValue;
    const std::size_t index = std::size_t(y) * m_width + x;
    return m_rawSens.empty() ? double(m_raw.data()[index]) : double(m_rawSens.data()[index]);
}

void CThermo::SetCalibration(const CThermoCalibration& calibration)
{
    m_calibration = calibration;
}

RadiometricModel CThermo::Model() const
{
    return RadiometricModel(m_calibration, m_parameters.GetEmissivity(), m_parameters.GetAmbient(),
                            m_parameters.GetAtmosphereTemperature(), m_parameters.GetTransmission());
}

bool CThermo::IsTemperatureSupported() const
{
    return (m_imageType == TypeRadiometricRaw || m_imageType == TypeTemperature) && m_calibration.IsValid();
}

void CThermo::SelectTemperature(bool temperature)
{
    m_temperatureSelected = temperature;
    Recalculate();
}

double CThermo::I2T(double signal) const
{
    return Model().Temperature(signal);
}

double CThermo::T2I(double temperatureC) const
{
    return Model().Signal(temperatureC);
}

RadiometricModel CThermo::SourceModel() const
{
    return RadiometricModel(m_calibration, m_sourceParameters.GetEmissivity(),
                            m_sourceParameters.GetAmbient(), m_sourceParameters.GetAtmosphereTemperature(),
                            m_sourceParameters.GetTransmission());
}

double CThermo::I(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || !IsValidImage())
        return NoValue;
    const std::size_t index = std::size_t(y) * m_width + x;
    if (!m_raw.empty())
        return (m_rawSens.empty() ? double(m_raw.data()[index]) : double(m_rawSens.data()[index])) +
               m_rawOffset;
    const float source = m_source.data()[index];
    if (!std::isfinite(source))
        return NoValue;
    return IsTemperatureSupported() ? SourceModel().Signal(source) + m_rawOffset : double(source);
}

double CThermo::T(int x, int y) const
{
    if (!IsTemperatureSupported())
        return NoValue;
    const double signal = I(x, y);
    if (IsNoValue(signal))
        return NoValue;
    const RadiometricModel model = Model();
    double e = 0;
    double ambient = 0;
    if (!m_pixelsInfo.empty() && ThermoPixelInfo::GetFor(m_pixelsInfo[std::size_t(y) * m_width + x],
                                                         GetEmissivity(), GetAmbient(), e, ambient))
        return model.Temperature(signal, e, model.ReflectedSignal(ambient));
    return model.Temperature(signal);
}

double CThermo::D(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return NoValue;
    if (const PixelValue* result = std::as_const(*this).GetResultArray())
        return FromPixel(result[std::size_t(y) * m_width + x]);
    double value = NoValue;
    Calculate(&value, QRect(x, y, 1, 1));
    return value;
}

bool CThermo::Bound(QRect& rect) const
{
    rect = rect.normalized().intersected(GetImageRect());
    return !rect.isEmpty();
}

void CThermo::Calculate(double* out, const QRect& rect) const
{
    if (!out || rect.width() <= 0 || rect.height() <= 0)
        return;
    // Entries outside the image hold the no-value marker; CalculateRect writes every entry inside
    // it, so a rectangle within a valid image needs no fill first.
    QRect inside = rect;
    if (!Bound(inside) || inside != rect || !IsValidImage())
        std::fill(out, out + qint64(rect.width()) * rect.height(), NoValue);
    CalculateRect(out, rect.width(), rect.topLeft(), rect, true);
}

void CThermo::CalculateInto(PixelValue* array, int stride, const QRect& rect, bool usePixelsInfo,
                            PixelValue* copy) const
{
    if (!array || stride < m_width)
        return;
    CalculateRect(array, stride, QPoint(0, 0), rect, usePixelsInfo, copy);
}

double CThermo::TemperatureAt(int x, int y, double emissivity, double ambientC) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || !IsValidImage())
        return NoValue;
    if (!IsTemperatureSelected() || !IsTemperatureSupported()) {
        double value = NoValue;
        Calculate(&value, QRect(x, y, 1, 1));
        return value;
    }
    const double signal = I(x, y);
    if (IsNoValue(signal))
        return NoValue;
    const RadiometricModel model = Model();
    return model.Temperature(signal, emissivity, model.ReflectedSignal(ambientC));
}

// A computed value stored in an output of the type.
static inline void StoreValue(double& to, double value)
{
    to = value;
}
static inline void StoreValue(PixelValue& to, double value)
{
    to = ToPixel(value);
}

template <typename Out>
void CThermo::CalculateRect(Out* out, qint64 stride, const QPoint& origin, const QRect& rect,
                            bool usePixelsInfo, Out* copy) const
{
    QRect clipped = rect;
    if (!Bound(clipped) || !IsValidImage())
        return;
    if (clipped == GetImageRect())
        WholeFrameComputations::Count();

    const bool temperatures = IsTemperatureSelected();
    const bool radiometric = IsTemperatureSupported();
    const RadiometricModel model = Model();
    const std::optional<RadiometricModel> sourceModel =
        m_imageType == TypeTemperature && radiometric ? std::optional(SourceModel()) : std::nullopt;
    const bool sourceUnchanged = sourceModel && m_parameters == m_sourceParameters && m_rawOffset == 0.0;
    const std::uint32_t* info = usePixelsInfo && !m_pixelsInfo.empty() ? m_pixelsInfo.data() : nullptr;
    // Pixels whose entry holds the image's own parameters are corrected with their exact values.
    const double imageEmissivity = GetEmissivity();
    const double imageAmbient = GetAmbient();
    const std::uint16_t* raw = m_raw.data();
    const float* rawSens = m_rawSens.empty() ? nullptr : m_rawSens.data();
    const float* sourceValues = m_source.data();
    const double offset = m_rawOffset;
    const qint64 area = qint64(clipped.width()) * clipped.height();

    // A row just computed goes to `copy` while it is still in the cache.
    const auto copyLine = [&](const Out* line, int y) {
        if (copy)
            std::memcpy(copy + qint64(y - origin.y()) * stride + (clipped.left() - origin.x()), line,
                        std::size_t(clipped.width()) * sizeof(Out));
    };

    // Raw images without per-pixel info go through the table of all 65536 counts: large areas
    // always, smaller ones when the model's table is kept already (an image's objects measured
    // after the image, filter runs of an object after the image's run). The table holds what the
    // model computes for each count, so both ways give the same values.
    CountTemperatureTables::Table table;
    if (raw && !rawSens && temperatures && radiometric && !info) {
        if (area >= LargeArea)
            table = CountTemperatureTables::Instance().Get(m_calibration, m_parameters, offset);
        else if (area >= SmallTableArea)
            table = CountTemperatureTables::Instance().Find(m_calibration, m_parameters, offset);
    }
    if (table) {
        const Out* values = table->For(out);
        auto lookUpRows = [&](int first, int last) {
            const int left = clipped.left();
            const int width = clipped.width();
            const bool narrow = width < m_width;
            for (int y = first; y < last; ++y) {
                Out* line = out + qint64(y - origin.y()) * stride + (left - origin.x());
                const std::uint16_t* counts = raw + std::size_t(y) * m_width + left;
                // The first rows ahead at the start, then one more row ahead with each row; rows
                // as wide as the frame follow each other in memory, where the processor's own
                // prefetching serves.
                for (int ahead = y == first ? 1 : PrefetchRowsAhead;
                     narrow && ahead <= PrefetchRowsAhead && y + ahead < last; ++ahead)
                    PrefetchRow(counts + qint64(ahead) * m_width, line + ahead * stride, width);
                LookUpCounts(counts, values, line, width);
                copyLine(line, y);
            }
        };
        if (area >= ParallelLookUpArea)
            tbb::parallel_for(tbb::blocked_range<int>(clipped.top(), clipped.bottom() + 1),
                              [&](const tbb::blocked_range<int>& r) { lookUpRows(r.begin(), r.end()); });
        else
            lookUpRows(clipped.top(), clipped.bottom() + 1);
        return;
    }

    auto pixel = [&](std::size_t index) -> double {
        double signal;
        if (raw) {
            signal = (rawSens ? double(rawSens[index]) : double(raw[index])) + offset;
        } else {
            const float source = sourceValues[index];
            if (!std::isfinite(source))
                return NoValue;
            if (!radiometric)
                return source;
            if (temperatures && sourceUnchanged && !info)
                return source;
            signal = sourceModel->Signal(source) + offset;
        }
        if (!temperatures || !radiometric)
            return signal;
        double e = 0;
        double ambient = 0;
        if (info && ThermoPixelInfo::GetFor(info[index], imageEmissivity, imageAmbient, e, ambient))
            return model.Temperature(signal, e, model.ReflectedSignal(ambient));
        return model.Temperature(signal);
    };

    auto rows = [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            Out* line = out + qint64(y - origin.y()) * stride + (clipped.left() - origin.x());
            const std::size_t base = std::size_t(y) * m_width;
            Out* const first = line;
            for (int x = clipped.left(); x <= clipped.right(); ++x)
                StoreValue(*line++, pixel(base + x));
            copyLine(first, y);
        }
    };
    if (area >= LargeArea) {
        tbb::parallel_for(tbb::blocked_range<int>(clipped.top(), clipped.bottom() + 1),
                          [&](const tbb::blocked_range<int>& r) { rows(r.begin(), r.end()); });
    } else {
        rows(clipped.top(), clipped.bottom() + 1);
    }
}

bool CThermo::CalculateMinMax(double& min, double& max, bool fromWorking) const
{
    const PixelValue* array = fromWorking ? GetWorkingArray() : GetResultArray();
    TemperatureArray computed;
    if (!array) {
        if (!IsValidImage())
            return false;
        computed.resize(static_cast<std::size_t>(PixelCount()));
        CalculateRect(computed.data(), m_width, QPoint(0, 0), GetImageRect(), true);
        array = computed.data();
    }
    return FiniteMinMax(array, static_cast<std::size_t>(PixelCount()), min, max);
}

bool CThermo::GetRange(int type, double& min, double& max, bool temperatures) const
{
    const bool wantTemperatures = temperatures && IsTemperatureSupported();
    switch (type) {
    case RangeCalibration: {
        if (!IsTemperatureSupported())
            return false;
        if (wantTemperatures) {
            min = m_calibration.RangeMin;
            max = m_calibration.RangeMax;
            return true;
        }
        const double lo = m_calibration.SignalFromKelvin(m_calibration.RangeMin + KelvinOffset);
        const double hi = m_calibration.SignalFromKelvin(m_calibration.RangeMax + KelvinOffset);
        if (IsNoValue(lo) || IsNoValue(hi))
            return false;
        min = lo;
        max = hi;
        return true;
    }
    case RangeValues: {
        if (wantTemperatures == IsTemperatureSelected())
            return CalculateMinMax(min, max, false);
        // The arrays hold the other kind: compute what was asked for.
        auto copy = Clone(false, true);
        copy->m_temperatureSelected = wantTemperatures;
        return copy->CalculateMinMax(min, max, false);
    }
    default:
        return false;
    }
}

void CThermo::FillArray(TemperatureArray& array) const
{
    // The allocator leaves new entries unset; an array taken from the spares holds an earlier
    // image's entries. Either way every entry is written before it is read.
    SpareArrays* spares = array.empty() ? SpareArrays::OfThread() : nullptr;
    if (spares)
        spares->Take(array, static_cast<std::size_t>(PixelCount()));
    array.resize(static_cast<std::size_t>(PixelCount()));
    if (ThermoArrayStorageScope::LeavesEntriesUnset())
        return;
    if (ThermoArrayStorageScope::IsActive()) {
        std::fill(array.begin(), array.end(), PixelNoValue);
        return;
    }
    CalculateRect(array.data(), m_width, QPoint(0, 0), GetImageRect(), true);
}

bool CThermo::AllocTemps(bool working, bool result)
{
    if (!IsValidImage())
        return false;
    if (working && !HasWorkingArray())
        FillArray(m_working);
    if (result && !HasResultArray()) {
        // Storage only: the result array gets its own (no copy of the working array's entries).
        const PixelValue* values = std::as_const(*this).GetWorkingArray();
        if (values && !ThermoArrayStorageScope::IsActive()) {
            const auto count = static_cast<std::size_t>(PixelCount());
            if (SpareArrays* spares = SpareArrays::OfThread())
                spares->Take(m_result, count);
            m_result.assign(values, values + count);
        } else {
            FillArray(m_result);
        }
    }
    return true;
}

void CThermo::FreeTemps()
{
    if (SpareArrays* spares = SpareArrays::OfThread()) {
        spares->Give(m_working);
        spares->Give(m_result);
    }
    // Freed, not only emptied (arrays too small for the spares keep no storage either).
    m_working = TemperatureArray();
    m_result = TemperatureArray();
    m_workingSharesSource = false;
    m_resultSharesSource = false;
}

void CThermo::Recalculate()
{
    if (!IsValidImage())
        return;
    // Arrays sharing the source are computed anew too: the parameters may have changed since.
    const bool working = HasWorkingArray();
    const bool result = HasResultArray();
    m_workingSharesSource = false;
    m_resultSharesSource = false;
    if (working)
        FillArray(m_working);
    if (result) {
        if (working && !ThermoArrayStorageScope::IsActive()) {
            if (SpareArrays* spares = SpareArrays::OfThread(); spares && m_result.empty())
                spares->Take(m_result, m_working.size());
            m_result = m_working;
        } else {
            FillArray(m_result);
        }
    }
}

bool CThermo::ShareSourceAsArrays(const CCorrectParameterSet& parameters)
{
    static_assert(std::is_same_v<PixelValue, float>, "the arrays read the float source temperatures");
    // CalculateRect gives a source temperature itself (widened and narrowed back, bit for bit)
    // for a finite value under the source's own parameters, and the no-value marker otherwise.
    if (m_imageType != TypeTemperature || !IsValidImage() || m_source.empty() || !IsTemperatureSelected() ||
        !m_pixelsInfo.empty() || !(parameters == m_sourceParameters))
        return false;
    if (!m_workingSharesSource || !m_resultSharesSource) {
        const float* values = m_source.data();
        const auto count = static_cast<std::size_t>(PixelCount());
        // In blocks, without a branch per value, so that the check runs in vector registers.
        constexpr std::size_t Block = 4096;
        for (std::size_t first = 0; first < count; first += Block) {
            bool finite = true;
            const std::size_t last = std::min(count, first + Block);
            for (std::size_t i = first; i < last; ++i)
                finite &= std::isfinite(values[i]);
            if (!finite)
                return false;
        }
    }
    FreeTemps();
    m_workingSharesSource = true;
    m_resultSharesSource = true;
    return true;
}

PixelValue* CThermo::OwnArray(TemperatureArray& array, bool& sharesSource)
{
    if (sharesSource) {
        const float* source = m_source.data();
        const auto count = static_cast<std::size_t>(PixelCount());
        if (SpareArrays* spares = SpareArrays::OfThread(); spares && array.empty())
            spares->Take(array, count);
        array.assign(source, source + count);
        sharesSource = false;
    }
    return array.empty() ? nullptr : array.data();
}

bool CThermo::AllocPixelsInfo()
{
    if (m_width < 1 || m_height < 1)
        return false;
    if (m_pixelsInfo.empty())
        m_pixelsInfo.assign(static_cast<std::size_t>(PixelCount()), 0u);
    return true;
}

void CThermo::SetUTCDateTime(const QDateTime& time)
{
    m_time = time.isValid() ? time.toUTC() : QDateTime();
    if (m_time.isValid())
        m_flags |= FlagTimeStamp;
    else
        m_flags &= ~FlagTimeStamp;
}

void CThermo::SetParts(std::vector<ThermoLayout> parts)
{
    m_parts = std::move(parts);
    if (m_parts.empty())
        m_flags2 &= ~Flag2Compound;
    else
        m_flags2 |= Flag2Compound;
}

std::vector<double> CThermo::GetSubFrameTimes() const
{
    std::vector<double> times;
    times.reserve(m_subFrames.size());
    for (const ThermoSubFrame& subFrame : m_subFrames)
        times.push_back(subFrame.timeMicroseconds);
    return times;
}

std::uint32_t CThermo::AllSubFramesMask(int count)
{
    if (count <= 0)
        return 0u;
    if (count >= 32)
        return 0xFFFFFFFFu;
    return (std::uint32_t(1) << unsigned(count)) - 1u;
}

void CThermo::SetSubFrames(std::vector<ThermoSubFrame> subFrames, std::uint32_t mask)
{
    if (subFrames.empty()) {
        m_subFrames = {};
        m_subFrameMask = 0;
        return;
    }
    if (m_imageType != TypeRadiometricRaw || m_raw.empty())
        throw CCustomException("Only raw images have sub-frames");
    if (subFrames.size() > std::size_t(MaxSubFrames))
        throw CCustomException(
            CCustomException::Formatted("An image has at most %d sub-frames", MaxSubFrames));
    for (const ThermoSubFrame& subFrame : subFrames)
        if (subFrame.raw.size() != m_raw.size())
            throw CCustomException("A sub-frame does not have the size of its image");
    m_subFrames = std::move(subFrames);
    m_subFrameMask = mask;
    CombineSubFrames();
}

void CThermo::SetSubFrameMask(std::uint32_t mask)
{
    m_subFrameMask = mask;
    if (m_subFrames.empty())
        return;
    CombineSubFrames();
    Recalculate();
}

void CThermo::CombineSubFrames()
{
    std::uint32_t selected = m_subFrameMask & AllSubFramesMask(int(m_subFrames.size()));
    if (selected == 0)
        selected = AllSubFramesMask(int(m_subFrames.size()));
    std::vector<const std::uint16_t*> sources;
    for (std::size_t i = 0; i < m_subFrames.size(); ++i)
        if (selected & (std::uint32_t(1) << i))
            sources.push_back(m_subFrames[i].raw.data());
    std::uint16_t* raw = m_raw.Mutable();
    m_rawSens.Reset();
    const auto count = std::size_t(PixelCount());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 16384),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i < r.end(); ++i) {
                              std::uint64_t sum = 0;
                              std::uint32_t used = 0;
                              for (const std::uint16_t* source : sources) {
                                  if (source[i] != SaturatedCount) {
                                      sum += source[i];
                                      ++used;
                                  }
                              }
                              raw[i] = used ? std::uint16_t((sum + used / 2) / used) : SaturatedCount;
                          }
                      });
}

std::size_t CThermo::MemoryBytes() const
{
    std::size_t subFrames = 0;
    for (const ThermoSubFrame& subFrame : m_subFrames)
        subFrames += subFrame.raw.Bytes();
    return m_raw.Bytes() + m_rawSens.Bytes() + m_source.Bytes() +
           (m_working.capacity() + m_result.capacity()) * sizeof(PixelValue) +
           m_pixelsInfo.capacity() * sizeof(std::uint32_t) + subFrames;
}

void CalculatePixelsInto(const CThermo& thermo, const std::vector<QPoint>& pixels, PixelValue* array,
                         int stride, PixelValue* copy)
{
    const int width = thermo.GetWidth();
    if (!array || stride < width || !thermo.IsValidImage())
        return;
    const QRect image = thermo.GetImageRect();
    const std::uint16_t* raw = thermo.RawData();
    // Raw counts of a list long enough go through the kept table of all counts, which holds what
    // the model computes for each count (as CalculateRect takes it); others pixel by pixel.
    CountTemperatureTables::Table table;
    if (raw && !thermo.HasRawDataSens() && thermo.IsTemperatureSelected() &&
        qint64(pixels.size()) >= SmallTableArea)
        table = CountTemperatureTables::Instance().Find(
            thermo.GetCalibration(), thermo.GetCorrectParameterSet(), thermo.GetRawValueOffset());
    for (const QPoint& p : pixels) {
        if (!image.contains(p))
            continue;
        const std::size_t index = std::size_t(p.y()) * std::size_t(stride) + std::size_t(p.x());
        if (table)
            array[index] = table->pixels[raw[std::size_t(p.y()) * std::size_t(width) + std::size_t(p.x())]];
        else
            thermo.CalculateInto(array, stride, QRect(p, p), false);
        if (copy)
            copy[index] = array[index];
    }
}

} // namespace tessaro
