#include "document/CCollection.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "document/ThermoDoc.h"
#include "document/UndoManager.h"
#include "filters/AnaFilterList.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"

namespace tessaro {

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
    m_loading = true;
    Send(AppMsg::CollectionReadBegin, 0, nullptr);
    try {
        AnaFilterList filters(&m_document.GetFilters().GetWorkspace());
        bool haveFilters = false;
        int dpi = 96;
        in.EnterBlock();
        CString key;
        while (in.ReadKey(key)) {
            if (key == "version") {
                if (in.ReadInt() != Version)
                    throw CFormatException(
                        "The analysis collection has a version this program does not read.");
            } else if (key == "dpi") {
                dpi = in.ReadInt();
            } else if (key == "image") {
                in.EnterBlock();
                CString imageKey;
                CString olderNote;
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
                if (!olderNote.IsEmpty())
                    m_document.SetNoteText(olderNote);
            } else if (key == NotationsKey) {
                ReadNotations(in);
            } else {
                in.SkipValue();
            }
        }
        m_dpi = dpi > 0 ? dpi : 96;
        if (haveFilters)
            m_document.GetFilters() = filters;
        m_loading = false;
        Send(AppMsg::CollectionReadEnd, 0, nullptr);
        m_document.UpdateObject(ObjectsUpdateArea(), nullptr);
    } catch (...) {
        m_loading = false;
        Send(AppMsg::CollectionReadEnd, 1, nullptr);
        throw;
    }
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

void CCollection::ReadNotations(IIStream& in)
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
    m_document.SetNoteText(note);
}

} // namespace tessaro
