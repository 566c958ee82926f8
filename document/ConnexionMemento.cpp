/*
 * Captures a document's analysis as byte records inside the constructor: the collection is
 * serialised first, and a failed write becomes an exception, so no half-filled memento comes into
 * being.
 */
#include "document/ConnexionMemento.h"

#include "document/CCollection.h"
#include "document/PreviewPictureWindow.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"

namespace tessaro {

ConnexionMemento::ConnexionMemento(ThermoDoc& document)
{
    COStreamText out;
    if (!document.GetCollection().SaveStream(out))
        throw CCustomException(document.GetCollection().GetLastError());
    m_record = QByteArray(out.GetString().GetString());
    // Without an open window the preview path and the preview record both stay empty.
    if (PreviewPictureWindow* window = FindPreviewPictureWindow(1)) {
        m_previewPath = window->GetShownPath();
        m_previewRecord = WriteVisualPreviewRecord();
    }
}

} // namespace tessaro
