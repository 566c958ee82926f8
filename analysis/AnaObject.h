#pragma once
// AnaObject: the base of every analysis object a user places on a thermogram: spots, lines and
// profiles, areas, rulers, measure lines, drawings, labels and the reference temperature. It
// carries what they share (kind, index, image rectangle, attribute flags, own filter list,
// connections to other objects, named attachments, the actuator status and the value ids) and the
// virtual operations through which the document, the view, the tools, the list views, the
// collection file and the probes use an object without knowing its class. The classes keep or
// replace the defaults given here.
//
// An object never talks to its document: it reaches the image, the filters, the view and the
// coordinate conversions through its AnaObjectOwner (null for an object outside any owner, which
// then converts coordinates as identities and draws at 96 dpi).
//
// Coordinates are image pixels unless called view coordinates (the owner's view at its zoom).
// The collection (AnalysisObjects) owns the objects and numbers them within their order groups.
// User-interface thread only.
#include "analysis/AnaObjectValue.h"
#include "app/AppMessageTypes.h"
#include "filters/AnaFilterObject.h"
#include "platform/dravune/DpiSource.h"
#include "platform/dravune/IPersistentFactory.h"
#include "platform/framework/CString.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace tessaro {

class AnaFilterList;
class AnaObjectClassInfo;
class AnaObjectOwner;
class AnaObjectView;
class CCorrectParameterSet;
class CThermo;
class IIStream;
class IOStream;
struct AppMessage;

// The numbering group of an object: objects that share a key are numbered base, base + 1, ...
struct AnaOrderKey
{
    int group = 0;
    int base = 0;
    bool operator==(const AnaOrderKey&) const = default;
};

// Object families (the order groups of the kind table) and kinds used by name.
inline constexpr int AnaFamilySpot = 1;
inline constexpr int AnaFamilyLine = 3;
inline constexpr int AnaFamilyArea = 8;
inline constexpr int AnaFamilyRuler = 12;
inline constexpr int AnaFamilyMeasure = 15;
inline constexpr int AnaFamilyDrawing = 17;
inline constexpr int AnaKindLabel = 22;
inline constexpr int AnaKindReference = 23;
// First index of the automatic hot spots and of the automatic cold spots.
inline constexpr int AnaHotSpotIndexBase = 0x3FFFFFFF;
inline constexpr int AnaColdSpotIndexBase = 0x5FFFFFFE;

// The base of the attachments an object carries ("labeled_object", "group_id"): the persistence
// family that object records accept.
class AnaObjectAttachment : public IPersistent
{
public:
    using PersistentFamily = AnaObjectAttachment;
};

// What an object's outline offers as the point nearest to another (where a label's arrow ends).
struct AnaNearestPoint
{
    QPointF point;             // image coordinates
    bool pixelCenters = false; // the object's points stand for pixel centres
};

// The alarm-actuator status an object shows (devices update it).
struct AnaActuatorStatus
{
    std::uint32_t attached = 0;
    std::uint32_t active = 0;
    QRgb activeColor = 0;
    QRgb activeTextColor = 0;
    CString actuatorName;
    CString stateText;
    bool operator==(const AnaActuatorStatus&) const = default;
};

class AnaObject : public AnaFilterObject
{
public:
    // Flag bits (attribute n tests bit n unless TestAttribute says otherwise).
    enum : std::uint32_t
    {
        FlagHidden = 0x2,
        FlagForceHidden = 0x4,
        FlagPersistent = 0x8,
        FlagCopyable = 0x10,
        FlagDragRecompute = 0x20,
        FlagValidated = 0x40,
        FlagRemoved = 0x80,
        FlagHasValues = 0x100,
        FlagMonitored = 0x800,
        DefaultFlags = FlagPersistent | FlagCopyable,
    };
    // Attribute numbers of TestAttribute.
    enum Attribute : int
    {
        AttrDegenerate = 0,
        AttrHidden = 1,
        AttrPersistent = 3,
        AttrCopyable = 4,
        AttrDragRecompute = 5,
        AttrValidated = 6,
        AttrRemoved = 7,
        AttrMovable = 9,
        AttrNudgeable = 10,
        AttrObjectColor = 11,
    };
    // Handle colours of the drawing: the current object, every member of a selected group, others.
    static constexpr QRgb HandleColorCurrent = 0x000000;
    static constexpr QRgb HandleColorGroup = 0x7F7F7F;
    static constexpr QRgb HandleColorSelected = 0xFFFFFF;
    // A point read from a record lies within this distance of the origin on both axes: far beyond
    // any image, yet small enough that widths, sums and view conversions of points never overflow.
    static constexpr int MaxStoredCoordinate = 1 << 20;
    static constexpr bool IsStoredPointInBounds(const QPoint& p)
    {
        return p.x() >= -MaxStoredCoordinate && p.x() <= MaxStoredCoordinate &&
               p.y() >= -MaxStoredCoordinate && p.y() <= MaxStoredCoordinate;
    }

    AnaObject(const AnaObject&) = delete;
    AnaObject& operator=(const AnaObject&) = delete;
    // Deletes the filter list and the attachments.
    virtual ~AnaObject();

    // ---- Virtual operations ---------------------------------------------------------------------
    // A copy for another owner through the object record; null when the object is not persistent
    // or the record does not read back.
    virtual std::unique_ptr<AnaObject> Clone(AnaObjectOwner* owner) const;
    virtual void SetIndex(int index) { m_index = index; }
    // Objects made of parts (a cross profile) answer their parts; the base is one part, itself.
    virtual int GetPartCount() const { return 1; }
    virtual AnaObject* GetPart(int n) { return n == 0 ? this : nullptr; }
    // True when the view point lies in the object's normalised view extent; `distance` is the
    // smallest distance to its edges.
    virtual bool HitTest(const QPoint& viewPoint, int& distance) const;
    // The first handle 1..GetHandleCount whose rectangle, inflated by 1, holds the view point;
    // 0 when none or not enabled.
    virtual int HitTestHandle(const QPoint& viewPoint, bool enabled) const;
    // Moves the rect to `startRect` offset by the image-space difference of the view points;
    // refused (false, nothing changed) when the result lies outside the image.
    virtual bool MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to);
    virtual void BeginHandleDrag(int handle);
    // Moves a handle by the drag (view coordinates); the base refuses.
    virtual bool MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                            const QPoint& current);
    // Draws the object: text colour and contour pen of the graphic repository, hollow brush, the
    // object's font; Paint, then (unless withoutLabel) PaintLabel. The painter maps view coordinates.
    virtual void Draw(QPainter& painter, int paintOption, bool withoutLabel) const;
    // Draws every visible handle filled with `color`, outlined in the repository's outline colour.
    virtual void DrawHandles(QPainter& painter, const QColor& color) const;
    // Marks the object brought up to date (flag 0x40, kept); flag 0x100 tells whether it has values.
    virtual void Invalidate();
    // Called by the collection when the object leaves it.
    virtual void MarkRemoved() { m_flags |= FlagRemoved; }
    void UpdateGeometry(const QRect& imageRect) override;
    void UpdateMask(CThermo& image) override;
    void Calculate(CThermo& image) override;
    // Connects or disconnects another object; the base takes no connections.
    virtual bool Connect(AnaObject* other, bool connect);
    virtual const std::vector<AnaObject*>& GetConnections() const { return m_connections; }
    // True when a value is present and shown in labels.
    virtual bool HasLabelValues() const;
    virtual void GetNearestPoint(const QPointF& imagePoint, AnaNearestPoint& out) const;
    // Moves the label rectangle (size kept) to the object's default label place.
    virtual void PlaceLabel(QRect& labelRect) const;
    virtual int GetHandleCount() const { return 0; }
    virtual bool IsHandleVisible(int) const { return true; }
    // View position of handle n (1-based).
    virtual QPoint GetHandlePosition(int n) const;
    virtual Qt::CursorShape GetHandleCursor(int n) const;
    // The handle's square of half size 2 x dpi / 96 around its position (view coordinates).
    virtual QRect GetHandleRect(int n) const;
    virtual void GetMinMaxAvg(double& minimum, double& maximum, double& average) const;
    void CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const override;
    bool TestAttribute(int attribute) const override;
    virtual void SetHidden(bool hidden);
    virtual void SetMonitored(bool monitored);
    // The object's rectangle in image pixels as stored (right and bottom one past the last pixel
    // in the stored form; QRect's right() is the last pixel).
    QRect GetRect() const override { return m_rect; }
    // The view extent measured with the object's font (GetBoundingRect).
    virtual QRect GetViewExtent() const;
    // "%d" of index + 1; with the mark asked and own filters, an apostrophe before it.
    virtual CString GetLabelText(bool withFilterMark) const;
    virtual bool IsLabelText(const char* text) const;
    // View point: the rect's centre, or the integer mean of the handle positions.
    virtual QPoint GetAnchorPoint() const;
    virtual AnaOrderKey GetOrderKey() const;
    virtual void GetValueIds(std::vector<CString>& ids) const;
    virtual bool GetValue(const CString& id, AnaObjectValue& value) const;
    virtual bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const;
    virtual void GetDefaultCommand(int& command) const;
    virtual void RunCommand(int command);
    virtual void OnAppMessage(const AppMessage& message);
    // True for a class that reacts to bus messages (one that overrides OnAppMessage): owners hand
    // bus messages to these objects only, so a message costs nothing per object that ignores it.
    virtual bool ReceivesAppMessages() const { return false; }
    // The object's block (SaveBody inside it); the stream's result.
    virtual bool Save(IOStream& out) const;
    // Reads the pending block: filters and attachments dropped, BeforeLoad, every key to LoadKey
    // (unknown keys skipped), AfterLoad. Format errors propagate as CFormatException.
    virtual void Load(IIStream& in);
    virtual void SaveBody(IOStream& out) const;
    // The base keys; false for a key the object does not take (the reader skips its value).
    virtual bool LoadKey(IIStream& in, const CString& key);
    virtual void BeforeLoad(IIStream& in);
    virtual void AfterLoad(IIStream& in);
    // The rectangle the label text is drawn in (view coordinates); empty in the base.
    virtual QRect GetLabelBoxRect() const;
    // The size of the text (or of the label text with filter mark when empty) followed by "X".
    virtual QSize GetLabelTextSize(const CString& text) const;
    // True when the normalised rect and the image rectangle do not meet.
    virtual bool IsOutside(const QRect& imageRect) const;
    // The GUI font at the owner's resolution.
    virtual QFont GetFont() const;
    // The view rect of the object, united with its handle rects inflated by 4 and its label box:
    // the area to invalidate.
    virtual QRect GetBoundingRect() const;
    virtual void Paint(QPainter& painter, int paintOption, bool withoutLabel) const;
    // Draws the label text outlined into the label box.
    virtual void PaintLabel(QPainter& painter) const;

    // ---- Non-virtual operations -----------------------------------------------------------------
    int GetKind() const { return m_kind; }
    int GetIndex() const { return m_index; }
    std::uint32_t GetFlags() const { return m_flags; }
    bool IsHidden() const { return TestAttribute(AttrHidden); }
    bool IsRemoved() const { return (m_flags & FlagRemoved) != 0; }
    const AnaObjectClassInfo& GetClassInfo() const { return *m_classInfo; }
    AnaObjectOwner* GetOwner() const { return m_owner; }
    CThermo* GetThermo() const;
    // The object's own filter list (never null for a constructed object).
    AnaFilterList* GetFilters() override { return m_filters.get(); }
    const AnaFilterList* GetFilters() const { return m_filters.get(); }
    bool HasFilters() const;
    int GetAnaObjectFamily() const override;
    // The parameter set of the object's emissivity filter, or of the image's; null without either.
    const CCorrectParameterSet* GetCorrectParameterSet() const;
    // The emissivity and ambient temperature in effect for the object.
    void GetEmissivityAndAmbient(double& emissivity, double& ambient) const;
    // Rebuilds and answers the value ids.
    const std::vector<CString>& GetValueIdList();
    // (0, 0, width, height) of the image in view units.
    QRect GetImageViewRect() const;
    // Attachments by factory name; SetAttachment takes ownership and deletes the one it replaces.
    void SetAttachment(PersistentPtr<AnaObjectAttachment> attachment);
    AnaObjectAttachment* FindAttachment(const CString& name) const;
    void ClearAttachments() { m_attachments.clear(); }
    // Adds (sorted by kind, then index; no duplicates, no null) or removes a connection; a null
    // object with add false clears them all.
    bool SetConnected(AnaObject* object, bool add);
    // Stores the status and announces it (AppMsg::ActuatorStatusChanged) when it differs.
    void SetActuatorStatus(const AnaActuatorStatus& status);
    const AnaActuatorStatus& GetActuatorStatus() const { return m_actuatorStatus; }
    void SetRect(const QRect& rect) { m_rect = rect; }
    // A new label (AnaLabelObj) for this object, linked to it through the owner, when the object
    // has values to show in labels; null otherwise. The caller adds it to the collection.
    std::unique_ptr<AnaObject> CreateLabel();
    // CreateLabel when the default label appearance asks new objects for a label; null otherwise.
    std::unique_ptr<AnaObject> GetAutoLabel();

protected:
    // An object of the record's class for the owner (may be null).
    AnaObject(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    // An object of the kind with a rect; the class record is looked up by kind.
    AnaObject(AnaObjectOwner* owner, int index, int kind, const QRect& rect);

    // Conversions through the owner (identities without one).
    QPoint ImageToView(const QPoint& point) const;
    QPoint ViewToImage(const QPoint& point) const;
    QRect ImageToViewRect(const QRect& rect) const;
    QPoint ImageToViewPixel(const QPoint& point) const;
    QPoint ViewToImagePixel(const QPoint& point) const;
    DpiSource GetDpi() const;
    // The owner's zoom over its standard zoom (1 without owner).
    double GetZoomRatio() const;

    std::uint32_t m_flags = DefaultFlags;

private:
    const AnaObjectClassInfo* m_classInfo;
    AnaObjectOwner* m_owner; // not owned
    int m_kind;
    int m_index;
    QRect m_rect;
    std::unique_ptr<AnaFilterList> m_filters;
    std::vector<AnaObject*> m_connections; // not owned; sorted by (kind, index)
    std::vector<CString> m_valueIds;
    std::map<CString, PersistentPtr<AnaObjectAttachment>> m_attachments; // by factory name
    AnaActuatorStatus m_actuatorStatus;
};

// ---- Kind families and predicates (false or 0 for null) -----------------------------------------
int GetAnaObjectFamily(int kind);
int GetAnaObjectFamily(const AnaObject* object);
bool IsSpotObject(const AnaObject* object);
bool IsLineObject(const AnaObject* object);
bool IsAreaObject(const AnaObject* object);
bool IsMeasurementObject(const AnaObject* object);
bool IsDrawingObject(const AnaObject* object);
bool IsLabelObject(const AnaObject* object);
bool IsReferenceObject(const AnaObject* object);
// The object's rectangle with left/right and top/bottom put in order (inclusive corners).
QRect GetAnaObjectBoundingRect(const AnaObject& object);

// ---- Object helpers -------------------------------------------------------------------------------
// The first object with that index and kind, or null.
AnaObject* FindAnaObject(const std::vector<AnaObject*>& objects, int index, int kind);
// The last object of the vector hit at the view point, with its emissivity and ambient.
bool FindAnaObjectAtPoint(const QPoint& viewPoint, const std::vector<AnaObject*>& objects, double* emissivity,
                          double* ambient);
// "kind_key.index" and back ({0, 0} without a full stop).
CString MakeAnaObjectId(int kind, int index);
void ParseAnaObjectId(const CString& id, int& kind, int& index);
// The owner's measurement objects (spots, lines, areas); whether there are any.
bool CollectMeasurementObjects(AnaObjectOwner* owner, std::vector<AnaObject*>& out);
// Attribute 11 of the object; without one, whether automation mode is active.
bool UsesObjectColor(const AnaObject* object);
// A pair of objects whose connection was dropped.
struct AnaObjectPair
{
    AnaObject* first = nullptr;
    AnaObject* second = nullptr;
};
// Clears the object's connections and removes it from the connections of every object of the
// vector (each one's Connect with disconnect). The pairs that were connected, for the unlink
// announcements.
std::vector<AnaObjectPair> DisconnectAnaObject(AnaObject* object, const std::vector<AnaObject*>& objects);

// Sends bus message `number` with the object as data on `sender` naming `named` (null: the
// sender), when the number is one of the messages that carry an analysis object; false otherwise.
class AppMessageSender;
bool SendAnaObjectMessage(AppMessageSender& sender, int number, int param, AnaObject* object,
                          AppMessageSender* named);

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
TESSARO_APP_MESSAGE_DATA(AppMsg::ObjectsUnlinked, AnaObject);
TESSARO_APP_MESSAGE_DATA(AppMsg::ConvertAutoSpots, AnaObject);
TESSARO_APP_MESSAGE_DATA(AppMsg::ActuatorStatusChanged, AnaObject);

} // namespace tessaro
