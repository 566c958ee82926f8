#pragma once
// One thermogram: size, raw 16-bit signal (or source temperatures), the calibration and correction
// parameters that turn signal into temperature, the per-pixel arrays the filters and the display
// work on, its UTC time, message text, GPS fix, automation state, metadata and, for a composed
// image, its parts and, for a super-frame image, its sub-frames.
//
// Units: temperatures are in °C (the library's internal unit); raw signal is in camera counts.
// Arrays: W x H entries, row-major, index y * W + x.
//   working array - PixelValues (floats) the filters of a list read and update in turn;
//   result array  - PixelValues measurements and the display read;
//   pixel info    - one 32-bit ThermoPixelInfo entry per pixel (per-pixel emissivity/ambient).
// Both value arrays hold temperatures when IsTemperatureSelected(), else signal.
// Threads: the reference count is thread-safe; the image itself is used by one thread at a time.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CGPSFrame.h"
#include "platform/norvaly/DefaultInitAllocator.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/NorvalyAutomationState.h"
#include "platform/norvaly/PixelValue.h"
#include "platform/norvaly/Radiometry.h"
#include "platform/norvaly/ThermoAcquisitionStamp.h"
#include "platform/norvaly/ThermoLayout.h"

#include <QDateTime>
#include <QMap>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tessaro {

class CThermo;
class CVisualImage;
using CThermoPtr = CRefcountPtr<CThermo>;

// Pixel data that copies of an image share until one of them writes (copy on write): a picture's
// copy of a loaded frame, or a clone made to compute other values, holds no second copy of the
// measured data. Reading never copies; Mutable() copies first when the data is shared.
template <typename T>
class SharedPixels
{
public:
    // The values' own storage; AssignUnset leaves new values unset.
    using Storage = std::vector<T, DefaultInitAllocator<T>>;

    bool empty() const { return !m_data || m_data->empty(); }
    std::size_t size() const { return m_data ? m_data->size() : 0; }
    const T* data() const { return empty() ? nullptr : m_data->data(); }
    T* Mutable()
    {
        if (empty())
            return nullptr;
        if (m_data.use_count() > 1) {
            auto copy = std::make_shared<Storage>(m_data->size());
            std::copy(m_data->begin(), m_data->end(), copy->begin());
            m_data = std::move(copy);
        }
        return m_data->data();
    }
    // The same for a caller that writes every value before it reads any: shared data is left to
    // its other holders and the image gets new storage of the same size, unset, instead of a copy.
    // The shared data then goes to `previous` as well: its other holders may let it go at any
    // moment (on other threads), and a pointer into it taken before the call must stay valid
    // while the caller reads through it. Unshared data stays the image's, and `previous` is reset.
    T* Overwrite(std::shared_ptr<const void>& previous)
    {
        previous.reset();
        if (empty())
            return nullptr;
        if (m_data.use_count() > 1) {
            previous = m_data;
            AssignUnset(m_data->size());
        }
        return m_data->data();
    }
    void Assign(std::size_t count, T value) { m_data = std::make_shared<Storage>(count, value); }
    // Room for `count` values that the caller writes in full before anything reads them.
    void AssignUnset(std::size_t count) { m_data = std::make_shared<Storage>(count); }
    void Adopt(Storage values) { m_data = std::make_shared<Storage>(std::move(values)); }
    template <typename Allocator>
    requires(!std::is_same_v<Allocator, typename Storage::allocator_type>) void Adopt(
        const std::vector<T, Allocator>& values)
    {
        m_data = std::make_shared<Storage>(values.begin(), values.end());
    }
    void Reset() { m_data.reset(); }
    // Heap bytes of the data (counted in full by every image sharing it).
    std::size_t Bytes() const { return m_data ? m_data->capacity() * sizeof(T) : 0; }

private:
    std::shared_ptr<Storage> m_data;
};

// One sub-frame of a super-frame image: the raw signal (W x H counts in the image's calibration)
// that the camera took at its own time within the frame.
struct ThermoSubFrame
{
    double timeMicroseconds = 0.0; // 0: not known
    SharedPixels<std::uint16_t> raw;
};

class CThermo : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Image-type codes.
    enum ImageType : int
    {
        TypeNone = 0,
        TypeRadiometricRaw = 1, // raw signal with a calibration: temperatures computed
        TypeTemperature = 2,    // measured temperatures only (e.g. a float TIFF)
        TypeNonRadiometric = 3, // plain values without temperature meaning
    };
    // Bits of the first flag word: what the image carries.
    static constexpr std::uint32_t FlagFileName = 0x1;                // the file name is known
    static constexpr std::uint32_t FlagCalibrationRange = 0x4;        // the calibration range is known
    static constexpr std::uint32_t FlagEmissivity = 0x20;             // values are corrected for emissivity
    static constexpr std::uint32_t FlagAmbient = 0x80;                // and for the ambient temperature
    static constexpr std::uint32_t FlagTimeStamp = 0x100;             // the UTC time is valid
    static constexpr std::uint32_t FlagMessage = 0x200;               // a message text is set
    static constexpr std::uint32_t FlagReferenceTemperature = 0x1000; // a reference temperature is stored
    static constexpr std::uint32_t FlagMarker = 0x4000; // the frame is marked (by the camera or the user)
    static constexpr std::uint32_t FlagSerialNumber = 0x800000; // the camera's serial number is known
    static constexpr std::uint32_t FlagReferenceCorrection = 0x40000000; // see SupportsReferenceCorrection
    // Bits of the second flag word.
    static constexpr std::uint32_t Flag2Compound = 0x10; // composed of several camera images
    // Range types of GetRange.
    enum RangeType : int
    {
        RangeCalibration = 0, // the camera's measuring range
        RangeSmoothed = 1,    // not known to the image (display smoothing lives elsewhere)
        RangeValues = 2,      // minimum and maximum of the current values
    };
    // Largest image side and pixel count any image may have; readers refuse larger ones.
    static constexpr int MaxSide = 8192;
    static constexpr qint64 MaxPixels = qint64(4096) * 4096;
    // The reason given for an image larger than those limits.
    static CString SizeOverLimitsText(qint64 width, qint64 height);

    // An empty image (0 x 0, TypeNone).
    static CThermoPtr Create();
    // An image of the size with zeroed raw data (TypeRadiometricRaw) or source temperatures
    // (TypeTemperature). Throws CCustomException for a size outside 1..MaxSide / MaxPixels.
    static CThermoPtr Create(int width, int height, int imageType = TypeRadiometricRaw);
    // The same with the raw data or source temperatures left unset, for a reader that writes
    // every pixel next (a decoder): the zero-fill would be a pass over the pixels for nothing.
    static CThermoPtr CreateUnset(int width, int height, int imageType = TypeRadiometricRaw);

    ~CThermo() override;
    CThermo(const CThermo&) = delete;
    CThermo& operator=(const CThermo&) = delete;

    // A copy. withTemps copies the working and result arrays, withPixelsInfo the pixel info.
    CThermoPtr Clone(bool withTemps, bool withPixelsInfo) const;
    // Becomes a copy of `source` (same flags as Clone).
    void Assign(const CThermo& source, bool withTemps, bool withPixelsInfo);

    // Size and kind.
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    qint64 PixelCount() const { return qint64(m_width) * m_height; }
    bool IsValidImage() const;
    int GetImageType() const { return m_imageType; }
    void SetImageType(int type) { m_imageType = type; }
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    std::uint32_t GetFlags2() const { return m_flags2; }
    void SetFlags2(std::uint32_t flags) { m_flags2 = flags; }
    // Resizes the image, dropping all pixel data (raw, source, arrays). Same limits as Create.
    void Resize(int width, int height);

    // Raw signal (TypeRadiometricRaw): W x H unsigned 16-bit counts.
    bool HasRawData() const { return !m_raw.empty(); }
    void AllocRawData();
    // The writable pointer makes the image's own copy first when a copy of the image shares it.
    const std::uint16_t* RawData() const { return m_raw.data(); }
    std::uint16_t* RawData() { return m_raw.Mutable(); }
    // The writable counts for a caller that writes every count, without copying shared counts
    // first: a copy of the image sharing them keeps them and this image gets new, unset storage.
    // A pointer to the counts taken before the call stays valid while `previous` lives: it holds
    // shared counts the image gave up, even when their other holders let them go; unshared counts
    // are the storage returned, read a pixel before it is written.
    std::uint16_t* OverwriteRawData(std::shared_ptr<const void>& previous)
    {
        return m_raw.Overwrite(previous);
    }
    // The raw value at a pixel as a double; NoValue outside or without raw data.
    double GetPixelValueD(int x, int y) const;
    // Floating-point raw signal beside the counts (W x H), for values between whole counts (the
    // mean of frames). When present it is the pixel's signal in place of its count; the counts
    // keep the truncated values for whoever reads only counts. Resize and a new combination of
    // sub-frames drop it.
    bool HasRawDataSens() const { return !m_rawSens.empty(); }
    void AllocRawDataSens();
    const float* RawDataSens() const { return m_rawSens.data(); }
    float* RawDataSens() { return m_rawSens.Mutable(); }

    // Source temperatures (TypeTemperature): what the camera measured with `measuredWith`.
    bool HasSourceTemperatures() const { return !m_source.empty(); }
    // The writable pointers first give arrays that share the source (ShareSourceAsArrays) their
    // own copies: they keep their values when the source is written.
    const float* SourceTemperatures() const { return m_source.data(); }
    float* SourceTemperatures()
    {
        EndSourceSharing();
        return m_source.Mutable();
    }
    // As OverwriteRawData, for the source temperatures.
    float* OverwriteSourceTemperatures(std::shared_ptr<const void>& previous)
    {
        EndSourceSharing();
        return m_source.Overwrite(previous);
    }
    const CCorrectParameterSet& GetSourceParameters() const { return m_sourceParameters; }
    void SetSourceParameters(const CCorrectParameterSet& parameters) { m_sourceParameters = parameters; }

    // Calibration and correction parameters.
    const CThermoCalibration& GetCalibration() const { return m_calibration; }
    void SetCalibration(const CThermoCalibration& calibration);
    const CCorrectParameterSet& GetCorrectParameterSet() const { return m_parameters; }
    // Sets the parameters without recomputing the arrays (see CCorrectParameterSet::UpdateTPO).
    void SetCorrectParameterSet(const CCorrectParameterSet& parameters) { m_parameters = parameters; }
    double GetEmissivity() const { return m_parameters.GetEmissivity(); }
    // An offset added to every measured signal before it is turned into a temperature (the
    // reference correction of a filter run); 0 normally.
    double GetRawValueOffset() const { return m_rawOffset; }
    void SetRawValueOffset(double offset) { m_rawOffset = offset; }
    double GetAmbient() const { return m_parameters.GetAmbient(); }
    double EmissivityMax() const { return 1.0; }
    // True when a raw-value offset (the reference correction of the main temperature offset) can
    // be applied: the image computes its temperatures from raw signal, or carries
    // FlagReferenceCorrection.
    bool SupportsReferenceCorrection() const
    {
        return m_imageType == TypeRadiometricRaw || (m_flags & FlagReferenceCorrection) != 0;
    }
    // The model of the current parameters.
    RadiometricModel Model() const;
    // The model the source temperatures were measured with.
    RadiometricModel SourceModel() const;

    // Values.
    bool IsTemperatureSupported() const;
    bool IsTemperatureSelected() const { return m_temperatureSelected && IsTemperatureSupported(); }
    // Chooses temperatures (true) or signal (false) for the arrays; recomputes allocated arrays.
    void SelectTemperature(bool temperature);
    // Signal -> temperature (°C) and back with the current parameters; NoValue when undefined.
    double I2T(double signal) const;
    double T2I(double temperatureC) const;
    // The pixel's measured signal (raw, or derived from a source temperature); NoValue outside.
    double I(int x, int y) const;
    // The pixel's temperature (°C) with the current parameters and pixel info; NoValue outside
    // or where undefined.
    double T(int x, int y) const;
    // The pixel's value as selected: the result array when allocated, else computed.
    double D(int x, int y) const;

    // Geometry.
    QRect GetImageRect() const { return QRect(0, 0, m_width, m_height); }
    // Clips the rectangle to the image; false when nothing remains.
    bool Bound(QRect& rect) const;

    // Fills `out` (rect.width() * rect.height() entries, row-major) with the rectangle's values
    // computed from the raw/source data with the current parameters and pixel info. The rectangle
    // is clipped; entries outside the image get NoValue. Runs rows in parallel for large areas.
    void Calculate(double* out, const QRect& rect) const;
    // The same into an array laid out like the image (index y * stride + x, stride at least the
    // width): only the clipped rectangle's entries are written. Without `usePixelsInfo` every
    // pixel is computed with the current parameters alone, whatever the pixel info holds. With
    // `copy` (laid out like `array`) the same entries are also written there, row by row.
    void CalculateInto(PixelValue* array, int stride, const QRect& rect, bool usePixelsInfo,
                       PixelValue* copy = nullptr) const;
    // The pixel's value computed with its own emissivity and reflected temperature (°C) and the
    // other current parameters (signal when signal is selected); NoValue outside or undefined.
    double TemperatureAt(int x, int y, double emissivity, double ambientC) const;
    // Minimum and maximum of the result array (or of the working array when fromWorking),
    // ignoring NoValue; computed values when the array is not allocated. False when no value.
    bool CalculateMinMax(double& min, double& max, bool fromWorking) const;
    // The range of a type (RangeType), in temperatures when `temperatures` and the image
    // supports them, else signal. False when the image cannot give that type.
    bool GetRange(int type, double& min, double& max, bool temperatures) const;

    // Per-pixel arrays. AllocTemps allocates and fills the arrays asked for; true on success.
    bool AllocTemps(bool working, bool result);
    void FreeTemps();
    // Recomputes the allocated working and result arrays from the data.
    void Recalculate();
    // Gives both arrays the source temperatures themselves, without storage of their own, where
    // the values computed with `parameters` and no raw-value offset are exactly those
    // temperatures: a temperature image measured with these parameters, temperatures selected,
    // no per-pixel info, every source value finite. A large image then holds its pixels once
    // instead of three times. The writable accessors give an array its own copy first, so no
    // write ever reaches the source (nor another image sharing it); Recalculate, FreeTemps and
    // Resize end the sharing. False, with nothing changed, where the values would differ.
    bool ShareSourceAsArrays(const CCorrectParameterSet& parameters);
    // True while the array reads the source temperatures (see ShareSourceAsArrays).
    bool WorkingArraySharesSource() const { return m_workingSharesSource; }
    bool ResultArraySharesSource() const { return m_resultSharesSource; }
    bool HasWorkingArray() const { return m_workingSharesSource || !m_working.empty(); }
    bool HasResultArray() const { return m_resultSharesSource || !m_result.empty(); }
    // A pointer from a writable accessor stays valid until the arrays are freed or resized; one
    // from a const accessor of a sharing array stays valid while the source does, and no longer
    // sees the array's values once a writable accessor has given the array its own copy.
    PixelValue* GetWorkingArray() { return OwnArray(m_working, m_workingSharesSource); }
    const PixelValue* GetWorkingArray() const { return ArrayData(m_working, m_workingSharesSource); }
    PixelValue* GetResultArray() { return OwnArray(m_result, m_resultSharesSource); }
    const PixelValue* GetResultArray() const { return ArrayData(m_result, m_resultSharesSource); }
    // Exchanges the working and the result array (no value is copied), a sharing of the source
    // going with its array: a filter run that wrote its output into the result array passes it on
    // as the working array. Pointers taken from either getter before the call point into the other
    // array afterwards.
    void SwapWorkingAndResult()
    {
        m_working.swap(m_result);
        std::swap(m_workingSharesSource, m_resultSharesSource);
    }
    bool AllocPixelsInfo();
    void FreePixelsInfo() { m_pixelsInfo = {}; }
    bool HasPixelsInfo() const { return !m_pixelsInfo.empty(); }
    std::uint32_t* GetPixelsInfo() { return m_pixelsInfo.empty() ? nullptr : m_pixelsInfo.data(); }
    const std::uint32_t* GetPixelsInfo() const
    {
        return m_pixelsInfo.empty() ? nullptr : m_pixelsInfo.data();
    }

    // Time (UTC, millisecond resolution). Setting a valid time sets FlagTimeStamp.
    QDateTime UTCDateTime() const { return m_time; }
    QDateTime LocalDateTime() const { return m_time.toLocalTime(); }
    void SetUTCDateTime(const QDateTime& time);

    // The reference temperature stored with the image (°C); valid while FlagReferenceTemperature
    // is set, which SetStoredReferenceTemperature sets and ClearStoredReferenceTemperature clears.
    double GetStoredReferenceTemperature() const { return m_storedReference; }
    void SetStoredReferenceTemperature(double temperature);
    void ClearStoredReferenceTemperature();
    // Message text (carries the frame tag of live frames); sets or clears FlagMessage.
    const CString& GetMessageText() const { return m_message; }
    void SetMessageText(const CString& text);
    // The name of the file the image was loaded from; sets or clears FlagFileName.
    const CString& GetFileName() const { return m_fileName; }
    void SetFileName(const CString& name);
    // The serial number of the camera that took the image; sets or clears FlagSerialNumber.
    const CString& GetSerialNumber() const { return m_serialNumber; }
    void SetSerialNumber(const CString& serial);
    // The camera's acquisition counters of the frame: its frame index (0: not counted) and a
    // second counter.
    std::uint16_t GetAcquisitionFrameIndex() const { return m_acquisitionFrameIndex; }
    std::int16_t GetAcquisitionCounter() const { return m_acquisitionCounter; }
    void SetAcquisitionCounters(std::uint16_t frameIndex, std::int16_t counter);
    // Milliseconds since the previous frame of a live source (0 when not known).
    double GetTimeDelta() const { return m_timeDelta; }
    void SetTimeDelta(double milliseconds) { m_timeDelta = milliseconds; }
    // Adds the flags of what the image's data provide: the calibration range of a radiometric
    // image, emissivity and ambient correction where temperatures are supported.
    void UpdateContentFlags();
    // Optional GPS fix.
    const std::optional<CGPSFrame>& GetGPSFrame() const { return m_gps; }
    void SetGPSFrame(const std::optional<CGPSFrame>& fix) { m_gps = fix; }
    // Optional automation state.
    const std::optional<NorvalyAutomationState>& GetAutomationState() const { return m_automation; }
    void SetAutomationState(const std::optional<NorvalyAutomationState>& state) { m_automation = state; }
    // Takes the state over: the per-frame automation passes build a new state and hand it on
    // without copying its lists again.
    void SetAutomationState(std::optional<NorvalyAutomationState>&& state)
    {
        m_automation = std::move(state);
    }
    bool IsProcessingFrame() const { return m_automation && m_automation->processing; }
    // The camera's stamp of a live frame (time stamp, counter, camera name, processing interval).
    const ThermoAcquisitionStamp& GetAcquisitionStamp() const { return m_stamp; }
    void SetAcquisitionStamp(const ThermoAcquisitionStamp& stamp) { m_stamp = stamp; }
    std::int64_t GetCameraTimeStamp() const { return m_stamp.cameraTimeStamp; }
    std::uint16_t GetCameraFrameCounter() const { return m_stamp.frameCounter; }
    // Stores the interval and counter step since the previous processing frame of the camera.
    void SetProcessingInterval(CDateTimeSpan interval, int frameStep)
    {
        m_stamp.hasProcessingInterval = true;
        m_stamp.processingInterval = interval;
        m_stamp.frameStep = frameStep;
    }
    // Metadata: key -> text (camera, lens, ...).
    const QMap<QString, QString>& GetMetadata() const { return m_metadata; }
    void SetMetadata(const QMap<QString, QString>& metadata) { m_metadata = metadata; }
    void SetMetadataValue(const QString& key, const QString& value) { m_metadata.insert(key, value); }

    // Optional visual picture taken with the thermogram (shared, immutable).
    const std::shared_ptr<const CVisualImage>& GetVisualImage() const { return m_visual; }
    void SetVisualImage(std::shared_ptr<const CVisualImage> visual) { m_visual = std::move(visual); }

    // Parts of a composed image (empty for a plain image); setting parts sets Flag2Compound.
    const std::vector<ThermoLayout>& GetParts() const { return m_parts; }
    void SetParts(std::vector<ThermoLayout> parts);

    // Sub-frames of a super-frame image (raw images only). A plain image counts as one sub-frame
    // and holds no list. The raw signal of a super-frame image is the combination of the
    // sub-frames its mask selects: per pixel the rounded mean of the selected counts, leaving
    // out saturated counts (SaturatedCount) unless every selected count is saturated.
    static constexpr int MaxSubFrames = 32;
    static constexpr std::uint16_t SaturatedCount = 0xFFFF;
    int GetSubFrameCount() const { return m_subFrames.empty() ? 1 : int(m_subFrames.size()); }
    bool HasSubFrames() const { return m_subFrames.size() > 1; }
    const std::vector<ThermoSubFrame>& GetSubFrames() const { return m_subFrames; }
    // The times of the sub-frames in microseconds, in order (empty for a plain image).
    std::vector<double> GetSubFrameTimes() const;
    // Makes the image a super-frame image of `subFrames` (none: a plain image again, keeping its
    // raw signal) with the mask, and combines its raw signal. Throws CCustomException unless the
    // image is raw, the count is at most MaxSubFrames and every sub-frame has W x H counts.
    void SetSubFrames(std::vector<ThermoSubFrame> subFrames, std::uint32_t mask = 0);
    // The stored selection: bit i selects sub-frame i; 0 selects all.
    std::uint32_t GetSubFrameMask() const { return m_subFrameMask; }
    // Stores the selection, combines the raw signal anew and recomputes the allocated arrays. A
    // mask that selects no existing sub-frame combines all of them.
    void SetSubFrameMask(std::uint32_t mask);
    // The mask selecting `count` sub-frames (every bit for 32 or more; 0 for none).
    static std::uint32_t AllSubFramesMask(int count);

    // Approximate heap bytes held by the pixel data.
    std::size_t MemoryBytes() const;

private:
    CThermo() = default;
    // The working and result arrays: every entry is computed right after the array is made.
    using TemperatureArray = std::vector<PixelValue, DefaultInitAllocator<PixelValue>>;

    // The array's entries: the source temperatures while it shares them.
    const PixelValue* ArrayData(const TemperatureArray& array, bool sharesSource) const
    {
        if (sharesSource)
            return m_source.data();
        return array.empty() ? nullptr : array.data();
    }
    // The same, writable: a sharing array first gets its own copy of the source temperatures.
    PixelValue* OwnArray(TemperatureArray& array, bool& sharesSource);
    // Gives both arrays their own copies where they share the source.
    void EndSourceSharing()
    {
        if (m_workingSharesSource || m_resultSharesSource) {
            OwnArray(m_working, m_workingSharesSource);
            OwnArray(m_result, m_resultSharesSource);
        }
    }
    void CheckSize(int width, int height) const;
    void ResizeEx(int width, int height, bool zeroed);
    void FillArray(TemperatureArray& array) const;
    void CombineSubFrames();
    // Computes the clipped rectangle into `out`, whose entry for pixel (x, y) is
    // out[(y - origin.y()) * stride + x - origin.x()]; the same entries into `copy` when given.
    // Out is double (Calculate) or PixelValue (the arrays).
    template <typename Out>
    void CalculateRect(Out* out, qint64 stride, const QPoint& origin, const QRect& rect, bool usePixelsInfo,
                       Out* copy = nullptr) const;

    int m_width = 0;
    int m_height = 0;
    int m_imageType = TypeNone;
    std::uint32_t m_flags = 0;
    std::uint32_t m_flags2 = 0;
    bool m_temperatureSelected = true;
    SharedPixels<std::uint16_t> m_raw;
    SharedPixels<float> m_rawSens;
    SharedPixels<float> m_source;
    CCorrectParameterSet m_sourceParameters;
    CThermoCalibration m_calibration;
    CCorrectParameterSet m_parameters;
    double m_rawOffset = 0.0;
    TemperatureArray m_working;
    TemperatureArray m_result;
    // The array reads the source temperatures (its vector is empty): see ShareSourceAsArrays.
    bool m_workingSharesSource = false;
    bool m_resultSharesSource = false;
    std::vector<std::uint32_t> m_pixelsInfo;
    QDateTime m_time;
    CString m_message;
    double m_storedReference = 0.0;
    CString m_fileName;
    CString m_serialNumber;
    std::uint16_t m_acquisitionFrameIndex = 0;
    std::int16_t m_acquisitionCounter = 0;
    double m_timeDelta = 0.0;
    std::optional<CGPSFrame> m_gps;
    std::optional<NorvalyAutomationState> m_automation;
    ThermoAcquisitionStamp m_stamp;
    QMap<QString, QString> m_metadata;
    std::vector<ThermoLayout> m_parts;
    std::vector<ThermoSubFrame> m_subFrames;
    std::uint32_t m_subFrameMask = 0;
    std::shared_ptr<const CVisualImage> m_visual;
};

} // namespace tessaro
