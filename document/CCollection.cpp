/*
 * Writes the analysis of a thermal image document as one keyed record and reads such a record
 * back. Reading has two phases: the key readers fill a ReadState with checked values, then Read
 * applies them to the document in a fixed order, since later parts build on earlier ones. The save
 * and load entry points share Write and Read and turn a CException into a false result with a last
 * error text. Messages sent around reading and during saving let the document's services take part
 * with settings of their own.
 */
#include "document/CCollection.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaObjectRecord.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "document/ImageRangeOI.h"
#include "document/PreviewWindowPosition.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoDocNotations.h"
#include "document/ThermoDocRangeOI.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "document/UndoManager.h"
#include "filters/AnaFilterList.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/IPersistentStatic.h"
#include "platform/dravune/StreamCopy.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/View.h"
#include "platform/norvaly/CNorvalyVisualLayerInfo.h"
#include "platform/norvaly/CReferenceTemperature.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/pellisk/CLegacyNotations.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessaro {

namespace {

// A stored connection between two objects named by kind and index.
struct QueuedConnection
{
    // The defaults stay where the record lacks a key. The two ends are looked up only after all
    // objects of the record have been inserted.
    int fromKind = 0;
    int fromIndex = -1;
    int toKind = 0;
    int toIndex = -1;
};

// The kind of a stored kind key; an unknown key fails the read.
int ReadKindKey(IIStream& in)
{
    const AnaObjectClassInfo* info = FindAnaObjectClass(in.ReadStr());
    // The check has to stand before the use of info: it ends the read for a kind without a class,
    // where the pointer is null.
    in.Check(info != nullptr, "connection names an unknown object kind");
    return info->GetKind();
}

QueuedConnection ReadConnection(IIStream& in)
{
    QueuedConnection connection;
    in.EnterBlock();
    CString key;
    // Keys may come in any order. A value that is not wanted must be skipped, or the stream would
    // not stand at the next key; the other block readers follow the same pattern.
    while (in.ReadKey(key)) {
        if (key == "from_type")
            connection.fromKind = ReadKindKey(in);
        else if (key == "from_index")
            connection.fromIndex = in.ReadInt();
        else if (key == "to_type")
            connection.toKind = ReadKindKey(in);
        else if (key == "to_index")
            connection.toIndex = in.ReadInt();
        else
            in.SkipValue();
    }
    return connection;
}

void WriteObjects(IOStream& out, const std::vector<AnaObject*>& objects)
{
    // An empty collection writes neither block. The objects go first, then a second pass writes
    // the links, each naming its two ends by kind and index, since a pointer means nothing in a
    // file.
    if (objects.empty())
        return;
    out.BeginBlock("objects");
    for (const AnaObject* object : objects)
        SaveAnaObject(*object, out);
    out.EndBlock();
    bool opened = false;
    for (const AnaObject* object : objects) {
        if (!object->TestAttribute(AnaObject::AttrPersistent))
            continue;
        // A link is written only if both ends are persistent, so that it does not name an object
        // that is not meant to be stored. If both objects list each other, the pair is written
        // twice, once from each side.
        for (const AnaObject* other : object->GetConnections()) {
            if (!other || !other->TestAttribute(AnaObject::AttrPersistent))
                continue;
            // The first link found opens the outer block, so objects without links leave no empty
            // "connections" block behind.
            if (!opened) {
                out.BeginBlock("connections");
                opened = true;
            }
            out.BeginBlock("connection");
            out.WriteStr("from_type", object->GetClassInfo().GetName());
            out.WriteInt("from_index", object->GetIndex());
            out.WriteStr("to_type", other->GetClassInfo().GetName());
            out.WriteInt("to_index", other->GetIndex());
            out.EndBlock();
        }
    }
    if (opened)
        out.EndBlock();
}

ThermoView* FindThermoView(ThermoDoc& document)
{
    // The first view of this type wins. The result is null for a document without one, and callers
    // have to test for that.
    for (View* view : document.GetViews())
        if (auto* thermoView = dynamic_cast<ThermoView*>(view))
            return thermoView;
    return nullptr;
}

void WriteVisualLayer(IOStream& out, const CNorvalyVisualLayerInfo& info)
{
    out.BeginBlock(CString(CCollection::VisualLayerKey));
    out.WriteInt("opacity", info.opacity);
    out.WriteDbl("msx_amount", info.msxAmount);
    out.WriteInt("alarm_range_type", info.alarmRangeType);
    out.WriteInt("alarm_color_mode", info.alarmColorMode);
    out.WriteDbl("lower_limit", info.lowerLimit);
    out.WriteDbl("upper_limit", info.upperLimit);
    out.WriteDbl("offset_x", info.offsetX);
    out.WriteDbl("offset_y", info.offsetY);
    out.WriteDbl("scale", info.scale);
    out.EndBlock();
}

double ReadFinite(IIStream& in)
{
    // NaN and the infinities pass ReadDbl as numbers but would spoil later comparisons and
    // arithmetic, so they fail the read here.
    const double value = in.ReadDbl();
    in.Check(std::isfinite(value), "a finite number");
    return value;
}

CNorvalyVisualLayerInfo ReadVisualLayer(IIStream& in)
{
    // Keys missing from the block leave the defaults of the structure, not the values of the
    // document's present layer.
    CNorvalyVisualLayerInfo info;
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == "opacity") {
            // Read as an int and checked before it is narrowed: 300 would otherwise become 44 in
            // the 8-bit field and look valid.
            const int opacity = in.ReadInt();
            in.Check(opacity >= 0 && opacity <= 255, "an opacity of 0 to 255");
            info.opacity = std::uint8_t(opacity);
        } else if (key == "msx_amount") {
            info.msxAmount = ReadFinite(in);
        } else if (key == "alarm_range_type") {
            info.alarmRangeType = in.ReadInt();
            in.Check(info.alarmRangeType >= NorvalyAlarmNone && info.alarmRangeType <= NorvalyAlarmInside,
                     "a known alarm range type");
        } else if (key == "alarm_color_mode") {
            info.alarmColorMode = in.ReadInt();
        } else if (key == "lower_limit") {
            info.lowerLimit = ReadFinite(in);
        } else if (key == "upper_limit") {
            info.upperLimit = ReadFinite(in);
        } else if (key == "offset_x") {
            info.offsetX = ReadFinite(in);
        } else if (key == "offset_y") {
            info.offsetY = ReadFinite(in);
        } else if (key == "scale") {
            info.scale = ReadFinite(in);
            // Zero is refused as well as negative values, so a layer cannot be scaled down to
            // nothing.
            in.Check(info.scale > 0.0, "a positive scale of the visual layer");
        } else {
            in.SkipValue();
        }
    }
    return info;
}

void WriteReferenceTemperature(IOStream& out, const CReferenceTemperature& value)
{
    // The enabled flag is not stored. Write calls this only for an enabled reference, so the
    // presence of the block carries the flag.
    out.BeginBlock(CString(CCollection::ReferenceTemperatureKey));
    out.WriteDbl("temperature", value.temperature);
    out.WriteInt("x", value.x);
    out.WriteInt("y", value.y);
    out.EndBlock();
}

CReferenceTemperature ReadReferenceTemperature(IIStream& in)
{
    CReferenceTemperature value;
    // A block in the record means an enabled reference, whatever keys it holds.
    value.enabled = true;
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == "temperature") {
            value.temperature = ReadFinite(in);
        } else if (key == "x" || key == "y") {
            const int coordinate = in.ReadInt();
            // Accepts 0 to 65535. The size of the present image is not consulted, so the position
            // may still lie outside it.
            in.Check(coordinate >= 0 && coordinate < 65536, "a reference position inside an image");
            (key == "x" ? value.x : value.y) = coordinate;
        } else {
            in.SkipValue();
        }
    }
    return value;
}

// The isotherms that show the range of interest belong to its own record.
bool IsRangeIsotherm(int index)
{
    return index == ImageRangeOI::LowIsotherm || index == ImageRangeOI::HighIsotherm;
}

void WritePalScale(IOStream& out, const PalScalePersistData& data)
{
    out.BeginBlock(CString(PalScale::GetTag()));
    out.WriteInt("range_type", data.rangeType);
    out.WriteDbl("custom_min", data.customMin);
    out.WriteDbl("custom_max", data.customMax);
    out.WriteStr("palette", data.definition.GetPaletteName());
    out.WriteInt("steps", data.definition.GetColorSteps());
    out.WriteBool("inverted", data.definition.IsInverted());
    // The block is written only if an isotherm remains once those of the range of interest are
    // left out; the loop below applies the same test to each entry.
    if (std::any_of(data.definition.Isotherms().begin(), data.definition.Isotherms().end(),
                    [](const auto& entry) { return !IsRangeIsotherm(entry.first); })) {
        out.BeginBlock("isotherms");
        for (const auto& [index, isotherm] : data.definition.Isotherms()) {
            if (IsRangeIsotherm(index))
                continue;
            out.BeginBlock("isotherm");
            out.WriteInt("index", index);
            out.WriteDbl("value", isotherm.value);
            out.EndBlock();
        }
        out.EndBlock();
    }
    out.EndBlock();
}

int CheckedRangeType(IIStream& in, int rangeType)
{
    // Both ends are included, so this relies on the known range types lying between RangePreset
    // and RangeCustom. The value is handed back so that the caller can check and assign in one
    // step.
    in.Check(rangeType >= PalScaleHost::RangePreset && rangeType <= PalScaleHost::RangeCustom,
             "a known range type of the palette scale");
    return rangeType;
}

PalScalePersistData ReadPalScale(IIStream& in, const PalScalePersistData& current)
{
    // Starts from the scale in use, so a key missing from the record keeps its present value. Only
    // the copy changes; the live scale is loaded later by Read.
    PalScalePersistData data = current;
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == "range_type") {
            data.rangeType = CheckedRangeType(in, in.ReadInt());
        } else if (key == "custom_min") {
            data.customMin = ReadFinite(in);
        } else if (key == "custom_max") {
            data.customMax = ReadFinite(in);
        } else if (key == "palette") {
            const CString name = in.ReadStr();
            in.Check(!name.IsEmpty() && name.GetLength() <= 64, "a palette name");
            data.definition.SetPaletteName(name);
        } else if (key == "steps") {
            const int steps = in.ReadInt();
            // One step is refused, as are negative counts and those above 254; 0 is accepted as a
            // value of its own.
            in.Check(steps == 0 || (steps >= 2 && steps <= 254), "0 or 2 to 254 colour steps");
            data.definition.SetColorSteps(steps);
        } else if (key == "inverted") {
            data.definition.SetInverted(in.ReadBool());
        } else if (key == "isotherms") {
            // The block replaces the ordinary isotherms as a whole, so the present ones are
            // removed before the first is read. Those of the range of interest stay, because this
            // record does not own them.
            for (int i = 0; i < NorvalyPaletteDefinition::IsothermCount; ++i)
                if (!IsRangeIsotherm(i))
                    data.definition.DeleteIsotherm(i);
            in.EnterBlock();
            CString isothermKey;
            while (in.ReadKey(isothermKey)) {
                if (isothermKey != "isotherm") {
                    in.SkipValue();
                    continue;
                }
                in.EnterBlock();
                // The fields are collected first and used after the inner loop, so "value" may
                // precede "index". An entry without an index keeps -1 and fails the check below.
                int index = -1;
                double value = 0.0;
                CString field;
                while (in.ReadKey(field)) {
                    if (field == "index")
                        index = in.ReadInt();
                    else if (field == "value")
                        value = ReadFinite(in);
                    else
                        in.SkipValue();
                }
                in.Check(index >= 0 && index < NorvalyPaletteDefinition::IsothermCount, "an isotherm index");
                // A range isotherm found in a record is dropped without an error, in line with
                // WritePalScale, which leaves them out.
                if (!IsRangeIsotherm(index))
                    data.definition.SetIsothermT(index, value);
            }
        } else {
            in.SkipValue();
        }
    }
    return data;
}

// The palette names of the older "temp_scale_params" record.
CString OlderPaletteName(const CString& name, const CString& current)
{
    static const std::pair<const char*, const char*> names[] = {
        {"rainbow", "Rainbow"},     {"rain", "Rain"},       {"fire", "Fire"},     {"iron", "Iron"},
        {"rcontrast", "RContrast"}, {"menthol", "Midgray"}, {"yellow", "Yellow"}, {"gray", "Gray"},
    };
    // The comparison is exact and the names are not always the same word: "menthol" gives
    // "Midgray". A name that is not in the table keeps the palette in use instead of failing the
    // read.
    for (const auto& [older, palette] : names)
        if (name == older)
            return CString(palette);
    return current;
}

// The older palette-scale record ("temp_scale_params", inside "temperature_scale"): limits in
// degrees Celsius, converted into the working unit.
PalScalePersistData ReadOlderScaleParams(IIStream& in, const PalScalePersistData& current)
{
    PalScalePersistData data = current;
    // The flags tell a limit that was read from one that is missing; the start values of the two
    // numbers are not used without them.
    bool haveMin = false;
    bool haveMax = false;
    double minimum = 0.0;
    double maximum = -1.0;
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == "range") {
            const CString range = in.ReadStr();
            // "sequence" and "auto" both become the automatic range, "custom" the custom one.
            // Every other word, known or not, falls back to the preset range.
            data.rangeType = (range == "sequence" || range == "auto") ? PalScaleHost::RangeAutomatic
                             : range == "custom"                      ? PalScaleHost::RangeCustom
                                                                      : PalScaleHost::RangePreset;
        } else if (key == "min_custom") {
            minimum = ReadFinite(in);
            haveMin = true;
        } else if (key == "max_custom") {
            maximum = ReadFinite(in);
            haveMax = true;
        } else if (key == "palette") {
            const CString name = in.ReadStr();
            data.definition.SetPaletteName(OlderPaletteName(name, data.definition.GetPaletteName()));
        } else {
            in.SkipValue();
        }
    }
    // Only limits that were read are converted. A missing one becomes 0.0 or -1.0 directly in the
    // working unit and does not keep the present limit, so with both missing the maximum lies
    // below the minimum.
    data.customMin = haveMin ? TempUnitConv::CelsiusToInternal(minimum) : 0.0;
    data.customMax = haveMax ? TempUnitConv::CelsiusToInternal(maximum) : -1.0;
    return data;
}

// What the "window_places" record of a collection holds: the image window's place and, in older
// files, the palette scale.
struct WindowPlaces
{
    // The flags say which member was filled; place and scale mean nothing without theirs.
    bool havePlace = false;
    WindowPlaceInfo place;
    bool haveScale = false;
    PalScalePersistData scale;
};

// Reads the "window_places" record among the records of a "voluntary_storage" block (checked in
// full before anything is applied); the stream is left at its end.
WindowPlaces ReadWindowPlaces(IIStream& in, const PalScalePersistData& currentScale, int dpi)
{
    WindowPlaces places;
    CString key;
    while (in.ReadKey(key)) {
        // Other records in the block belong to the document's services, which read them in a
        // second pass over the same data, so they are only stepped over here.
        if (key != "window_places") {
            in.SkipValue();
            continue;
        }
        in.EnterBlock();
        CString placeKey;
        while (in.ReadKey(placeKey)) {
            if (placeKey == "wmm_infrared") {
                in.EnterBlock();
                places.place.Load(in);
                // Scaled from the resolution known when the block is met, which is why "dpi" has
                // to come before "voluntary_storage" in the record, as Write arranges it.
                places.place.ScaleFromDpi(dpi);
                places.havePlace = true;
            } else if (placeKey == "temperature_scale") {
                in.EnterBlock();
                CString scaleKey;
                while (in.ReadKey(scaleKey)) {
                    if (scaleKey == "temp_scale_params") {
                        places.scale = ReadOlderScaleParams(in, currentScale);
                        places.haveScale = true;
                    } else {
                        in.SkipValue();
                    }
                }
            } else {
                in.SkipValue();
            }
        }
    }
    return places;
}

ThermoFrame* FindThermoFrame(ThermoDoc& document)
{
    // A view without a parent frame is passed over too, since dynamic_cast of a null pointer gives
    // null.
    for (View* view : document.GetViews())
        if (auto* frame = dynamic_cast<ThermoFrame*>(view->GetParentFrame()))
            return frame;
    return nullptr;
}

// What a collection record holds, read and checked aside; the document takes it over only when
// the whole record was read.
struct ReadState
{
    // The filter list is made for the document's own workspace because it is assigned to the
    // document's list later. The palette scale is saved once here, as the common starting point of
    // both scale readers.
    explicit ReadState(ThermoDoc& doc)
        : document(doc), filters(&doc.GetFilters().GetWorkspace()), owner(doc.GetExtension<AnaObjectOwner>()),
          currentScale(doc.GetSequencePalScaleFrontEnd().GetPalScale().Save())
    {}

    ThermoDoc& document;
    AnaFilterList filters;
    bool haveFilters = false;
    // The objects are created for the document's object owner (an extension of the document).
    AnaObjectOwner* owner;
    // Owned here until InsertObjects takes them over. If the read fails, they are destroyed with
    // this structure and the document has not seen them.
    std::vector<std::unique_ptr<AnaObject>> newObjects;
    std::vector<QueuedConnection> connections;
    int dpi = 96;
    std::unique_ptr<CLegacyNotations> notations;
    // The note text from the "image" block; empty means there is none to apply.
    CString olderNote;
    // The settings blocks of the document's services, kept as read and loaded at the end.
    std::unique_ptr<CStreamMemory> voluntary;
    ImageRangeOI range;
    bool haveRange = false;
    // The layer, reference and scale records, applied with the rest.
    std::optional<CNorvalyVisualLayerInfo> visualLayer;
    std::optional<CReferenceTemperature> reference;
    const PalScalePersistData currentScale;
    // The scale from the collection's own block. The one in `places` counts only when this is
    // empty.
    std::optional<PalScalePersistData> scale;
    WindowPlaces places;
};

// Reads the value of one key of the record (the stream has just read the key).
using KeyReader = void (*)(IIStream& in, ReadState& read);

void ReadVersionKey(IIStream& in, ReadState&)
{
    // Only the exact version is accepted. The exception leaves Read before anything has been
    // applied to the document.
    if (in.ReadInt() != CCollection::Version)
        throw CFormatException("The analysis collection has a version this program does not read.");
}

void ReadDpiKey(IIStream& in, ReadState& read)
{
    read.dpi = in.ReadInt();
    // Accepts 1 to 10000. The check comes first, so an invalid resolution is not left in the
    // stream's user data, where the readers of later blocks could pick it up.
    in.Check(read.dpi > 0 && read.dpi <= 10000, "the analysis collection states an invalid resolution");
    in.SetUserData("DPI", read.dpi);
}

void ReadImageKey(IIStream& in, ReadState& read)
{
    in.EnterBlock();
    CString imageKey;
    while (in.ReadKey(imageKey)) {
        // The filters are loaded against the thermogram now in the document. The "width" and
        // "height" that Write puts into this block are skipped as unknown keys.
        if (imageKey == "filters") {
            read.filters.Load(in, read.document.GetThermo());
            read.haveFilters = true;
        } else if (imageKey == "note") {
            read.olderNote = in.ReadStr();
        } else {
            in.SkipValue();
        }
    }
}

void ReadRangeKey(IIStream& in, ReadState& read)
{
    in.EnterBlock();
    CString rangeKey;
    while (in.ReadKey(rangeKey)) {
        // Only the first range counts; a second one is skipped, so it cannot be loaded on top of
        // the first.
        if (rangeKey == ImageRangeOI::FactoryName && !read.haveRange) {
            read.range.Load(in);
            read.haveRange = true;
        } else {
            in.SkipValue();
        }
    }
}

void ReadObjectsKey(IIStream& in, ReadState& read)
{
    in.EnterBlock();
    std::unique_ptr<AnaObject> object;
    // Moving the object out leaves the pointer empty for the next round. A second "objects" block
    // would add to the list, not replace it.
    while (LoadAnaObject(object, read.owner, in))
        read.newObjects.push_back(std::move(object));
}

void ReadVoluntaryKey(IIStream& in, ReadState& read)
{
    in.EnterBlock();
    // The block is copied to memory because it is read twice: now for the window places, and at
    // the end of Read for the settings blocks. Each pass needs the copy rewound to its start.
    read.voluntary = std::make_unique<CStreamMemory>();
    CopyStreamRecords(in, *read.voluntary);
    read.voluntary->Rewind();
    read.places = ReadWindowPlaces(*read.voluntary, read.currentScale, read.dpi);
    read.voluntary->Rewind();
}

void ReadVisualLayerKey(IIStream& in, ReadState& read)
{
    read.visualLayer = ReadVisualLayer(in);
}

void ReadReferenceKey(IIStream& in, ReadState& read)
{
    read.reference = ReadReferenceTemperature(in);
}

void ReadPalScaleKey(IIStream& in, ReadState& read)
{
    read.scale = ReadPalScale(in, read.currentScale);
}

void ReadConnectionsKey(IIStream& in, ReadState& read)
{
    // The links are only queued, because "connections" may stand before "objects" in a record and
    // the objects are not in the collection yet.
    in.EnterBlock();
    CString connectionKey;
    while (in.ReadKey(connectionKey)) {
        if (connectionKey == "connection")
            read.connections.push_back(ReadConnection(in));
        else
            in.SkipValue();
    }
}

void ReadNotationsKey(IIStream& in, ReadState& read)
{
    // The notations read replace the document's; the record's note text is theirs.
    auto notations = std::make_unique<CLegacyNotations>();
    // The local object is handed to `read` only when it is complete. ClearChanged follows the
    // reading so that freshly loaded notations do not count as edited.
    notations->ReadRecord(in);
    notations->ClearChanged();
    read.notations = std::move(notations);
}

KeyReader FindKeyReader(const CString& key)
{
    // The table is built once, on the first call. A null result is no error: Read skips the value
    // of an unknown key, so records with additional keys can still be read.
    static const std::pair<CString, KeyReader> readers[] = {
        {CString("version"), ReadVersionKey},
        {CString("dpi"), ReadDpiKey},
        {CString("image"), ReadImageKey},
        {CString(CCollection::NotationsKey), ReadNotationsKey},
        {CString("range_oi"), ReadRangeKey},
        {CString("objects"), ReadObjectsKey},
        {CString("voluntary_storage"), ReadVoluntaryKey},
        {CString(CCollection::VisualLayerKey), ReadVisualLayerKey},
        {CString(CCollection::ReferenceTemperatureKey), ReadReferenceKey},
        {CString(PalScale::GetTag()), ReadPalScaleKey},
        {CString("connections"), ReadConnectionsKey},
    };
    for (const auto& [name, reader] : readers)
        if (key == name)
            return reader;
    return nullptr;
}

} // namespace

CCollection::CCollection(ThermoDoc& document) : m_document(document) {}

void CCollection::Write(IOStream& out)
{
    // The root key comes before the block. ReadRecord expects exactly this key first, while Read
    // starts at the block itself.
    out.WriteKey(RootKey);
    out.BeginBlock();
    // Version and resolution lead the record: a wrong version ends the read early, and the
    // resolution is known before the blocks that depend on it.
    out.WriteInt("version", Version);
    out.WriteInt("dpi", m_dpi);
    out.BeginBlock("image");
    const CThermo* thermo = m_document.GetThermo();
    // A document without an image writes 0 by 0.
    out.WriteInt("width", thermo ? thermo->GetWidth() : 0);
    out.WriteInt("height", thermo ? thermo->GetHeight() : 0);
    out.WriteKey("filters");
    m_document.GetFilters().Save(out);
    out.EndBlock();
    WriteNotations(out);
    // The range of interest is stored only when it restricts something.
    if (const auto range = ThermoDocRangeOI::Of(m_document); range && !range->IsUnrestricted()) {
        out.BeginBlock(CString("range_oi"));
        range->Save(out);
        out.EndBlock();
    }
    WriteObjects(out, m_document.GetAnalysisObjects().GetObjects());
    out.BeginBlock("voluntary_storage");
    // The window place is left out when the document has no such frame or the frame reports no
    // place.
    if (const ThermoFrame* frame = FindThermoFrame(m_document)) {
        WindowPlaceInfo place;
        if (frame->GetPlace(place)) {
            out.BeginBlock("window_places");
            out.BeginBlock("wmm_infrared");
            place.Save(out);
            out.EndBlock();
            out.EndBlock();
        }
    }
    // The output is published only while the message is being sent. The "voluntary_storage" block
    // is still open then, so what the services write lands inside it; EndBlock must not move ahead
    // of Send.
    m_currentOutput = &out;
    Send(AppMsg::CollectionSaving, 0, nullptr);
    m_currentOutput = nullptr;
    out.EndBlock();
    // The layer and the reference are written only if the document has them, whereas the palette
    // scale is written every time.
    if (CNorvalyVisualLayerInfo info; m_document.GetVisualLayerInfo(info))
        WriteVisualLayer(out, info);
    if (m_document.GetReferenceTemperature().IsEnabled())
        WriteReferenceTemperature(out, m_document.GetReferenceTemperature());
    WritePalScale(out, m_document.GetSequencePalScaleFrontEnd().GetPalScale().Save());
    out.EndBlock();
}

bool CCollection::SaveStream(IOStream& out)
{
    try {
        Write(out);
        return true;
    } catch (const CException& error) {
        // An exception thrown while the message was being sent skips the reset in Write; without
        // this line the pointer to the caller's stream would remain.
        m_currentOutput = nullptr;
        SetLastError(CString(error.what()));
        return false;
    }
}

bool CCollection::SaveFile(const CString& path, bool remember)
{
    try {
        COStreamText out(path.toQString());
        Write(out);
        // Closing belongs inside the try and before the path is stored: if it throws, the save
        // reports failure and the remembered path stays as it was.
        out.Close();
        if (remember)
            m_path = path;
        return true;
    } catch (const CException& error) {
        m_currentOutput = nullptr;
        SetLastError(CString(error.what()));
        return false;
    }
}

void CCollection::Read(IIStream& in)
{
    // The whole record is read and checked into temporaries first; the document changes only
    // after the last key was read without error, so a broken collection leaves it as it was.
    m_loading = true;
    // A default for readers that run before the "dpi" key, or for a record without one; it equals
    // the default in ReadState.
    in.SetUserData("DPI", 96);
    // Every begin is answered by one CollectionReadEnd, with 0 after success and 1 after a
    // failure, so services can accept or drop what they have kept aside.
    Send(AppMsg::CollectionReadBegin, 0, nullptr);
    try {
        ReadState read(m_document);
        in.EnterBlock();
        CString key;
        while (in.ReadKey(key)) {
            if (const KeyReader reader = FindKeyReader(key))
                reader(in, read);
            else
                in.SkipValue();
        }
        // The settings blocks of the document's services are read last, with the resolution of
        // the whole record. Their readers keep what they read aside until CollectionReadEnd says
        // whether the collection took effect.
        std::vector<PersistentPtr<>> previewPlaces;
        if (read.voluntary) {
            // The copy in memory is a stream of its own and does not carry the user data set on
            // `in`, so it is given the resolution here, now the final one.
            read.voluntary->SetUserData("DPI", read.dpi);
            previewPlaces = ReadVoluntaryStorage(*read.voluntary);
        }
        // Everything has been read: the record takes effect.
        m_document.GetUndoManager().Clear();
        // From here on the document changes. Whatever can be refused in the record should be
        // checked above this point.
        m_dpi = read.dpi;
        if (read.notations)
            m_document.SetLegacyNotations(std::move(read.notations), true);
        // Set after the notations, so if a record holds both, the note from the "image" block is
        // the text that remains.
        if (!read.olderNote.IsEmpty())
            m_document.SetNoteText(read.olderNote);
        for (const PersistentPtr<>& place : previewPlaces)
            if (const auto* position = dynamic_cast<const PreviewWindowPosition*>(place.get()))
                position->Apply();
        if (read.visualLayer)
            m_document.SetVisualLayerInfo(*read.visualLayer, false);
        if (read.reference)
            m_document.SetReferenceTemperature(*read.reference);
        // The older scale is only a fallback: a record with both uses the newer block.
        if (read.places.haveScale && !read.scale)
            read.scale = read.places.scale;
        if (read.places.havePlace)
            if (ThermoFrame* frame = FindThermoFrame(m_document))
                frame->ApplyPlace(read.places.place);
        // Without a "filters" key the document's list stays. An empty list in the record does
        // replace it, which is why the flag is tested and not the count.
        if (read.haveFilters)
            m_document.GetFilters() = read.filters;
        // Write leaves out a range that restricts nothing, so a record without one means
        // unrestricted and the present limits are reset.
        if (const auto own = ThermoDocRangeOI::Of(m_document); own && read.haveRange)
            own->Assign(read.range);
        else if (own)
            own->Reset();
        // After the range of interest, which keeps its limits as isotherms of the same scale.
        if (read.scale) {
            PalScale& live = m_document.GetSequencePalScaleFrontEnd().GetPalScale();
            // read.scale began as a copy made before the range was assigned and may hold the old
            // limits. If the low limit was 20 and the record set it to 30, loading the copy as it
            // is would bring back 20; the loop therefore takes 30 from the live scale, or deletes
            // the isotherm where the live scale has none.
            for (int index : {ImageRangeOI::LowIsotherm, ImageRangeOI::HighIsotherm}) {
                NorvalyPaletteDefinition::Isotherm isotherm;
                if (live.GetPaletteDefinition().GetIsotherm(index, isotherm))
                    read.scale->definition.SetIsothermT(index, isotherm.value);
                else
                    read.scale->definition.DeleteIsotherm(index);
            }
            live.Load(*read.scale, this);
        }
        InsertObjects(std::move(read.newObjects));
        AnalysisObjects& collection = m_document.GetAnalysisObjects();
        // Needs the objects in the collection, so it follows InsertObjects. A link whose end is
        // not found, or which Connect refuses, is dropped without failing the load; a link that
        // was made is announced once for each end.
        for (const QueuedConnection& connection : read.connections) {
            AnaObject* from = collection.FindObject(connection.fromIndex, connection.fromKind);
            AnaObject* to = collection.FindObject(connection.toIndex, connection.toKind);
            if (from && to && from->Connect(to, true)) {
                m_document.Send<AppMsg::ObjectsLinked>(0, from);
                m_document.Send<AppMsg::ObjectsLinked>(1, to);
            }
        }
        // Cleared before the message, so subscribers that react to the end of reading no longer
        // find the collection loading.
        m_loading = false;
        Send(AppMsg::CollectionReadEnd, 0, nullptr);
        m_document.UpdateObject(ObjectsUpdateArea(), nullptr);
    } catch (...) {
        // Catches everything, not only CException, so that the flag and the closing message are
        // not missed. The exception then travels on to Load, which makes the error text.
        m_loading = false;
        Send(AppMsg::CollectionReadEnd, 1, nullptr);
        throw;
    }
}

std::vector<PersistentPtr<>> CCollection::ReadVoluntaryStorage(IIStream& in)
{
    // Only what the block is meant for is read here: the settings blocks of the document's own
    // services (their factories load into the document's objects) and the places of the preview
    // picture windows; every other key - a window or any other object a hostile file names - is
    // skipped unread. `in` holds the records of the block at its top level.
    const std::type_index settings(typeid(IPersistentStatic));
    const std::type_index previewPlaces(typeid(PreviewWindowPosition));
    std::vector<PersistentPtr<>> places;
    CString key;
    while (in.ReadKey(key)) {
        IPersistentFactory* factory = IPersistentFactory::Find(key);
        // The family is tested before anything is created; an unknown key and a factory of another
        // family are treated alike.
        if (!factory || (factory->GetFamily() != settings && factory->GetFamily() != previewPlaces)) {
            in.SkipValue();
            continue;
        }
        PersistentPtr<> loaded =
            IPersistentFactory::Create(in, key, {settings, previewPlaces}, PersistentContext(&m_document));
        // Settings blocks need no further handling, as they were loaded into the document's own
        // objects. The preview places are returned so that Read can apply them once nothing can
        // fail in the reading any more.
        if (loaded && factory->GetFamily() == previewPlaces)
            places.push_back(std::move(loaded));
    }
    return places;
}

void CCollection::InsertObjects(std::vector<std::unique_ptr<AnaObject>> objects)
{
    AnalysisObjects& collection = m_document.GetAnalysisObjects();
    ThermoView* view = FindThermoView(m_document);
    ObjectsUpdateArea area;
    // The area and the refresh need the old objects, so both come before the removal, which would
    // leave the view's list with nothing to point to.
    CollectObjectsUpdateArea(area, collection.GetObjects());
    if (view)
        view->RefreshObjects(collection.GetObjects(), false);
    collection.RemoveIf([](const AnaObject*) { return true; });
    // The plain pointers are taken before the owners are moved into the collection; afterwards
    // `objects` can no longer supply them.
    std::vector<AnaObject*> added;
    for (const auto& object : objects)
        added.push_back(object.get());
    collection.AddRange(std::move(objects));
    m_document.UpdateObjects(area, added);
    if (view)
        view->RefreshObjects(added, false);
    // The number tells subscribers whether more objects follow: three objects are announced with
    // 1, 1 and 0. An empty list sends no message.
    for (std::size_t i = 0; i < added.size(); ++i)
        m_document.Send<AppMsg::ObjectAdded>(i + 1 < added.size() ? 1 : 0, added[i]);
}

bool CCollection::Load(const std::function<void()>& read)
{
    // A failed read leaves everything as it was, the undo records and the path included.
    try {
        // The callback does all the work that can fail. Only a CException becomes a false result;
        // other exceptions pass through to the caller.
        read();
    } catch (const CException& error) {
        SetLastError(CString(error.what()));
        return false;
    }
    // Read has already cleared the records before applying; this also drops any that were added
    // while the collection took effect.
    m_document.GetUndoManager().Clear();
    return true;
}

void CCollection::ReadRecord(IIStream& in, const char* notACollection)
{
    CString key;
    // If there is no key at all, the comparison is not reached. The throw comes before Read, so no
    // begin message is sent for data of another kind.
    if (!in.ReadKey(key) || key != RootKey)
        throw CFormatException(notACollection);
    Read(in);
}

bool CCollection::LoadFile(const CString& path)
{
    return Load([&] {
        CIStreamText in(path.toQString());
        ReadRecord(in, "The file holds no analysis collection.");
        // Reached only when the whole collection was read, so a failed load keeps the former path.
        m_path = path;
    });
}

bool CCollection::LoadData(const QByteArray& record)
{
    return Load([&] {
        CIStreamText in;
        // The path is not touched here: data from memory have no file to save back to.
        in.OpenFromData(record);
        ReadRecord(in, "The data hold no analysis collection.");
    });
}

bool CCollection::LoadStream(IIStream& in)
{
    // Starts at the block, without ReadRecord. The caller must already have read the root key that
    // SaveStream writes.
    return Load([&] { Read(in); });
}

void CCollection::Reset()
{
    m_document.GetUndoManager().Clear();
    m_path.Empty();
    m_dpi = 96;
    Send(AppMsg::CollectionApplyBegin, 0, nullptr);
    AnalysisObjects& objects = m_document.GetAnalysisObjects();
    // An empty collection recomputes nothing: no object goes, and (below) no filter.
    if (!objects.GetObjects().empty()) {
        // The area is gathered while the objects still exist; the update after the removal then
        // covers the places they occupied.
        ObjectsUpdateArea area;
        CollectObjectsUpdateArea(area, objects.GetObjects());
        objects.RemoveIf([](const AnaObject*) { return true; });
        m_document.UpdateObjects(area, {});
    }
    // Without filters there is no correction to take back: nothing to recompute.
    AnaFilterList& filters = m_document.GetFilters();
    // The correction is told after the list has been emptied, so it recomputes without filters.
    if (filters.GetCount() > 0) {
        filters.RemoveAll();
        ThermoDocCorrection(m_document).OnChanged(ObjectsUpdateArea());
    }
    // The image's notations go too, note text included.
    m_document.SetLegacyNotations(nullptr, true);
    // Sent last, when objects, filters and notations are gone, so subscribers find the emptied
    // document.
    Send(AppMsg::CollectionApplyEnd, 0, nullptr);
}

void CCollection::WriteNotations(IOStream& out)
{
    // Either the extension or its notations may be absent. Both cases, and empty notations, write
    // no block.
    const auto* extension = m_document.GetExtension<ThermoDocNotations>();
    const CLegacyNotations* notations = extension ? extension->Peek() : nullptr;
    if (!notations || notations->IsEmpty())
        return;
    notations->WriteRecord(out, NotationsKey);
}

} // namespace tessaro
