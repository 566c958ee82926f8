/*
 * Adds an offset to the pixels of a whole image, spot, area or line; the offset is a stored
 * constant or comes from the calculator parsed out of a script. Each run begins with BeginRun,
 * which computes the offset, records it in the metadata of the filter list and answers zero when
 * there is nothing to shift. The apply methods then change the working array, with the border
 * around an object, and hand the finished pixels to the result or output array. Parameters and
 * calculator change together under m_mutex, so other threads never meet a mixed pair inside one
 * lock. The free functions at the end turn the metadata into text and values.
 */
#include "filters/AnaFilterTempOffset.h"

#include "app/MainFrameAutomation.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "filters/AnaFilterEditors.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterObject.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterClassTable.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ParallelRows.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro {

namespace {

// Without a parent window nobody can be asked, so the filter starts with default parameters. With
// one, a cancelled dialog or an empty result gives null and no filter is made.
CRefcountPtr<AnaFilter> CreateTempOffset(const AnaFilter::ClassInfo& info, QWidget* parent,
                                         const QRect* placement, FilterOutsideAccess* access, int)
{
    TempOffsetParams params;
    if (!parent)
        return new AnaFilterTempOffset(info, params);
    if (!AnaFilterTempOffset::ShowDialog(info, parent, placement, false, access, params) ||
        AnaFilterTempOffset::IsEmptyResult(params))
        return nullptr;
    return new AnaFilterTempOffset(info, params);
}

// The main offset made by the class itself never asks: the document command makes it through
// AnaFilterTempOffsetConst::CreateWithDialog.
CRefcountPtr<AnaFilter> CreateTempOffsetConst(const AnaFilter::ClassInfo& info, QWidget*, const QRect*,
                                              FilterOutsideAccess*, int)
{
    return new AnaFilterTempOffsetConst(info, TempOffsetParams());
}

const FilterFactoryRegistrar kFactory(FilterClassTempOffset, {CreateTempOffset, nullptr});
const FilterFactoryRegistrar kFactoryConst(FilterClassTempOffsetConst, {CreateTempOffsetConst, nullptr});

// A temperature difference in the display unit (signal values as they are).
CString DifferenceText(const CThermo* image, double value, bool withUnit)
{
    if (image && !image->IsTemperatureSelected())
        return T2SU(image, value, -1, withUnit);
    // A difference must be converted without the zero-point shift of a unit: 10 Celsius degrees of
    // difference are 18 Fahrenheit degrees, not 50. Without an image the value is taken as a
    // temperature difference too.
    const TempUnitConv& converter = TempUnitConv::Instance();
    CString text = FormatString("%.*f", converter.GetPrecision(), converter.DeltaToDisplay(value));
    if (withUnit)
        text += " " + converter.GetUnitSymbol();
    return text;
}

// The rectangle clipped to the image, or an empty one.
QRect Clipped(const QRect& rect, int width, int height)
{
    return rect.intersected(QRect(0, 0, width, height));
}

// The offset is added in double and the sum rounded once; the no-value marker stays as it is.
inline PixelValue Shifted(PixelValue value, double offset)
{
    return IsNoValue(value) ? value : static_cast<PixelValue>(double(value) + offset);
}

} // namespace

AnaFilterTempOffset::AnaFilterTempOffset(const ClassInfo& classInfo, const TempOffsetParams& params)
    : AnaFilter(classInfo)
{
    SetParameters(params);
}

// Parses the script before taking the lock, so readers do not wait for the parser. With use_script
// off the calculator becomes null and the constant applies, while the script text stays in the
// parameters and is saved with them.
void AnaFilterTempOffset::SetParameters(const TempOffsetParams& params)
{
    TempOffsetCalculatorPtr calculator = params.use_script ? ParseTempOffsetScript(params.script) : nullptr;
    const std::scoped_lock lock(m_mutex);
    m_params = params;
    m_calculator = calculator;
    // New parameters may be reported again if their reference lies too far from the measurement.
    m_limitReported = false;
}

TempOffsetParams AnaFilterTempOffset::GetParameters() const
{
    const std::scoped_lock lock(m_mutex);
    return m_params;
}

// Hands out the pointer as it is at this moment; callers work with it after the lock is released,
// so a SetParameters in between does not affect the run they have begun.
TempOffsetCalculatorPtr AnaFilterTempOffset::GetCalculator() const
{
    const std::scoped_lock lock(m_mutex);
    return m_calculator;
}

// A calculator takes precedence over the constant. In the constant case the reference fields of
// the result are not touched, so the caller passes a freshly constructed result.
void AnaFilterTempOffset::ComputeOffset(TempOffsetResult& result, const CThermo* image,
                                        FilterOutsideAccess& access) const
{
    TempOffsetCalculatorPtr calculator;
    t_value constant;
    {
        // Both values are copied under one lock so that they stem from the same SetParameters
        // call; the calculator is asked only after the release, because it reaches outside the
        // filter through the access object.
        const std::scoped_lock lock(m_mutex);
        calculator = m_calculator;
        constant = m_params.offset;
    }
    if (calculator) {
        result.offset = calculator->GetTableOffset(access);
        result.has_reference = calculator->GetReference(access, result.measured, &result.reference) ? 1 : 0;
    } else {
        result.offset = constant.ConvertTo(image).GetValue();
    }
}

// The parameters serve as the starting value and the answer; callers use them only when this
// returns true.
bool AnaFilterTempOffset::ShowDialog(const ClassInfo& classInfo, QWidget* parent, const QRect* placement,
                                     bool readOnly, FilterOutsideAccess* access, TempOffsetParams& params)
{
    // The image's main offset (the constant class) has an editor of its own.
    const bool mainOffset = classInfo.GetId() == FilterClassTempOffsetConst;
    return EditAnaFilterValue(mainOffset ? "AnaFilterTempOffsetConst" : "AnaFilterTempOffset", params,
                              AnaFilterEditContext{parent, placement, access, readOnly});
}

// Judges only the mode in use: a script with a constant of 0 beside it is not empty, while an
// empty script is, even next to a constant of 5. The script is not parsed here.
bool AnaFilterTempOffset::IsEmptyResult(const TempOffsetParams& params)
{
    return params.use_script ? params.script.IsEmpty() : params.offset.GetValue() == 0.0;
}

void AnaFilterTempOffset::GetName(CString& name) const
{
    name = TranslateText("S0163", "Add Temperature") + ": " + GetTempOffsetDisplayText(GetParameters());
}

// The dialog works on a copy, so cancelling leaves the filter as it was; accepting goes through
// SetParameters, which also renews the calculator. A dimmed target opens the dialog read-only.
bool AnaFilterTempOffset::Edit(AnaFilterObject* object, QWidget* parent, const QRect* placement,
                               FilterOutsideAccess* access)
{
    TempOffsetParams params = GetParameters();
    if (!ShowDialog(GetClassInfo(), parent, placement, IsFilterTargetDimmed(object), access, params))
        return false;
    SetParameters(params);
    return true;
}

// Mode 1 asks whether the offset depends on a measurement at all, which holds for any calculator.
// Mode 0 asks about the given one, and both probe type and object index must match: the same probe
// type on another object is no dependency. A constant offset depends on nothing.
bool AnaFilterTempOffset::DependsOnMeasurement(int mode, const FilterMeasurementId* id) const
{
    const TempOffsetCalculatorPtr calculator = GetCalculator();
    if (!calculator)
        return false;
    if (mode == 1)
        return true;
    if (mode != 0 || !id)
        return false;
    FilterMeasurementId own;
    calculator->GetMeasurement(&own);
    return own.probeType == id->probeType && own.objectIndex == id->objectIndex;
}

bool AnaFilterTempOffset::HasReferenceScript() const
{
    const TempOffsetCalculatorPtr calculator = GetCalculator();
    return calculator && calculator->IsReference();
}

// On failure the temperatures are left untouched, but the id is already filled when the distance
// limit is what fails, since the warning text needs it.
bool AnaFilterTempOffset::GetReferenceTemperatures(FilterOutsideAccess& access, FilterMeasurementId& id,
                                                   double temperatures[2]) const
{
    const TempOffsetCalculatorPtr calculator = GetCalculator();
    double measured = 0.0;
    double reference = 0.0;
    if (!calculator || !calculator->GetReference(access, measured, &reference))
        return false;
    calculator->GetMeasurement(&id);
    // A script read from a file was never checked against the limit the dialog enforces: one too
    // far from its measurement corrects nothing.
    const CThermo* image = access.GetThermo();
    // Only a distance above the limit is refused; one exactly at the limit passes.
    if (std::fabs(measured - reference) > GetReferenceDifferenceLimit(image)) {
        // The exchange returns the former flag, so repeated calls, even from several threads, log
        // one warning until SetParameters clears it.
        if (!m_limitReported.exchange(true))
            SystemLog::Instance().Warning(FormatReferenceTooFarText(image, id, measured, reference),
                                          CDateTime::GetUTCSystemTime());
        return false;
    }
    temperatures[0] = measured;
    temperatures[1] = reference;
    return true;
}

// Starts from the defaults, so a key absent from the stream gives its default and not the value
// held before the load.
void AnaFilterTempOffset::BeginLoad()
{
    SetParameters(TempOffsetParams());
}

void AnaFilterTempOffset::SaveParameters(IOStream& out) const
{
    const TempOffsetParams params = GetParameters();
    // The scale is divided out here and multiplied back in LoadParameter; the two must stay
    // paired.
    out.WriteDbl("delta", params.offset.GetValue() / TempUnitConv::GetScale(), -1);
    // The number under "delta" carries no type, and loading takes it as a temperature difference.
    // Any other kind of value is therefore stored in full as well, and after "delta", so that on
    // reading it replaces the value made from the number alone.
    if (params.offset.GetType() != PixelValueTemperature || !params.offset.IsDifference()) {
        out.WriteKey("offset");
        params.offset.Save(out);
    }
    out.WriteStr("script", params.script);
    out.WriteBool("use_script", params.use_script != 0);
}

// Changes a copy that is stored only at the end, so an unknown key or an exception while reading
// leaves the filter with the parameters it had.
bool AnaFilterTempOffset::LoadParameter(IIStream& in, const CString& key)
{
    TempOffsetParams params = GetParameters();
    if (key == "delta") {
        const double delta = in.ReadDbl();
        // Adding NaN or an infinity would spoil every pixel that carries a value, so the load
        // stops here.
        if (!std::isfinite(delta))
            throw CFormatException("The stored temperature offset is not a number.");
        params.offset = t_value(delta * TempUnitConv::GetScale(), PixelValueTemperature, true);
    } else if (key == "offset") {
        params.offset.Load(in);
    } else if (key == "script") {
        params.script = in.ReadStr();
    } else if (key == "use_script") {
        params.use_script = in.ReadBool() ? 1 : 0;
    } else {
        return false;
    }
    // Each key re-parses the script, so the filter holds the calculator of what was read when the
    // loop ends (without the main-offset check: stored scripts are taken as they are).
    SetParameters(params);
    return true;
}

// A calculator counts as a change even if its offset may turn out to be zero, because that is
// known only when a run asks it. Without one the constant decides, whatever the script text says.
bool AnaFilterTempOffset::ChangesNoValue() const
{
    const std::scoped_lock lock(m_mutex);
    return !m_calculator && m_params.offset.GetValue() == 0.0;
}

// To be called once per run, because recording adds to the sum in the metadata. The metadata
// receives the offset as computed; only the returned value is cut to an exact 0.0, which the apply
// methods test to leave their arrays alone.
double AnaFilterTempOffset::BeginRun(FilterApplyContext& context) const
{
    TempOffsetResult result;
    ComputeOffset(result, &context.GetImage(), context.GetOutsideAccess());
    RecordOffsetMetadata(context.GetMetadataList(), result);
    return std::fabs(result.offset) <= kNegligibleOffset ? 0.0 : result.offset;
}

AnaFilter::ImageStep AnaFilterTempOffset::ApplyImageStep(PixelValue* working, PixelValue* output,
                                                         bool writeBack, int width, int height,
                                                         FilterApplyContext& context)
{
    const double offset = BeginRun(context);
    // Unchanged tells the caller that the output array was not written.
    if (offset == 0.0 || width <= 0 || height <= 0)
        return ImageStep::Unchanged;
    // Each pixel depends on itself alone: with write-back the working array takes it in the same pass.
    ParallelForRows(0, height, [&](int y) {
        PixelValue* in = working + std::size_t(y) * std::size_t(width);
        PixelValue* out = output + std::size_t(y) * std::size_t(width);
        if (writeBack) {
            for (int x = 0; x < width; ++x)
                out[x] = in[x] = Shifted(in[x], offset);
        } else {
            for (int x = 0; x < width; ++x)
                out[x] = Shifted(in[x], offset);
        }
    });
    // Tells which arrays now hold the shifted image; without write-back the working array still
    // has the old values.
    return writeBack ? ImageStep::Both : ImageStep::OutputOnly;
}

// Shifts the spot and its border in the working array, so that a neighbourhood read there within
// the border sees shifted values, but passes only the spot's own pixel to the result.
void AnaFilterTempOffset::ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                      int width, int height, FilterApplyContext& context)
{
    const double offset = BeginRun(context);
    if (offset == 0.0)
        return;
    const int border = context.GetBorder();
    const QPoint spot = object.GetSpotPixel();
    // With border 2 a spot at (10, 0) gives columns 8 to 12 and rows -2 to 2; clipping leaves rows
    // 0 to 2, so 15 pixels.
    const QRect square =
        Clipped(QRect(spot.x() - border, spot.y() - border, 2 * border + 1, 2 * border + 1), width, height);
    if (square.isEmpty())
        return;
    PixelValue* buffer = context.GetWorkBuffer(std::size_t(square.width()) * std::size_t(square.height()));
    for (int y = square.top(); y <= square.bottom(); ++y)
        for (int x = square.left(); x <= square.right(); ++x)
            buffer[std::size_t(y - square.top()) * std::size_t(square.width()) +
                   std::size_t(x - square.left())] =
                Shifted(working[std::size_t(y) * std::size_t(width) + std::size_t(x)], offset);
    for (int y = square.top(); y <= square.bottom(); ++y)
        std::memcpy(working + std::size_t(y) * std::size_t(width) + std::size_t(square.left()),
                    buffer + std::size_t(y - square.top()) * std::size_t(square.width()),
                    std::size_t(square.width()) * sizeof(PixelValue));
    // The square can touch the image although the spot lies outside it. For a spot at (-1, 5) with
    // border 2, columns 0 and 1 are shifted, but the index 5 * width - 1 would hit the last pixel
    // of row 4.
    if (spot.x() >= 0 && spot.y() >= 0 && spot.x() < width && spot.y() < height) {
        const std::size_t index = std::size_t(spot.y()) * std::size_t(width) + std::size_t(spot.x());
        result[index] = working[index];
    }
}

// Shifts the whole bounding rectangle with its border, whatever the object's shape, and leaves it
// to CopyPixels to select the pixels that belong to the object.
void AnaFilterTempOffset::ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                      int width, int height, FilterApplyContext& context)
{
    const double offset = BeginRun(context);
    if (offset == 0.0)
        return;
    const int border = context.GetBorder();
    // Columns 10 to 19 with border 2 become 8 to 21 before clipping.
    const QRect area =
        Clipped(object.GetRect().normalized().adjusted(-border, -border, border, border), width, height);
    if (area.isEmpty())
        return;
    const std::size_t areaWidth = std::size_t(area.width());
    PixelValue* buffer = context.GetWorkBuffer(areaWidth * std::size_t(area.height()));
    // The bottom of a QRect is inclusive while the end of the row range is exclusive, hence the +
    // 1.
    ParallelForRows(area.top(), area.bottom() + 1, [&](int y) {
        const PixelValue* source = working + std::size_t(y) * std::size_t(width) + std::size_t(area.left());
        PixelValue* target = buffer + std::size_t(y - area.top()) * areaWidth;
        for (std::size_t x = 0; x < areaWidth; ++x)
            target[x] = Shifted(source[x], offset);
    });
    ParallelForRows(area.top(), area.bottom() + 1, [&](int y) {
        std::memcpy(working + std::size_t(y) * std::size_t(width) + std::size_t(area.left()),
                    buffer + std::size_t(y - area.top()) * areaWidth, areaWidth * sizeof(PixelValue));
    });
    // Reads the working array, so it has to follow the loop that copies the buffer back.
    object.CopyPixels(working, result, width, height);
}

void AnaFilterTempOffset::ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                      int width, int height, FilterApplyContext& context)
{
    const double offset = BeginRun(context);
    if (offset == 0.0)
        return;
    const int border = context.GetBorder();
    std::vector<QPoint> pixels;
    object.GetPixelList(pixels);
    // As large as the image, so that one index serves both the buffer and the working array. Only
    // the squares around the line's pixels are filled.
    PixelValue* buffer = context.GetWorkBuffer(std::size_t(width) * std::size_t(height));
    const auto square = [&](const QPoint& pixel) {
        return Clipped(QRect(pixel.x() - border, pixel.y() - border, 2 * border + 1, 2 * border + 1), width,
                       height);
    };
    // The squares of neighbouring pixels overlap, so all sums are taken from the still unshifted
    // working array first. Shifting in place would add the offset repeatedly: with border 1 an
    // inner pixel of a horizontal line lies in three squares, and 20 with offset 2 would become 26
    // instead of 22.
    for (const QPoint& pixel : pixels) {
        const QRect rect = square(pixel);
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
                buffer[index] = Shifted(working[index], offset);
            }
    }
    // Copies exactly the squares filled above; where they overlap, or a pixel is listed twice, the
    // same value is written again.
    for (const QPoint& pixel : pixels) {
        const QRect rect = square(pixel);
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const std::size_t start = std::size_t(y) * std::size_t(width) + std::size_t(rect.left());
            std::memcpy(working + start, buffer + start, std::size_t(rect.width()) * sizeof(PixelValue));
        }
        // The pixel lies in its own square, so the working array already holds its shifted value;
        // pixels outside the image have no place in the result.
        if (pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < width && pixel.y() < height) {
            const std::size_t index = std::size_t(pixel.y()) * std::size_t(width) + std::size_t(pixel.x());
            result[index] = working[index];
        }
    }
}

// Makes the image's main offset from the dialog, or null when it is cancelled or leaves nothing to
// add. There is no target object, so the automation mode alone decides whether the dialog is
// read-only.
CRefcountPtr<AnaFilter> AnaFilterTempOffsetConst::CreateWithDialog(QWidget* parent, const QRect* placement,
                                                                   int, FilterOutsideAccess* access)
{
    const ClassInfo& info = GetFilterClassInfo(FilterClassTempOffsetConst);
    TempOffsetParams params;
    if (!ShowDialog(info, parent, placement, IsFilterTargetDimmed(nullptr), access, params) ||
        IsEmptyResult(params))
        return nullptr;
    return new AnaFilterTempOffsetConst(info, params);
}

CString GetTempOffsetDisplayText(const TempOffsetParams& params)
{
    if (params.use_script)
        return GetScriptBeginWord(params.script);
    if (params.offset.GetType() == PixelValueSignal)
        return T2S(nullptr, params.offset.GetValue(), 0);
    // With no image given, the value is formatted as a temperature difference in the display unit,
    // here without its symbol.
    return DifferenceText(nullptr, params.offset.GetValue(), false);
}

// The offsets of successive runs add up in one record: +2 and then -0.5 give 1.5, and a record
// still present from an earlier run is continued. The reference pair is replaced instead, so the
// last one recorded counts. Without a list nothing is recorded.
void RecordOffsetMetadata(AnaFilterList* list, const TempOffsetResult& result)
{
    if (!list)
        return;
    if (result.offset != 0.0) {
        auto* record =
            dynamic_cast<FilterTempOffsetMetadata*>(list->GetMetadata(FilterTempOffsetMetadata::Key));
        // Null stands for a missing record as well as one of another type; in both cases a new one
        // takes the key. It is still written after being handed over, so the list has to keep it
        // alive.
        if (!record) {
            record = new FilterTempOffsetMetadata;
            list->SetMetadata(FilterTempOffsetMetadata::Key, record);
        }
        record->offset += result.offset;
    }
    if (result.has_reference) {
        auto* record = dynamic_cast<FilterIntensityOffsetMetadata*>(
            list->GetMetadata(FilterIntensityOffsetMetadata::Key));
        if (!record) {
            record = new FilterIntensityOffsetMetadata;
            list->SetMetadata(FilterIntensityOffsetMetadata::Key, record);
        }
        record->valid = 1;
        record->measured = result.measured;
        record->reference = result.reference;
    }
}

// Zero can mean that no offset was recorded or that the recorded ones cancel out.
double GetTempOffsetFromMetadata(const AnaFilterList& list)
{
    const auto* record =
        dynamic_cast<const FilterTempOffsetMetadata*>(list.GetMetadata(FilterTempOffsetMetadata::Key));
    return record ? record->offset : 0.0;
}

// The two outputs are written only when a valid pair exists.
bool GetReferencePairFromMetadata(const AnaFilterList& list, double& measured, double& reference)
{
    const auto* record = dynamic_cast<const FilterIntensityOffsetMetadata*>(
        list.GetMetadata(FilterIntensityOffsetMetadata::Key));
    if (!record || !record->valid)
        return false;
    measured = record->measured;
    reference = record->reference;
    return true;
}

void FormatTemperatureOffsetText(CString& text, const AnaFilterList& list, const CThermo* thermo)
{
    text.Empty();
    double measured = 0.0;
    double reference = 0.0;
    if (GetReferencePairFromMetadata(list, measured, reference))
        text.Format("%s->%s", T2S(thermo, measured, -1).GetString(),
                    T2SU(thermo, reference, -1, true).GetString());
    const double offset = GetTempOffsetFromMetadata(list);
    // A zero offset is left out beside a reference pair but shown when there is no pair, so the
    // text is never left without a part. Only the plus sign is added by hand, as a negative number
    // is formatted with its minus.
    if (text.IsEmpty() || offset != 0.0) {
        CString part = DifferenceText(thermo, offset, true);
        if (offset > 0.0)
            part = "+" + part;
        if (!text.IsEmpty())
            text += " ";
        text += part;
    }
}

// Asks the calculator anew instead of reading recorded metadata. False means there is no main
// offset, it has no calculator, or the reference is not available; in the last case the id is
// already set.
bool FindMainOffsetReference(const AnaFilterList& list, FilterOutsideAccess& access, FilterMeasurementId& id,
                             double& measured, double& reference)
{
    const auto* offset =
        dynamic_cast<const AnaFilterTempOffset*>(list.FindByClassId(FilterClassTempOffsetConst));
    const TempOffsetCalculatorPtr calculator = offset ? offset->GetCalculator() : nullptr;
    if (!calculator)
        return false;
    calculator->GetMeasurement(&id);
    return calculator->GetReference(access, measured, &reference);
}

// An object answers by its own attribute. Without one, an active automation mode counts as dimmed,
// and if there is no automation object the target is not dimmed.
bool IsFilterTargetDimmed(const AnaFilterObject* object)
{
    constexpr int kAttributeDimmed = 11;
    if (object)
        return object->TestAttribute(kAttributeDimmed);
    const MainFrameAutomation* automation = MainFrameAutomation::Get();
    return automation && automation->IsAutomationModeActive();
}

} // namespace tessaro
