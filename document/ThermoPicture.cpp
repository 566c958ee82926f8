#include "document/ThermoPicture.h"

#include "analysis/AnaObject.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterObject.h"
#include "filters/CopyPixelRect.h"
#include "filters/FilterClassRegistry.h"
#include "filters/FilterOutsideAccess.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/ThermoArrayStorageScope.h"
#include "platform/norvaly/ThermoPixelInfo.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {

// Key of the correction-parameter filter class, which applies an image's own parameters.
const char* const kEmissivityFilterKey = "filter_emissivity_cont";

// The image run from the image's data: the arrays are computed from the data, then the list runs.
// A list that starts with an emissivity filter without a per-pixel source has every pixel of both
// arrays written by that filter before anything reads one, so the arrays only need their storage
// first, unfilled (a reference offset measures the image before the filter runs: then they are
// computed). Either way (outside a storage scope) every entry is written here: a picture may come
// with unset arrays.
//
// A list of that emissivity filter alone, with the parameters the image's source temperatures
// were measured with, would write those very temperatures into both arrays (a float TIFF opened
// as it is): the arrays read the source instead, and get storage of their own only when written.
void ApplyImageFiltersFromData(AnaFilterList& list, CThermo& image, FilterOutsideAccess& access)
{
    const auto* emissivity = dynamic_cast<const AnaFilterEmissivity*>(list.GetAt(0));
    if (emissivity && list.GetCount() == 1 && !emissivity->HasDynamicEA() &&
        image.ShareSourceAsArrays(*emissivity->GetCorrectParameterSet())) {
        list.ResetMetadata();
        return;
    }
    if (emissivity && !emissivity->HasDynamicEA() && !HasReferenceMainOffset(list)) {
        const ThermoArrayStorageScope storageOnly(true, ThermoArrayStorageScope::Entries::Unset);
        image.AllocTemps(true, true);
    } else {
        image.Recalculate();
    }
    ApplyImageFilters(list, image, access);
}

// Takes the thermogram's per-pixel information out for a filter run and puts it back afterwards.
class PixelInfoDetach
{
public:
    PixelInfoDetach(CThermo& thermo, bool detach) : m_thermo(thermo)
    {
        if (detach && thermo.HasPixelsInfo()) {
            const std::uint32_t* info = thermo.GetPixelsInfo();
            m_saved.assign(info, info + thermo.PixelCount());
            thermo.FreePixelsInfo();
        }
    }
    ~PixelInfoDetach() { PutBack(); }
    PixelInfoDetach(const PixelInfoDetach&) = delete;
    PixelInfoDetach& operator=(const PixelInfoDetach&) = delete;

    void PutBack()
    {
        if (m_saved.empty())
            return;
        if (m_thermo.PixelCount() == qint64(m_saved.size()) && m_thermo.AllocPixelsInfo())
            std::copy(m_saved.begin(), m_saved.end(), m_thermo.GetPixelsInfo());
        m_saved.clear();
    }

private:
    CThermo& m_thermo;
    std::vector<std::uint32_t> m_saved;
};

} // namespace

CRefcountPtr<ThermoPicture> ThermoPicture::CreateFromFile(NorvalyLoadContext context, const CString& path)
{
    CThermoPtr thermo = CThermo::Create();
    context.flags |= NorvalyLoadContext::FlagForDisplay;
    try {
        if (!CNorvaly::Load(*thermo, path, context, nullptr, nullptr) || !thermo->IsValidImage())
            return nullptr;
    } catch (const CException&) {
        return nullptr;
    }
    CRefcountPtr<ThermoPicture> picture(new ThermoPicture(thermo));
    picture->SetName(path);
    return picture;
}

CRefcountPtr<ThermoPicture> ThermoPicture::CreateFromPreloadImage(NorvalyLoadContext context,
                                                                  CPreloadImage* image)
{
    if (!image)
        return nullptr;
    context.flags |= NorvalyLoadContext::FlagForDisplay;
    CThermoPtr thermo;
    try {
        // The frame keeps its own loaded thermogram; the picture computes on a copy of its data.
        const CThermoPtr loaded = image->GetThermo();
        if (loaded && loaded->IsValidImage())
            thermo = loaded->Clone(false, true);
    } catch (const CException&) {
        return nullptr;
    }
    if (!thermo)
        return nullptr;
    CRefcountPtr<ThermoPicture> picture(new ThermoPicture(thermo));
    picture->SetName(image->GetPath());
    return picture;
}

CRefcountPtr<ThermoPicture> ThermoPicture::CreateFromThermo(CThermo* thermo)
{
    if (!thermo || !thermo->IsValidImage())
        return nullptr;
    return CRefcountPtr<ThermoPicture>(new ThermoPicture(thermo));
}

ThermoPicture::ThermoPicture(CThermo* thermo)
    : m_thermo(thermo ? thermo : CThermo::Create().Get()), m_composite(*m_thermo),
      m_host(new PalScaleHostSingleThermo(m_thermo, nullptr)), m_scale(m_host)
{
    m_thermo->AllocTemps(true, true);
    m_scale.AddSink(*this);
}

ThermoPicture::~ThermoPicture()
{
    m_scale.RemoveSink(*this);
}

bool ThermoPicture::IsEmpty() const
{
    return !m_thermo->IsValidImage() || m_thermo->GetWidth() <= 0 || m_thermo->GetHeight() <= 0;
}

CThermo* ThermoPicture::GetDisplayThermo(bool prepare)
{
    if (prepare) {
        EnsureIndices();
        EnsurePalette();
    }
    return m_thermo.Get();
}

static QPoint ClampIntoImage(const QPoint& point, int width, int height)
{
    return QPoint(std::clamp(point.x(), 0, width - 1), std::clamp(point.y(), 0, height - 1));
}

double ThermoPicture::GetValueAt(const QPoint& point) const
{
    if (IsEmpty())
        return 0.0;
    const QPoint p = ClampIntoImage(point, GetWidth(), GetHeight());
    return m_thermo->D(p.x(), p.y());
}

bool ThermoPicture::GetPixelInfo(const QPoint& point, std::uint32_t& out) const
{
    if (!IsEmpty() && m_thermo->HasPixelsInfo()) {
        const QPoint p = ClampIntoImage(point, GetWidth(), GetHeight());
        out = m_thermo->GetPixelsInfo()[std::size_t(p.x()) + std::size_t(GetWidth()) * std::size_t(p.y())];
        return true;
    }
    out = ThermoPixelInfo::Set(m_thermo->GetEmissivity(), m_thermo->GetAmbient());
    return false;
}

void ThermoPicture::EnsureIndices()
{
    if (m_indicesValid && !m_displayImage.isNull())
        return;
    m_indicesValid = true;
    if (m_displayImage.isNull() || m_displayImage.width() != GetWidth() ||
        m_displayImage.height() != GetHeight() || m_displayImage.format() != QImage::Format_Indexed8) {
        m_displayImage = IsEmpty() ? QImage() : QImage(GetWidth(), GetHeight(), QImage::Format_Indexed8);
        m_paletteValid = false;
    }
    if (!m_bitmapCreator)
        m_bitmapCreator = new CDIBCreator();
    m_bitmapCreator->CreateDIBCompositeSupport(m_displayImage, *m_thermo, m_scale);
}

void ThermoPicture::EnsurePalette()
{
    if (m_displayImage.isNull())
        EnsureIndices();
    if (!m_paletteValid && !m_displayImage.isNull()) {
        m_paletteValid = true;
        // The palette with the isotherms when the definition shows any.
        CDIBCreator::ApplyPalette(m_displayImage, m_scale);
    }
}

const QImage& ThermoPicture::GetDisplayImage()
{
    EnsureIndices();
    EnsurePalette();
    return m_displayImage;
}

QRect ThermoPicture::KeepRectAspectRatio(const QRect& target, int width, int height)
{
    if (width <= 0 || height <= 0 || target.isEmpty())
        return target;
    // Compare target.w / target.h with width / height without rounding.
    const qint64 byWidth = qint64(target.width()) * height;
    const qint64 byHeight = qint64(target.height()) * width;
    QRect result = target;
    if (byWidth > byHeight) {
        result.setWidth(int(byHeight / height));
        result.moveLeft(target.left() + (target.width() - result.width()) / 2);
    } else if (byWidth < byHeight) {
        result.setHeight(int(byWidth / width));
        result.moveTop(target.top() + (target.height() - result.height()) / 2);
    }
    return result;
}

void ThermoPicture::Draw(QPainter& painter, const QRect& target, bool keepAspect, const QColor& fill)
{
    const QImage& image = GetDisplayImage();
    const QRect drawn = keepAspect ? KeepRectAspectRatio(target, GetWidth(), GetHeight()) : target;
    if (!image.isNull())
        painter.drawImage(drawn, image);
    // The margins around the drawn rectangle.
    const QRegion margins = QRegion(target).subtracted(QRegion(drawn));
    for (const QRect& margin : margins)
        painter.fillRect(margin, fill);
}

void ThermoPicture::DrawClip(QPainter& painter, const QRect& source, const QRect& target)
{
    const QImage& image = GetDisplayImage();
    if (!image.isNull())
        painter.drawImage(target, image, source);
}

QImage ThermoPicture::RenderToBitmap(const QRect& rect)
{
    if (rect.isEmpty())
        return QImage();
    QImage bitmap(rect.size(), QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    QPainter painter(&bitmap);
    DrawClip(painter, rect, QRect(QPoint(0, 0), rect.size()));
    painter.end();
    return bitmap;
}

void ThermoPicture::Invalidate(bool keepIndices)
{
    m_paletteValid = false;
    if (!keepIndices)
        m_indicesValid = false;
}

void ThermoPicture::OnPalScaleChanged(PalScale&, unsigned flags, const void*)
{
    if (flags & PalScaleEventSink::PaletteChanged)
        m_paletteValid = false;
    if (flags & PalScaleEventSink::RangeChanged)
        m_indicesValid = false;
}

void ThermoPicture::ResetCaches()
{
    if (!m_host->IsComposite())
        m_indicesValid = false;
    // The parts of a composed image may have changed with its data.
    m_composite = CompositeThermo(*m_thermo);
}

bool ThermoPicture::TakeEmissivityParameters(const AnaFilterList& list)
{
    const AnaFilter* emissivity = list.GetEmissivityFilter();
    const CCorrectParameterSet* parameters = emissivity ? emissivity->GetCorrectParameterSet() : nullptr;
    if (!parameters)
        return false;
    // The arrays already hold what the filters computed with these parameters: the set becomes
    // the thermogram's for later conversions without recomputing (and so discarding) them.
    CCorrectParameterSet applied = *parameters;
    applied.SetEmissivity(std::min(parameters->GetEmissivity(), m_thermo->EmissivityMax()));
    m_thermo->SetCorrectParameterSet(applied);
    return true;
}

void ThermoPicture::ApplyFiltersStandalone(AnaFilterList* list)
{
    FilterOutsideAccessNull access;
    {
        PixelInfoDetach detach(*m_thermo, true);
        // Every run starts from the values of the data, so runs do not pile up.
        if (list) {
            ApplyImageFiltersFromData(*list, *m_thermo, access);
        } else if (const AnaFilter::ClassInfo* emissivityClass = FindFilterClass(kEmissivityFilterKey)) {
            AnaFilterList own;
            own.Add(emissivityClass->CreateForImage(nullptr, nullptr, m_thermo, &access));
            ApplyImageFiltersFromData(own, *m_thermo, access);
        } else {
            // Without the emissivity filter class the recomputed arrays hold the values of the
            // image's own correction parameters.
            m_thermo->Recalculate();
        }
    }
    ResetCaches();
}

std::vector<AnaObject*> ThermoPicture::SelectMeasurementObjects(const std::vector<AnaObject*>& objects)
{
    std::vector<AnaObject*> selected;
    for (AnaObject* object : objects) {
        const int family = GetAnaObjectFamily(object);
        if (object && (family == AnaFamilySpot || family == AnaFamilyLine || family == AnaFamilyArea))
            selected.push_back(object);
    }
    const auto rank = [](const AnaObject* object) {
        const int family = GetAnaObjectFamily(object);
        return family == AnaFamilyArea ? 0 : family == AnaFamilyLine ? 1 : 2;
    };
    std::stable_sort(selected.begin(), selected.end(), [&](const AnaObject* a, const AnaObject* b) {
        const int ra = rank(a);
        const int rb = rank(b);
        return ra != rb ? ra < rb : a->GetIndex() < b->GetIndex();
    });
    return selected;
}

void ThermoPicture::EvaluateObjects(const std::vector<AnaObject*>& objects, AnaFilterList& list,
                                    FilterOutsideAccess& access, bool calculate, bool imageRun)
{
    for (AnaObject* object : SelectMeasurementObjects(objects)) {
        // Objects take part in filter runs through the filter framework's object interface.
        auto* filtered = dynamic_cast<AnaFilterObject*>(object);
        AnaFilterList* own = filtered ? filtered->GetFilters() : nullptr;
        if (own)
            EvaluateObjectThroughFilters(*own, *filtered, list, *m_thermo, access, calculate, imageRun);
    }
}

void ThermoPicture::UpdateFilters(const std::vector<AnaObject*>& objects, AnaFilterList& list,
                                  FilterOutsideAccess& access, bool keepPixelInfo, int evaluateFlag)
{
    {
        PixelInfoDetach detach(*m_thermo, !keepPixelInfo);
        ApplyImageFiltersFromData(list, *m_thermo, access);
        EvaluateObjects(objects, list, access, evaluateFlag != 0);
    }
    TakeEmissivityParameters(list);
    ResetCaches();
}

void ThermoPicture::UpdateObjectValues(const std::vector<AnaObject*>& objects, AnaFilterList& list,
                                       FilterOutsideAccess& access, int evaluateFlag)
{
    // An object whose mask depends on the values reads the image around its pixels first.
    const bool valueMasks = std::any_of(objects.begin(), objects.end(), [](AnaObject* object) {
        const auto* filtered = dynamic_cast<const AnaFilterObject*>(object);
        return filtered && filtered->TestAttribute(AnaFilterObject::AttributeValueDependentMask);
    });
    if (valueMasks || !list.ObjectRunsMatchImageRun()) {
        UpdateFilters(objects, list, access, true, evaluateFlag);
        return;
    }
    {
        // Storage only: the object runs write every value the objects read.
        const ThermoArrayStorageScope storageOnly(true, ThermoArrayStorageScope::Entries::Unset);
        m_thermo->AllocTemps(true, true);
    }
    list.ResetMetadata();
    EvaluateObjects(objects, list, access, evaluateFlag != 0, false);
    TakeEmissivityParameters(list);
    ResetCaches();
}

void ThermoPicture::UpdateImageFilters(AnaFilterList& list, FilterOutsideAccess& access)
{
    ApplyImageFiltersFromData(list, *m_thermo, access);
    ResetCaches();
}

void ThermoPicture::RestoreRect(const QRect& rect, AnaFilterList& list, FilterOutsideAccess& access)
{
    // The working array holds the image filters' values (object runs never write it): the
    // result array's rectangle goes back to them, dropping the objects' earlier pixels.
    const std::size_t stride = std::size_t(GetWidth());
    CopyPixelRectWithOffset(nullptr, stride, stride, rect, m_thermo->GetResultArray(),
                            std::as_const(*m_thermo).GetWorkingArray(), 0.0);
    if (!m_thermo->HasPixelsInfo())
        return;
    const AnaFilter* emissivity = list.GetEmissivityFilter();
    const CCorrectParameterSet* parameters = emissivity ? emissivity->GetCorrectParameterSet() : nullptr;
    const CCorrectParameterSet& set = parameters ? *parameters : m_thermo->GetCorrectParameterSet();
    const std::uint32_t entry = ThermoPixelInfo::Set(set.GetEmissivity(), set.GetAmbient());
    std::uint32_t* info = m_thermo->GetPixelsInfo();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::fill_n(info + std::size_t(y) * stride + std::size_t(rect.left()), rect.width(), entry);
}

void ThermoPicture::UpdateFiltersInRect(QRect rect, const std::vector<AnaObject*>& objects,
                                        AnaFilterList& list, FilterOutsideAccess& access)
{
    if (IsEmpty() || !m_thermo->AllocTemps(true, true))
        return;
    if (m_thermo->Bound(rect))
        RestoreRect(rect, list, access);
    EvaluateObjects(objects, list, access, true);
    TakeEmissivityParameters(list);
    ResetCaches();
}

bool ThermoPicture::UpdateObjectPixels(AnaObject* object, AnaFilterList& list, FilterOutsideAccess& access)
{
    auto* filtered = dynamic_cast<AnaFilterObject*>(object);
    AnaFilterList* own = filtered ? filtered->GetFilters() : nullptr;
    if (own)
        EvaluateObjectThroughFiltersInPlace(*own, *filtered, list, false, *m_thermo, access);
    return TakeEmissivityParameters(list);
}

} // namespace tessaro
