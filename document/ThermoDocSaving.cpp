// Saving of the thermal image document: the analysed-image file and the image files of the image
// library, each keeping the document's analysis collection with it.
#include "app/SystemLog.h"
#include "document/CCollection.h"
#include "document/DocCorrectParameterScope.h"
#include "document/ImageConnexions.h"
#include "document/PreviewPictureWindow.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/WinApp.h"
#include "platform/norvaly/CImageStreamInfo.h"
#include "platform/norvaly/CImageStreamWriter.h"
#include "platform/norvaly/CNorvaly.h"

#include <QBuffer>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QWidget>

namespace tessaro {

namespace {

// Shows a wait cursor for the scope's lifetime unless messages are silenced.
class SaveWaitCursor
{
public:
    SaveWaitCursor()
        : m_shown(!PESilent(0, 0) && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~SaveWaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    SaveWaitCursor(const SaveWaitCursor&) = delete;
    SaveWaitCursor& operator=(const SaveWaitCursor&) = delete;

private:
    bool m_shown;
};

// A save error goes to the event log, and to a message box unless messages are silenced.
void ReportSaveError(const CString& text)
{
    SystemLog::Instance().Error(text, CDateTime::GetUTCSystemTime());
    if (!PESilent(0, 0))
        PEMessageBox(text, PE_MB_OK | PE_MB_ICONERROR);
}

QByteArray CollectionRecord(ThermoDoc& document)
{
    COStreamText out;
    if (!document.GetCollection().SaveStream(out))
        throw CCustomException(document.GetCollection().GetLastError());
    return QByteArray(out.GetString().GetString());
}

void WriteAtomically(const CString& path, const QByteArray& bytes)
{
    QSaveFile file(path.toQString());
    if (!file.open(QIODevice::WriteOnly))
        throw CFileException(path, CString(file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw CFileException(path, CString(file.errorString()));
}

} // namespace

QByteArray ThermoDoc::WriteDocumentStream()
{
    CThermo* thermo = GetThermo();
    if (!thermo || IsPlaceholderImage())
        throw CCustomException("There is no image to save.");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CImageStreamWriter writer(buffer);
    writer.WriteBlock(CImageStreamInfo::OriginalPathKey, GetImageSourceName().toQString().toUtf8());
    writer.WriteBlock(CImageStreamInfo::OriginalFileNameKey, thermo->GetFileName().toQString().toUtf8());
    writer.WriteNorvalyImage(*thermo);
    // One record per visual preview window, before the collection, which comes last.
    for (PreviewPictureWindow* window : FindPreviewPictureWindows(1)) {
        COStreamText out;
        window->Save(out);
        writer.WriteBlock(ImageConnexions::PreviewKey, QByteArray(out.GetString().GetString()));
    }
    writer.WriteBlock(ImageConnexions::CollectionKey, CollectionRecord(*this));
    return bytes;
}

bool ThermoDoc::OnSaveDocument(const CString& path)
{
    CThermo* thermo = GetThermo();
    if (!thermo || IsPlaceholderImage()) {
        // Nothing real is shown: writing an empty file and reporting success would lose nothing
        // visible but mislead the user.
        ReportSaveError(CString("There is no image to save."));
        return false;
    }
    SaveWaitCursor wait;
    const QString suffix = QFileInfo(path.toQString()).suffix();
    try {
        if (suffix.compare(CImageStreamInfo::GetImageStreamFileExt().toQString(), Qt::CaseInsensitive) == 0) {
            WriteAtomically(path, WriteDocumentStream());
        } else {
            const QByteArray record = CollectionRecord(*this);
            CString error;
            bool saved = false;
            {
                DocCorrectParameterScope scope(*thermo, *this);
                saved = CNorvaly::Save(*thermo, path, nullptr, error);
            }
            if (!saved)
                throw CCustomException(error);
            // The image keeps its analysis: inside our own image file, beside a TIFF.
            if (!ImageConnexions::WriteFileCollection(path, record, error))
                throw CCustomException(error);
            if (!ImageConnexions::WriteFilePreview(path, WriteVisualPreviewRecord(), error))
                throw CCustomException(error);
        }
    } catch (const CException& error) {
        ReportSaveError(error.GetErrorMessage());
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool ThermoDoc::SaveAs(const CString& path, bool notifyWorkflow)
{
    if (!OnSaveDocument(path))
        return false;
    if (notifyWorkflow)
        if (ImageWorkflow* workflow = GetWorkflow())
            workflow->OnSavedAs(*this, path);
    if (WinApp* app = WinApp::Current())
        app->AddToRecentFileList(path);
    return true;
}

} // namespace tessaro
