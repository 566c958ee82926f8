#pragma once
// The property framework: named values that an inspector (CDialogPropertyInspector, ostrel)
// shows in two columns, caption and value, with a description of the selected row, and edits in
// place. Each property has a caption, a description, a read-only flag, an event source and a value
// of its kind:
//
//   CPropStringImpl     a text
//   CPropStringListImpl a choice from a list of items (given as one ";"-joined text), by index;
//                       -1 selects nothing
//   CPropBoolImpl       on or off
//   CPropDoubleImpl     a number with a precision (decimals shown), limits and a unit text
//   PropMeasurement     a number kept in storage form and shown in display form, through the
//                       conversion its measurement unit gives (the caller supplies it)
//   CPropCompositeImpl  owns sub-properties and shows those of its visible list, in that order
//
// Events (IPropEventSink::OnPropEvent, kinds of CPropEventData): a changed value (kind 1) is sent
// by the property itself whenever a setter changes it; a composite announces a sub-property put
// into its visible list (kind 7, with the list index) or taken out (kind 6, with the index it had),
// so an open inspector inserts or removes that row.
//
// User-interface thread only. Properties are held by std::shared_ptr (a composite and its
// listeners share them).
#include "platform/dravune/EventSource.h"
#include "platform/framework/CString.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace tessaro {

class IProp;

struct CPropEventData
{
    enum Kind : int
    {
        ValueChanged = 1,
        Removed = 6,
        Inserted = 7,
    };
    int kind = ValueChanged;
    IProp* prop = nullptr; // the property the event is about (the changed or moved one)
    int index = -1;        // Inserted and Removed: the index in the composite's visible list
};

class IPropEventSink
{
public:
    virtual void OnPropEvent(IProp& source, const CPropEventData& event) = 0;

protected:
    ~IPropEventSink() = default;
};

class IProp
{
public:
    enum Type : int
    {
        TypeString,
        TypeList,
        TypeBool,
        TypeDouble,
        TypeComposite,
    };

    IProp(CString caption, CString description);
    virtual ~IProp();
    IProp(const IProp&) = delete;
    IProp& operator=(const IProp&) = delete;

    virtual Type GetType() const = 0;
    // The value as the inspector shows it.
    virtual CString GetValueText() const = 0;

    const CString& GetCaption() const { return m_caption; }
    const CString& GetDescription() const { return m_description; }
    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    const EventSourceT<IPropEventSink>& GetEventSource() const { return m_events; }

protected:
    void Notify(const CPropEventData& event);
    void NotifyValueChanged();

private:
    CString m_caption;
    CString m_description;
    bool m_readOnly = false;
    EventSourceT<IPropEventSink> m_events;
};

using IPropPtr = std::shared_ptr<IProp>;

class CPropStringImpl : public IProp
{
public:
    using IProp::IProp;
    Type GetType() const override { return TypeString; }
    CString GetValueText() const override { return m_value; }
    const CString& GetValue() const { return m_value; }
    void SetValue(const CString& value);
    // What the user typed; the default stores it as it is.
    virtual void SetValueFromEdit(const CString& text) { SetValue(text); }

private:
    CString m_value;
};

class CPropStringListImpl : public IProp
{
public:
    using IProp::IProp;
    Type GetType() const override { return TypeList; }
    CString GetValueText() const override { return GetText(); }

    // The items as one text joined with ";" (empty: no items); the selection is reset to -1.
    void SetItems(const CString& joined);
    void SetItems(std::vector<CString> items);
    const std::vector<CString>& GetItems() const { return m_items; }
    int GetCount() const { return int(m_items.size()); }
    // Selects the item (-1 or an index outside the list: nothing).
    void SetSelection(int index);
    int GetSelection() const { return m_selection; }
    // The selected item; empty when nothing is selected.
    CString GetText() const;

private:
    std::vector<CString> m_items;
    int m_selection = -1;
};

class CPropBoolImpl : public IProp
{
public:
    using IProp::IProp;
    Type GetType() const override { return TypeBool; }
    CString GetValueText() const override;
    bool GetValue() const { return m_value; }
    void SetValue(bool value);

private:
    bool m_value = false;
};

class CPropDoubleImpl : public IProp
{
public:
    using IProp::IProp;
    Type GetType() const override { return TypeDouble; }
    CString GetValueText() const override;

    // The value as kept. A value outside the limits is clamped into them.
    double GetValue() const { return m_value; }
    void SetValue(double value);
    // The value as shown and edited (the kept value, unless a derived kind converts it).
    virtual double GetDisplayValue() const { return m_value; }
    virtual void SetDisplayValue(double value) { SetValue(value); }
    // Decimals shown (0 to `maximum`).
    void SetPrecision(int precision, int maximum);
    int GetPrecision() const { return m_precision; }
    int GetMaxPrecision() const { return m_maxPrecision; }
    // Limits of the kept value.
    void SetLimits(double minimum, double maximum);
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    virtual CString GetUnitText() const { return m_unit; }
    void SetUnitText(const CString& unit) { m_unit = unit; }

private:
    double m_value = 0;
    int m_precision = 2;
    int m_maxPrecision = 10;
    double m_minimum = std::numeric_limits<double>::lowest();
    double m_maximum = std::numeric_limits<double>::max();
    CString m_unit;
};

// A number in storage form shown in display form; the conversion and the unit text come from the
// measurement unit the caller sets (SetUnit). Without a conversion both forms are the same.
class PropMeasurement : public CPropDoubleImpl
{
public:
    struct Unit
    {
        int id = 0; // the caller's unit number
        std::function<double(double)> toDisplay;
        std::function<double(double)> toStorage;
        CString text;
    };

    using CPropDoubleImpl::CPropDoubleImpl;
    double GetDisplayValue() const override;
    void SetDisplayValue(double value) override;
    CString GetUnitText() const override { return m_unit.text; }
    void SetUnit(Unit unit);
    int GetUnitId() const { return m_unit.id; }

private:
    Unit m_unit;
};

class CPropCompositeImpl : public IProp
{
public:
    using IProp::IProp;
    Type GetType() const override { return TypeComposite; }
    CString GetValueText() const override { return {}; }

    // The visible sub-properties in order.
    int GetVisibleCount() const { return int(m_visible.size()); }
    IProp* GetVisible(int index) const;
    int FindVisible(const IProp* prop) const;
    // Puts the property into the visible list at `index` (clamped; a property already visible is
    // not added twice) and announces it (kind 7).
    void InsertVisible(int index, const IPropPtr& prop);
    // Takes the property out of the visible list and announces it (kind 6); false when it was not
    // visible.
    bool RemoveVisible(const IProp* prop);

protected:
    // Sets the visible list without events (construction).
    void SetVisible(std::vector<IPropPtr> props) { m_visible = std::move(props); }

private:
    std::vector<IPropPtr> m_visible;
};

} // namespace tessaro
