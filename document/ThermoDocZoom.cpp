/*
 * Holds the document's zoom as an image transform and converts points and rectangles between image
 * and view with it. The image size is copied from the current image whenever the transform is
 * asked for, so a conversion follows a change of picture. Steps, factors and the standard zoom all
 * end in SetZoomPercent, which limits the value, sets the scale and then tells the subscribers and
 * views. The combo box items are built from the same table of levels that the steps use.
 */
#include "document/ThermoDocZoom.h"

#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/norvaly/ImageStandardZoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tessaro {

namespace {

// Must stay in rising order: the searches below take the first level that fits. A level's position
// also fixes its combo item, which is the index plus one.
constexpr std::array<int, 12> ZoomLevels = {10, 25, 50, 75, 100, 150, 200, 300, 400, 600, 1000, 2000};

} // namespace

ThermoDocZoom& ThermoDocZoom::Of(ThermoDoc& document)
{
    if (auto* zoom = document.findChild<ThermoDocZoom*>(QString(), Qt::FindDirectChildrenOnly))
        return *zoom;
    // Owned by the document through the parent-child relation.
    return *new ThermoDocZoom(document);
}

ThermoDocZoom::ThermoDocZoom(ThermoDoc& document) : QObject(&document), m_document(document)
{
    SyncImageSize();
}

int ThermoDocZoom::GetZoomLevel(int index)
{
    return IsZoomLevelIndex(index) ? ZoomLevels[std::size_t(index)] : 0;
}

int ThermoDocZoom::GetZoomLevelCount()
{
    return int(ZoomLevels.size());
}

bool ThermoDocZoom::IsZoomLevelIndex(int index)
{
    return index >= 0 && index < GetZoomLevelCount();
}

void ThermoDocZoom::SyncImageSize()
{
    // Without an image, or with one of zero width, the last known size stays in the transform.
    if (const CThermo* thermo = m_document.GetThermo(); thermo && thermo->GetWidth() > 0)
        m_transform.SetImageSize(thermo->GetWidth(), thermo->GetHeight());
}

const ImageTransform& ThermoDocZoom::GetImageTransform()
{
    SyncImageSize();
    return m_transform;
}

void ThermoDocZoom::SetImageTransform(const ImageTransform& transform)
{
    m_transform = transform;
    // The size carried by the given transform gives way to that of the current image. The scale is
    // taken as given, without Clamp.
    SyncImageSize();
    Announce();
}

QPoint ThermoDocZoom::ImageToView(const QPoint& point)
{
    return GetImageTransform().Image2View(point);
}

QPoint ThermoDocZoom::ViewToImage(const QPoint& point)
{
    return GetImageTransform().View2Image(point);
}

QRect ThermoDocZoom::ImageToViewRect(const QRect& rect)
{
    return GetImageTransform().Image2View(rect, ImageTransform::ModeAll);
}

QRect ThermoDocZoom::ViewToImageRect(const QRect& rect)
{
    return GetImageTransform().View2Image(rect, ImageTransform::ModeAll);
}

QRect ThermoDocZoom::GetImageViewRect()
{
    const ImageTransform& transform = GetImageTransform();
    return transform.Image2View(QRect(QPoint(0, 0), transform.GetImageSize()), ImageTransform::ModeAll);
}

int ThermoDocZoom::GetZoomPercent()
{
    int numerator = 0;
    int denominator = 1;
    m_transform.GetScale(numerator, denominator);
    if (denominator == 0)
        return 0;
    // The product is formed in 64 bits so that a large numerator cannot overflow, and the division
    // truncates: a scale of 1/3 gives 33.
    return int(qint64(numerator) * 100 / denominator);
}

void ThermoDocZoom::Announce()
{
    m_document.Send(AppMsg::ZoomChanged, 0, nullptr);
    m_document.UpdateAllViews(nullptr, HintVisualLayer);
}

void ThermoDocZoom::SetZoomPercent(int percent)
{
    // Finding the lower limit also brings the transform's image size up to date, before the scale
    // is set.
    const int clamped = Clamp(percent);
    m_transform.SetScale(clamped, 100, 0, 0);
    Announce();
}

int ThermoDocZoom::Clamp(int percent)
{
    const int low = GetMinZoomPercent();
    const int high = MaxZoomPercent;
    // The smallest usable level of a tiny image can lie above MaxZoomPercent. The limits are
    // therefore put in order first, since std::clamp requires the lower one not to exceed the
    // upper.
    return std::clamp(percent, std::min(low, high), std::max(low, high));
}

int ThermoDocZoom::GetMinZoomPercent()
{
    // The lowest level whose view is still large enough sets the limit; the constant serves only
    // when no level qualifies.
    for (int level : ZoomLevels)
        if (IsZoomUsable(level))
            return level;
    return MinZoomPercent;
}

bool ThermoDocZoom::IsZoomUsable(int percent)
{
    if (percent <= 0)
        return false;
    // The scale is tried on a copy, so the current zoom stays as it is and nothing is announced.
    ImageTransform trial = GetImageTransform();
    trial.SetScale(percent, 100, 0, 0);
    const QRect view = trial.Image2View(QRect(QPoint(0, 0), trial.GetImageSize()), ImageTransform::ModeAll);
    return view.width() >= MinUsableViewWidth && view.height() >= MinUsableViewHeight;
}

int ThermoDocZoom::GetNextZoomIn()
{
    const int current = GetZoomPercent();
    // A zoom between two levels moves to the neighbouring one: 110 goes to 150 here and, if
    // usable, to 100 in GetNextZoomOut. From 2000 upwards the result is 0, which ZoomIn takes as
    // no step.
    for (int level : ZoomLevels)
        if (level > current)
            return level;
    return 0;
}

int ThermoDocZoom::GetNextZoomOut()
{
    const int current = GetZoomPercent();
    for (auto it = ZoomLevels.rbegin(); it != ZoomLevels.rend(); ++it)
        if (*it < current && IsZoomUsable(*it))
            return *it;
    return 0;
}

void ThermoDocZoom::ZoomIn()
{
    if (const int next = GetNextZoomIn(); next != 0)
        SetZoomPercent(next);
}

void ThermoDocZoom::ZoomOut()
{
    if (const int next = GetNextZoomOut(); next != 0)
        SetZoomPercent(next);
}

int ThermoDocZoom::GetStandardZoomPercent(int dpi)
{
    QSize size = GetImageTransform().GetImageSize();
    if (CThermo* thermo = m_document.GetThermo()) {
        const CompositeThermo composite(*thermo);
        // For an image composed of several, the first part's rectangle sets the standard zoom, not
        // the size of the whole.
        if (!composite.Images().empty())
            size = composite.Images().front().GetThermoImageRect().size();
    }
    // A dpi of 144 gives a scale of 1.5; zero or a negative value counts as 96 and gives 1.
    const double scale = (dpi > 0 ? dpi : 96) / 96.0;
    const double percent = GetImageStandardZoom(size, scale) * 100.0;
    // Written as a negated comparison so that a NaN is caught along with values too large for an
    // int.
    if (!(percent < double(std::numeric_limits<int>::max())))
        return MaxZoomPercent;
    return int(percent);
}

void ThermoDocZoom::SetStandardZoom(int dpi)
{
    SetZoomPercent(GetStandardZoomPercent(dpi));
}

void ThermoDocZoom::SetZoomFactor(double factor)
{
    if (!std::isfinite(factor))
        return;
    const double percent = factor * 100.0;
    // Bounded before the conversion, because converting a double outside the int range is
    // undefined. A factor of 1.5 becomes 150; a negative one becomes 0 and is left to Clamp.
    const double bounded = std::clamp(percent, 0.0, double(std::numeric_limits<int>::max()));
    SetZoomPercent(int(bounded));
}

bool ThermoDocZoom::IsComboItemValid(int item)
{
    return item == 0 || IsZoomLevelIndex(item - 1);
}

bool ThermoDocZoom::GetComboItemText(int item, CString& text)
{
    if (!IsComboItemValid(item))
        return false;
    if (item == 0) {
        text = TranslateText("WD0401", "Standard");
        return true;
    }
    const int level = GetZoomLevel(item - 1);
    // A valid item can still be refused here when its level would make the view too small, so the
    // caller must check the result; the text is then left untouched. Item 4 is level index 3 and
    // reads "75%".
    if (!IsZoomUsable(level))
        return false;
    text.Format("%i%%", level);
    return true;
}

} // namespace tessaro
