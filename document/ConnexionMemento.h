#pragma once
// The pending analysis changes of one frame in the individual-frames workflow: the document's
// collection record and the open visual preview window's picture and record, kept in memory in data slot 1 of
// the frame from the moment the frame is left with changes until they are saved or the frame is released.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <QByteArray>

namespace tessaro {

class ThermoDoc;

class ConnexionMemento : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The frame data slot that holds a frame's memento.
    static constexpr int DataSlot = 1;

    // Takes the document's collection record (CCollection::SaveStream). Throws CException when it
    // cannot be written.
    explicit ConnexionMemento(ThermoDoc& document);

    // The collection record as written, in the text encoding of the keyed-value stream.
    const QByteArray& GetCollectionRecord() const { return m_record; }
    const CString& GetPreviewPath() const { return m_previewPath; }
    // The visual preview window's record ("preview_picture"), empty when none was open.
    const QByteArray& GetPreviewRecord() const { return m_previewRecord; }

private:
    CString m_previewPath;
    QByteArray m_record;
    QByteArray m_previewRecord;
};

} // namespace tessaro
