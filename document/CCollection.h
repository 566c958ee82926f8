#pragma once
// The analysis collection of a thermal image document: its layout (objects and their
// connections, image filters, image size and resolution, the image's notations with their note
// text) as the record "ostrine_collection", read from and written to collection files and
// streams, and the reset that empties the layout before another content takes its place. It
// sends the bus messages AppMsg::CollectionSaving, CollectionReadBegin/End and
// CollectionApplyBegin/End (reset begins/ends) in its own name. Errors of the last operation are kept as text
// (GetLastError). User-interface thread only.
#include "app/AppMessageSender.h"
#include "platform/dravune/IPersistentFactory.h"
#include "platform/framework/CString.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

namespace tessaro {

class AnaObject;
class IIStream;
class IOStream;
class ThermoDoc;

class CCollection : public AppMessageSender
{
public:
    static constexpr const char* RootKey = "ostrine_collection";
    static constexpr int Version = 4;
    // The record of the image's notations, written only when they hold a note text or entries: a
    // block with the string "note" and, with entries, the string "tree" (the notation tree in the
    // text format of platform/pellisk). Older files keep the note as the string "note" of the
    // "image" block, or have a record without "tree".
    static constexpr const char* NotationsKey = "Annotations";
    // The records of the visual layer's alignment and of the reference temperature.
    static constexpr const char* VisualLayerKey = "visual_layer_info";
    static constexpr const char* ReferenceTemperatureKey = "reference_temperature";

    explicit CCollection(ThermoDoc& document);

    // Writes the record to a text stream file (through a temporary file); with `remember` the
    // path is kept. False with the last error set when it cannot be written.
    bool SaveFile(const CString& path, bool remember);
    // Writes the record (root key and block) into the stream. False with the last error set.
    bool SaveStream(IOStream& out);
    // Reads the record from a text stream file (root key checked); on success the undo records
    // are cleared and the path is kept. False with the last error set; a failed read changes
    // nothing at all: layout, settings of the document's services, windows, path and undo records
    // stay as they were.
    bool LoadFile(const CString& path);
    // Reads a whole record held in memory in the text encoding (the bytes of a collection file,
    // root key checked), as LoadFile does.
    bool LoadData(const QByteArray& record);
    // Reads the block that is the pending value (the caller read the root key), as LoadFile does.
    bool LoadStream(IIStream& in);
    // Empties the document's layout: undo records, path, objects, image filters, notations
    // (CollectionApplyBegin, ObjectChanged, CollectionApplyEnd).
    void Reset();

    bool IsLoading() const { return m_loading; }
    const CString& GetPath() const { return m_path; }
    int GetDpi() const { return m_dpi; }
    // The current output during a write (handlers of AppMsg::CollectionSaving add records to it), else null.
    IOStream* GetCurrentOutput() const { return m_currentOutput; }

    const CString& GetLastError() const { return m_lastError; }
    void SetLastError(const CString& text) { m_lastError = text; }
    void ResetLastError() { m_lastError.Empty(); }

private:
    void Write(IOStream& out);
    // Reads and checks the whole record first, then applies it; throws CException before anything
    // changed. Listeners of CollectionReadEnd (param 1: failed) take or drop what they read.
    void Read(IIStream& in);
    // Reads the root key (else throws a format error with the text) and the record.
    void ReadRecord(IIStream& in, const char* notACollection);
    // Runs a read; on success the undo records are cleared. False with the last error set.
    bool Load(const std::function<void()>& read);
    void WriteNotations(IOStream& out);
    // Replaces the document's objects by those read (AppMsg::ObjectAdded for each, 1 while more
    // follow, 0 for the last).
    void InsertObjects(std::vector<std::unique_ptr<AnaObject>> objects);
    // The records of a "voluntary_storage" block: settings blocks of the document's services,
    // which keep what they read until CollectionReadEnd, and the places of the preview windows,
    // returned to be applied with the rest of the record.
    std::vector<PersistentPtr<>> ReadVoluntaryStorage(IIStream& in);

    ThermoDoc& m_document;
    CString m_path;
    int m_dpi = 96;
    bool m_loading = false;
    IOStream* m_currentOutput = nullptr;
    CString m_lastError;
};

} // namespace tessaro
