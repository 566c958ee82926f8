/*
 * Composes placed images into one CThermo. CreateMultiCameraFrame presents the cameras as a list,
 * lets the layout place them and passes the result to CreateFromNorvalyImages. That method copies
 * raw counts when SameRawModel finds that one set of settings explains all of them, and otherwise
 * has each image calculate its values. The work is done on a separate image that is assigned to
 * `out` at the end, so a refusal leaves `out` as it was.
 */
#include "platform/norvaly/CNorvalyTypeComposition.h"

#include "platform/norvaly/CompositeImageList.h"
#include "platform/norvaly/CompositeThermoLayout.h"
#include "platform/norvaly/NoValue.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

namespace tessaro {

namespace {

// Whether all placed images can share one raw composition with the first one.
bool SameRawModel(const std::vector<ThermoLayout>& parts, const CThermo& first)
{
    for (const ThermoLayout& part : parts) {
        const CThermo* image = part.GetImage();
        // Places without an image do not count against a raw composition.
        if (!image)
            continue;
        // The result has one calibration, one parameter set and one offset, so counts from an
        // image that differs in any of these would turn into wrong temperatures. Images with extra
        // sensor data or pixel information are kept out because the raw branch copies nothing but
        // the counts. A single mismatch sends the whole composition down the value branch.
        if (image->GetImageType() != CThermo::TypeRadiometricRaw || !image->HasRawData() ||
            image->HasRawDataSens() || image->HasPixelsInfo() ||
            !(image->GetCalibration() == first.GetCalibration()) ||
            !(image->GetCorrectParameterSet() == first.GetCorrectParameterSet()) ||
            image->GetRawValueOffset() != first.GetRawValueOffset() ||
            image->IsTemperatureSelected() != first.IsTemperatureSelected())
            return false;
    }
    return true;
}

// The part of the image's rectangle inside both the image and the composed frame.
QRect Visible(const ThermoLayout& part, const QSize& size)
{
    // The caller must have checked that the part has an image.
    const CThermo& image = *part.GetImage();
    const QRect rect = part.GetThermoImageRect();
    // Limits the copy on both sides: a 320 x 240 rectangle at (320, 0) holding a 300 x 240 image
    // in a 640 x 240 frame gives 300 x 240 at (320, 0).
    return QRect(rect.topLeft(),
                 QSize(std::min(rect.width(), image.GetWidth()), std::min(rect.height(), image.GetHeight())))
        .intersected(QRect(QPoint(0, 0), size));
}

// The cameras' images as the composer's list.
class CameraImageList final : public CompositeImageList
{
public:
    // Keeps a reference to the vector, not a copy, so the list must not outlive it.
    explicit CameraImageList(const std::vector<CThermoPtr>& cameras) : m_cameras(cameras) {}
    int GetCount() const override { return int(m_cameras.size()); }
    QSize GetImageSize(int index) const override
    {
        const CThermo* image = GetImage(index);
        // A missing camera keeps its index and reports an invalid size.
        return image ? QSize(image->GetWidth(), image->GetHeight()) : QSize();
    }
    CThermo* GetImage(int index) const override
    {
        return index >= 0 && index < GetCount() ? m_cameras[std::size_t(index)].Get() : nullptr;
    }
    int GetItemInfo(int index, bool* update, CString* name) const override
    {
        // An index outside the list is answered with the count: with three cameras, 1 returns 1
        // and 5 returns 3. Both output pointers are optional.
        if (index < 0 || index >= GetCount())
            return GetCount();
        if (update)
            *update = true;
        if (name)
            *name = CString();
        return index;
    }

private:
    const std::vector<CThermoPtr>& m_cameras;
};

} // namespace

CThermoPtr CNorvalyTypeComposition::CreateMultiCameraFrame(const std::vector<CThermoPtr>& cameras)
{
    const CameraImageList list(cameras);
    CompositeThermoLayout layout;
    CThermoPtr frame = CThermo::Create();
    // The order matters: the front camera is tested before it is used, and the layout is filled
    // before it is composed. The first camera must be present even if later ones are, because
    // time, message and marker flag come from it.
    if (cameras.empty() || !cameras.front() || !layout.LayoutSimple(0, list) ||
        !CreateFromNorvalyImages(*frame, layout, 0))
        return nullptr;
    const CThermo& first = *cameras.front();
    frame->SetUTCDateTime(first.UTCDateTime());
    frame->SetMessageText(first.GetMessageText());
    // Adds only the marker flag and keeps the flags the composition set from its own content.
    frame->SetFlags(frame->GetFlags() | (first.GetFlags() & CThermo::FlagMarker));
    return frame;
}

bool CNorvalyTypeComposition::CreateFromNorvalyImages(CThermo& out, const CompositeThermoLayout& layout,
                                                      int /*flags*/)
{
    if (layout.IsEmpty())
        return false;
    const std::vector<ThermoLayout>& parts = layout.GetParts();
    // The first part that has an image, not simply the first part, supplies the settings.
    const auto first =
        std::find_if(parts.begin(), parts.end(), [](const ThermoLayout& part) { return part.GetImage(); });
    if (first == parts.end())
        return false;
    const CThermo& model = *first->GetImage();
    const QSize size = layout.GetSize();
    const bool raw = SameRawModel(parts, model);
    CThermoPtr composed;
    try {
        composed = CThermo::Create(size.width(), size.height(),
                                   raw ? CThermo::TypeRadiometricRaw : CThermo::TypeTemperature);
    } catch (const std::exception&) {
        return false; // larger than an image may be
    }
    composed->SetCalibration(model.GetCalibration());
    composed->SetCorrectParameterSet(model.GetCorrectParameterSet());
    const int width = size.width();
    if (raw) {
        composed->SetRawValueOffset(model.GetRawValueOffset());
        std::uint16_t* target = composed->RawData();
        // Where rectangles overlap, the later part wins, in this branch and in the other.
        for (const ThermoLayout& part : parts) {
            if (!part.GetImage())
                continue;
            const QRect rect = Visible(part, size);
            const std::uint16_t* source = part.GetImage()->RawData();
            const int sourceWidth = part.GetImage()->GetWidth();
            // Copied row by row because the two widths differ. For a 320-wide image placed at left
            // 320 in a 640-wide frame, row 2 goes from source index 640 to target index 1600.
            for (int y = 0; y < rect.height(); ++y)
                std::memcpy(target + std::size_t(rect.top() + y) * width + rect.left(),
                            source + std::size_t(y) * sourceWidth,
                            std::size_t(rect.width()) * sizeof(std::uint16_t));
        }
    } else {
        // Source values measured with the composed image's own parameters read back unchanged.
        composed->SetSourceParameters(model.GetCorrectParameterSet());
        float* target = composed->SourceTemperatures();
        // A non-finite source value reads as no value.
        constexpr float none = std::numeric_limits<float>::quiet_NaN();
        // Fills everything first, so that gaps between the images keep no value instead of showing
        // a number.
        std::fill(target, target + composed->PixelCount(), none);
        std::vector<double> row;
        for (const ThermoLayout& part : parts) {
            if (!part.GetImage())
                continue;
            const QRect rect = Visible(part, size);
            row.resize(std::size_t(rect.width()));
            for (int y = 0; y < rect.height(); ++y) {
                // Calculates one row at a time, so the buffer needs only the visible width. The
                // result is in whatever the image has selected, temperature or signal, and a
                // no-value result is stored as NaN.
                part.GetImage()->Calculate(row.data(), QRect(0, y, rect.width(), 1));
                float* line = target + std::size_t(rect.top() + y) * width + rect.left();
                for (int x = 0; x < rect.width(); ++x)
                    line[x] = IsNoValue(row[std::size_t(x)]) ? none : float(row[std::size_t(x)]);
            }
        }
    }
    composed->SelectTemperature(model.IsTemperatureSelected());
    // Runs after the pixels and the selection are in place, since it derives the flags from the
    // finished content.
    composed->UpdateContentFlags();
    // The first change to `out`, reached only when no refusal is left. The parts are set
    // afterwards, on `out` itself.
    out.Assign(*composed, false, false);
    out.SetParts(parts);
    return true;
}

} // namespace tessaro
