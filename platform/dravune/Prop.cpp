/*
 * Implements the property kinds, whose setters store the new state first and then notify the
 * sinks, so a sink that reads the property back sees the new value. Setters of single values and
 * of the selection stay silent when nothing changes, while replacing a list or a unit is announced
 * each time. Composites report changes of their visible list through their own event source, with
 * the sub-property named in the event.
 */
#include "platform/dravune/Prop.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

IProp::IProp(CString caption, CString description)
    : m_caption(std::move(caption)), m_description(std::move(description))
{}

IProp::~IProp() = default;

void IProp::Notify(const CPropEventData& event)
{
    m_events.NotifySinks(&IPropEventSink::OnPropEvent, *this, event);
}

void IProp::NotifyValueChanged()
{
    CPropEventData event;
    event.kind = CPropEventData::ValueChanged;
    event.prop = this;
    Notify(event);
}

// ---- Texts ----------------------------------------------------------------------------------------

void CPropStringImpl::SetValue(const CString& value)
{
    if (value == m_value)
        return;
    m_value = value;
    NotifyValueChanged();
}

// ---- Lists ----------------------------------------------------------------------------------------

void CPropStringListImpl::SetItems(const CString& joined)
{
    std::vector<CString> items;
    if (!joined.IsEmpty()) {
        const std::string& text = joined.str();
        std::size_t start = 0;
        for (;;) {
            // Empty parts are kept as items: "a;;b" gives "a", "" and "b", and "a;" gives "a" and
            // "".
            const std::size_t end = text.find(';', start);
            items.emplace_back(
                text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    SetItems(std::move(items));
}

void CPropStringListImpl::SetItems(std::vector<CString> items)
{
    m_items = std::move(items);
    // The old index could lie beyond the new list, and GetText does not check the upper bound, so
    // the selection is reset before sinks are told.
    m_selection = -1;
    NotifyValueChanged();
}

void CPropStringListImpl::SetSelection(int index)
{
    // With three items, 3 and -5 both become -1; the comparison below uses this corrected index.
    const int selection = index >= 0 && index < GetCount() ? index : -1;
    if (selection == m_selection)
        return;
    m_selection = selection;
    NotifyValueChanged();
}

CString CPropStringListImpl::GetText() const
{
    return m_selection >= 0 ? m_items[std::size_t(m_selection)] : CString();
}

// ---- Switches -------------------------------------------------------------------------------------

CString CPropBoolImpl::GetValueText() const
{
    return m_value ? "Yes" : "No";
}

void CPropBoolImpl::SetValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    NotifyValueChanged();
}

// ---- Numbers --------------------------------------------------------------------------------------

CString CPropDoubleImpl::GetValueText() const
{
    // Uses the virtual display value, so a measurement is printed converted: 1.5 with precision 2
    // and unit "mm" gives "1.50 mm".
    CString text = FormatString("%.*f", m_precision, GetDisplayValue());
    const CString unit = GetUnitText();
    if (!unit.IsEmpty())
        text += " " + unit;
    return text;
}

void CPropDoubleImpl::SetValue(double value)
{
    // NaN would pass through the clamp and compare unequal even to itself, so it is refused here.
    if (std::isnan(value))
        return;
    const double kept = std::clamp(value, m_minimum, m_maximum);
    // Compared after clamping: with a maximum of 10 already kept, setting 15 sends no event.
    if (kept == m_value)
        return;
    m_value = kept;
    NotifyValueChanged();
}

void CPropDoubleImpl::SetPrecision(int precision, int maximum)
{
    // A negative maximum becomes 0, which keeps the clamp range below valid.
    m_maxPrecision = std::max(0, maximum);
    m_precision = std::clamp(precision, 0, m_maxPrecision);
}

void CPropDoubleImpl::SetLimits(double minimum, double maximum)
{
    // Swapped limits are put in order, because std::clamp requires the lower bound not to exceed
    // the upper.
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
    // Pulls the kept value into the new limits: 50 under limits 0 to 10 becomes 10 and is
    // announced.
    SetValue(m_value);
}

double PropMeasurement::GetDisplayValue() const
{
    return m_unit.toDisplay ? m_unit.toDisplay(GetValue()) : GetValue();
}

void PropMeasurement::SetDisplayValue(double value)
{
    // Converts before SetValue, so the limits apply to the storage form and not to the number
    // typed.
    SetValue(m_unit.toStorage ? m_unit.toStorage(value) : value);
}

void PropMeasurement::SetUnit(Unit unit)
{
    m_unit = std::move(unit);
    // The kept value is the same, but its shown number and unit text may differ, so sinks must
    // refresh.
    NotifyValueChanged();
}

// ---- Composites -----------------------------------------------------------------------------------

IProp* CPropCompositeImpl::GetVisible(int index) const
{
    return index >= 0 && index < GetVisibleCount() ? m_visible[std::size_t(index)].get() : nullptr;
}

int CPropCompositeImpl::FindVisible(const IProp* prop) const
{
    for (int i = 0; i < GetVisibleCount(); ++i)
        if (m_visible[std::size_t(i)].get() == prop)
            return i;
    return -1;
}

void CPropCompositeImpl::InsertVisible(int index, const IPropPtr& prop)
{
    if (!prop || FindVisible(prop.get()) >= 0)
        return;
    // With three visible entries, -1 becomes 0 and 9 becomes 3; the event carries this corrected
    // position.
    const int at = std::clamp(index, 0, GetVisibleCount());
    m_visible.insert(m_visible.begin() + at, prop);
    CPropEventData event;
    event.kind = CPropEventData::Inserted;
    event.prop = prop.get();
    event.index = at;
    Notify(event);
}

bool CPropCompositeImpl::RemoveVisible(const IProp* prop)
{
    const int at = FindVisible(prop);
    if (at < 0)
        return false;
    // This reference keeps the sub-property alive after the erase, so the raw pointer in the event
    // stays valid while sinks run.
    const IPropPtr kept = m_visible[std::size_t(at)];
    m_visible.erase(m_visible.begin() + at);
    CPropEventData event;
    event.kind = CPropEventData::Removed;
    event.prop = kept.get();
    event.index = at;
    Notify(event);
    return true;
}

} // namespace tessaro
