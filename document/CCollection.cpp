#include "document/CCollection.h"

#include "platform/dravune/IPersistentStatic.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaObjectRecord.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "document/ImageRangeOI.h"
#include "document/PreviewWindowPosition.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"
#include "document/UndoManager.h"
#include "filters/AnaFilterList.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/IPersistentStatic.h"
#include "platform/dravune/StreamCopy.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"

#include <memory>
#include <vector>

namespace tessaro {

namespace {

// A stored connection between two objects named by kind and index.
struct QueuedConnection
{
    int fromKind = 0;
    int fromIndex = -1;
    int toKind = 0;
    int toIndex = -1;
};

// The kind of a stored kind key; an unknown key fails the read.
int ReadKindKey(IIStream& in)
{
    const AnaObjectClassInfo* info = FindAnaObjectClass(in.ReadStr());
    in.Check(info != nullptr, "connection names an unknown object kind");
    return info->GetKind();
}

QueuedConnection ReadConnection(IIStream& in)
{
    QueuedConnection connection;
    in.EnterBlock();
    CString key;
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
        for (const AnaObject* other : object->GetConnections()) {
            if (!other || !other->TestAttribute(AnaObject::AttrPersistent))
                continue;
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
    for (View* view : document.GetViews())
        if (auto* thermoView = dynamic_cast<ThermoView*>(view))
            return thermoView;
    return nullptr;
}

} // namespace

CCollection::CCollection(ThermoDoc& document) : m_document(document) {}

void CCollection::Write(IOStream& out)
{
    out.WriteKey(RootKey);
    out.BeginBlock();
    out.WriteInt("version", Version);
    out.WriteInt("dpi", m_dpi);
    out.BeginBlock("image");
    const CThermo* thermo = m_document.GetThermo();
    out.WriteInt("width", thermo ? thermo->GetWidth() : 0);
    out.WriteInt("height", thermo ? thermo->GetHeight() : 0);
    out.WriteKey("filters");
    m_document.GetFilters().Save(out);
    out.EndBlock();
    WriteNotations(out);
    // The range of interest is stored only when it restricts something.
    if (const auto& range = m_document.GetImageRangeOI(); !range->IsUnrestricted()) {
        out.BeginBlock(CString("range_oi"));
        range->Save(out);
        out.EndBlock();
    }
    WriteObjects(out, m_document.GetAnalysisObjects().GetObjects());
    out.BeginBlock("voluntary_storage");
    m_currentOutput = &out;
    Send(AppMsg::CollectionSaving, 0, nullptr);
    m_currentOutput = nullptr;
    out.EndBlock();
    out.EndBlock();
}

bool CCollection::SaveStream(IOStream& out)
{
    try {
        Write(out);
        return true;
    } catch (const CException& error) {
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
    in.SetUserData("DPI", 96);
    Send(AppMsg::CollectionReadBegin, 0, nullptr);
    try {
        AnaFilterList filters(&m_document.GetFilters().GetWorkspace());
        bool haveFilters = false;
        // The objects are created for the document's object owner (an extension of the document).
        AnaObjectOwner* owner = m_document.GetExtension<AnaObjectOwner>();
        std::vector<std::unique_ptr<AnaObject>> newObjects;
        std::vector<QueuedConnection> connections;
        int dpi = 96;
        bool haveNotations = false;
        CString notationsNote;
        CString olderNote;
        // The settings blocks of the document's services, kept as read and loaded at the end.
        std::unique_ptr<CStreamMemory> voluntary;
        // Read aside and taken over only when the whole collection was read.
        ImageRangeOI range;
        bool haveRange = false;
        in.EnterBlock();
        CString key;
        while (in.ReadKey(key)) {
            if (key == "version") {
                if (in.ReadInt() != Version)
                    throw CFormatException(
                        "The analysis collection has a version this program does not read.");
            } else if (key == "dpi") {
                dpi = in.ReadInt();
                in.Check(dpi > 0 && dpi <= 10000, "the analysis collection states an invalid resolution");
                in.SetUserData("DPI", dpi);
            } else if (key == "image") {
                in.EnterBlock();
                CString imageKey;
                while (in.ReadKey(imageKey)) {
                    if (imageKey == "filters") {
                        filters.Load(in, m_document.GetThermo());
                        haveFilters = true;
                    } else if (imageKey == "note") {
                        olderNote = in.ReadStr();
                    } else {
                        in.SkipValue();
                    }
                }
            } else if (key == NotationsKey) {
                notationsNote = ReadNotations(in);
                haveNotations = true;
            } else if (key == "range_oi") {
                in.EnterBlock();
                CString rangeKey;
                while (in.ReadKey(rangeKey)) {
                    if (rangeKey == ImageRangeOI::FactoryName && !haveRange) {
                        range.Load(in);
                        haveRange = true;
                    } else {
                        in.SkipValue();
                    }
                }
            } else if (key == "objects") {
                in.EnterBlock();
                std::unique_ptr<AnaObject> object;
                while (LoadAnaObject(object, owner, in))
                    newObjects.push_back(std::move(object));
            } else if (key == "voluntary_storage") {
                in.EnterBlock();
                voluntary = std::make_unique<CStreamMemory>();
                CopyStreamRecords(in, *voluntary);
                voluntary->Rewind();
            } else if (key == "connections") {
                in.EnterBlock();
                CString connectionKey;
                while (in.ReadKey(connectionKey)) {
                    if (connectionKey == "connection")
                        connections.push_back(ReadConnection(in));
                    else
                        in.SkipValue();
                }
            } else {
                in.SkipValue();
            }
        }
        // Everything has been read: the record takes effect.
        m_dpi = dpi;
        if (haveNotations)
            m_document.SetNoteText(notationsNote);
        if (!olderNote.IsEmpty())
            m_document.SetNoteText(olderNote);
        if (voluntary) {
            voluntary->SetUserData("DPI", dpi);
            ReadVoluntaryStorage(*voluntary);
        }
        if (haveFilters)
            m_document.GetFilters() = filters;
        if (haveRange)
            m_document.GetImageRangeOI()->Assign(range);
        else
            m_document.GetImageRangeOI()->Reset();
        InsertObjects(std::move(newObjects));
        AnalysisObjects& collection = m_document.GetAnalysisObjects();
        for (const QueuedConnection& connection : connections) {
            AnaObject* from = collection.FindObject(connection.fromIndex, connection.fromKind);
            AnaObject* to = collection.FindObject(connection.toIndex, connection.toKind);
            if (from && to && from->Connect(to, true)) {
                m_document.Send<AppMsg::ObjectsLinked>(0, from);
                m_document.Send<AppMsg::ObjectsLinked>(1, to);
            }
        }
        m_loading = false;
        Send(AppMsg::CollectionReadEnd, 0, nullptr);
        m_document.UpdateObject(ObjectsUpdateArea(), nullptr);
    } catch (...) {
        m_loading = false;
        Send(AppMsg::CollectionReadEnd, 1, nullptr);
        throw;
    }
}

void CCollection::ReadVoluntaryStorage(IIStream& in)
{
    // Only what the block is meant for is read here: the settings blocks of the document's own
    // services (their factories load into the document's objects) and the places of the preview
    // picture windows; every other key - a window or any other object a hostile file names - is
    // skipped unread. `in` holds the records of the block at its top level.
    const std::type_index settings(typeid(IPersistentStatic));
    const std::type_index previewPlaces(typeid(PreviewWindowPosition));
    CString key;
    while (in.ReadKey(key)) {
        IPersistentFactory* factory = IPersistentFactory::Find(key);
        if (!factory || (factory->GetFamily() != settings && factory->GetFamily() != previewPlaces)) {
            in.SkipValue();
            continue;
        }
        IPersistentFactory::Create(in, key, {settings, previewPlaces}, PersistentContext(&m_document));
    }
}

void CCollection::InsertObjects(std::vector<std::unique_ptr<AnaObject>> objects)
{
    AnalysisObjects& collection = m_document.GetAnalysisObjects();
    ThermoView* view = FindThermoView(m_document);
    ObjectsUpdateArea area;
    CollectObjectsUpdateArea(area, collection.GetObjects());
    if (view)
        view->RefreshObjects(collection.GetObjects(), false);
    collection.RemoveIf([](const AnaObject*) { return true; });
    std::vector<AnaObject*> added;
    for (const auto& object : objects)
        added.push_back(object.get());
    collection.AddRange(std::move(objects));
    m_document.UpdateObjects(area, added);
    if (view)
        view->RefreshObjects(added, false);
    for (std::size_t i = 0; i < added.size(); ++i)
        m_document.Send<AppMsg::ObjectAdded>(i + 1 < added.size() ? 1 : 0, added[i]);
}

bool CCollection::LoadFile(const CString& path)
{
    m_document.GetUndoManager().Clear();
    m_path.Empty();
    bool ok = false;
    try {
        CIStreamText in(path.toQString());
        CString key;
        if (!in.ReadKey(key) || key != RootKey)
            throw CFormatException("The file holds no analysis collection.");
        Read(in);
        m_path = path;
        ok = true;
    } catch (const CException& error) {
        SetLastError(CString(error.what()));
    }
    m_document.GetUndoManager().Clear();
    return ok;
}

bool CCollection::LoadData(const QByteArray& record)
{
    m_document.GetUndoManager().Clear();
    bool ok = false;
    try {
        CIStreamText in;
        in.OpenFromData(record);
        CString key;
        if (!in.ReadKey(key) || key != RootKey)
            throw CFormatException("The data hold no analysis collection.");
        Read(in);
        ok = true;
    } catch (const CException& error) {
        SetLastError(CString(error.what()));
    }
    m_document.GetUndoManager().Clear();
    return ok;
}

bool CCollection::LoadStream(IIStream& in)
{
    m_document.GetUndoManager().Clear();
    try {
        Read(in);
        m_document.GetUndoManager().Clear();
        return true;
    } catch (const CException& error) {
        SetLastError(CString(error.what()));
        m_document.GetUndoManager().Clear();
        return false;
    }
}

void CCollection::Reset()
{
    m_document.GetUndoManager().Clear();
    m_path.Empty();
    m_dpi = 96;
    Send(AppMsg::CollectionApplyBegin, 0, nullptr);
    AnalysisObjects& objects = m_document.GetAnalysisObjects();
    ObjectsUpdateArea area;
    CollectObjectsUpdateArea(area, objects.GetObjects());
    objects.RemoveIf([](const AnaObject*) { return true; });
    m_document.UpdateObjects(area, {});
    m_document.GetFilters().RemoveAll();
    m_document.UpdateObject(ObjectsUpdateArea(), nullptr);
    m_document.Send(AppMsg::ObjectChanged, ObjectChangeAspect::FiltersOrCorrection, nullptr);
    // The image's notations go too, note text included.
    m_document.SetNoteText(CString());
    Send(AppMsg::CollectionApplyEnd, 0, nullptr);
}

void CCollection::WriteNotations(IOStream& out)
{
    const CString& note = m_document.GetNoteText();
    if (note.IsEmpty())
        return;
    out.BeginBlock(NotationsKey);
    out.WriteStr("note", note);
    out.EndBlock();
}

CString CCollection::ReadNotations(IIStream& in)
{
    // The notations read replace the document's; a record without a note leaves none.
    CString note;
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == "note")
            note = in.ReadStr();
        else
            in.SkipValue();
    }
    return note;
}

} // namespace tessaro
