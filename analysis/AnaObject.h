#pragma once
// Base of the analysis objects of a thermal image: spots, lines, areas, drawings, labels and the
// reference temperature. The collection (AnalysisObjects) owns them and numbers them within their
// order groups; the object classes add geometry, measurement and drawing.
#include "app/AppMessageTypes.h"

#include <QRect>

namespace tessaro {

class AnaFilterList;

// The numbering group of an object: objects that share a key are numbered base, base + 1, ...
struct AnaOrderKey
{
    int group = 0;
    int base = 0;
    bool operator==(const AnaOrderKey&) const = default;
};

// Object families: the order groups of the measuring objects.
inline constexpr int AnaFamilySpot = 1;
inline constexpr int AnaFamilyLine = 3;
inline constexpr int AnaFamilyArea = 8;
// Kind of the reference-temperature object.
inline constexpr int AnaKindReference = 23;

class AnaObject
{
public:
    AnaObject(const AnaObject&) = delete;
    AnaObject& operator=(const AnaObject&) = delete;
    virtual ~AnaObject();

    // The kind id of the kind table (1 spot, 2..6 profiles, 8..11 areas, 22 label, 23 reference, ...).
    int GetKind() const { return m_kind; }
    // The object's number within its order group; -1 until the collection gives it one.
    int GetIndex() const { return m_index; }
    virtual void SetIndex(int index) { m_index = index; }

    // {kind, 0} unless a class shares a numbering with others (profiles {3, 0}, areas {8, 0}).
    virtual AnaOrderKey GetOrderKey() const;
    // The object's rectangle in image coordinates, as stored (corners not necessarily ordered).
    virtual QRect GetImageRect() const { return QRect(); }
    // The object's own filter list (correction parameters, measurement filters); null when the
    // class has none.
    virtual AnaFilterList* GetFilters() { return nullptr; }

    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    // Called by the collection when the object leaves it.
    virtual void MarkRemoved() { m_removed = true; }
    bool IsRemoved() const { return m_removed; }

protected:
    AnaObject(int kind, int index) : m_kind(kind), m_index(index) {}

private:
    int m_kind;
    int m_index;
    bool m_hidden = false;
    bool m_removed = false;
};

// The order group of an object's kind (1 spot, 3 line or profile, 8 area, else the kind); 0 for null.
int GetAnaObjectFamily(const AnaObject* object);
// True for an object of the reference-temperature kind.
bool IsReferenceObject(const AnaObject* object);
// The object's rectangle with left/right and top/bottom put in order (inclusive corners).
QRect GetAnaObjectBoundingRect(const AnaObject& object);

// The bus messages about analysis objects carry the object (or null where their comments say so).
TESSARO_APP_MESSAGE_DATA(AppMsg::ObjectAdded, AnaObject);
TESSARO_APP_MESSAGE_DATA(AppMsg::ObjectChanged, AnaObject);
TESSARO_APP_MESSAGE_DATA(AppMsg::ObjectDragging, AnaObject);
TESSARO_APP_MESSAGE_DATA(AppMsg::CurrentObjectChanged, AnaObject);
TESSARO_APP_MESSAGE_DATA(AppMsg::ObjectRemoving, AnaObject);
TESSARO_APP_MESSAGE_DATA(AppMsg::ObjectRemoved, AnaObject);
TESSARO_APP_MESSAGE_DATA(AppMsg::ObjectsRenumbered, AnaObject);
TESSARO_APP_MESSAGE_DATA(AppMsg::LineMarkersChanged, AnaObject);
TESSARO_APP_MESSAGE_DATA(AppMsg::ObjectsLinked, AnaObject);
TESSARO_APP_MESSAGE_DATA(AppMsg::ConvertAutoSpots, AnaObject);
TESSARO_APP_MESSAGE_DATA(AppMsg::ActuatorStatusChanged, AnaObject);

} // namespace tessaro
