/*
 * Loads the analysis collection of a sequence into the document and writes it back when there are
 * changes to keep. Loading looks for a collection file first and falls back to the record stored
 * with the first frame; saving goes to a file and never into a frame. The document's modified flag
 * is the state the two share: loading clears it, a successful save clears it, and a refused or
 * failed save leaves it set. Load errors go to the system log only, while save errors are also
 * shown when the user is being asked.
 */
#include "document/SequenceWorkflow.h"

#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/CCollection.h"
#include "document/ImageConnexions.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocFileOps.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/Exceptions.h"

#include <QFileInfo>

namespace tessaro {

// A true result means that a path could be formed, not that a file is there. Only the first form
// is checked on disk, so a caller that wants to read must test the path itself, as OnContentLoaded
// does.
bool SequenceWorkflow::GetCollectionPath(const ThermoDoc& document, CString& path)
{
    const CString name = document.GetImageSequence().GetName();
    if (name.IsEmpty())
        return false;
    const QFileInfo info(name.toQString());
    const QString beside = info.absolutePath() + "/" + info.fileName() + ".cltsq";
    if (QFileInfo(beside).isFile()) {
        path = CString(beside);
        return true;
    }
    // completeBaseName drops only the last extension: "/data/run.a.irs" gives "/data/run.a.cltsq".
    path = CString(info.absolutePath() + "/" + info.completeBaseName() + ".cltsq");
    return true;
}

void SequenceWorkflow::OnContentLoaded(ThermoDoc& document)
{
    CString path;
    // The first frame's record is a fallback for a missing file only. When the file exists but
    // fails to load, the error is logged and the frame is not consulted.
    if (GetCollectionPath(document, path) && QFileInfo(path.toQString()).isFile()) {
        if (!document.GetCollection().LoadFile(path))
            SystemLog::Instance().Error(document.GetCollection().GetLastError(),
                                        CDateTime::GetUTCSystemTime());
    } else if (CPreloadImage* first = document.GetImageSequence().GetImage(0)) {
        // The collection stored with the first frame, when it has one.
        try {
            QByteArray record;
            // A frame without a stored collection is a normal case: ReadCollection returns false,
            // LoadData is not called and nothing is logged.
            if (ImageConnexions::ReadCollection(*first, record) && !document.GetCollection().LoadData(record))
                SystemLog::Instance().Error(document.GetCollection().GetLastError(),
                                            CDateTime::GetUTCSystemTime());
        } catch (const CException& error) {
            SystemLog::Instance().Error(CString(error.what()), CDateTime::GetUTCSystemTime());
        }
    }
    // Reached after logged load errors too, so a sequence that has just been opened does not count
    // as changed by the user.
    document.SetModifiedFlag(false);
}

// The document's flag is the whole answer here, since this workflow parks no changes in the
// frames.
bool SequenceWorkflow::IsModified(ThermoDoc& document)
{
    return document.IsModified();
}

// True means the caller may go on, which includes "nothing to save" and the answer No; false means
// cancel or a failed save. With `ask` false no question or error box is shown.
bool SequenceWorkflow::SaveModified(ThermoDoc& document, int, bool ask)
{
    if (!IsModified(document) || !document.GetImageSequence().GetImage(0))
        return true;
    const CString name = document.GetImageSequence().GetName();
    if (ask) {
        CString question;
        if (!name.IsEmpty())
            question.Format(
                TranslateText("S0223", "Do you want to save your changes to analysis collection of '%s'?"),
                QFileInfo(name.toQString()).fileName().toUtf8().constData());
        else
            question = TranslateText("TA001793", "Do you want to save analysis collection changes?");
        const int answer = PEMessageBox(question, PE_MB_YESNOCANCEL | PE_MB_ICONQUESTION);
        if (answer == PE_IDCANCEL)
            return false;
        // The changes are not written, and the modified flag stays set.
        if (answer == PE_IDNO)
            return true;
    }
    CString path;
    if (!GetCollectionPath(document, path)) {
        // Frames without a sequence file: the collection file chosen earlier, else the user
        // names one now.
        path = document.GetCollection().GetPath();
        if (path.IsEmpty()) {
            // Choosing a file needs the user, so without `ask` this can only be logged and
            // reported as a failure.
            if (!ask) {
                SystemLog::Instance().Error("The analysis collection has no file to be saved to.",
                                            CDateTime::GetUTCSystemTime());
                return false;
            }
            if (!ThermoDocFileOps(document).SaveCollectionAs())
                return false;
            // SaveCollectionAs has done the writing, so the SaveFile call below is skipped and
            // only the flag is left to clear.
            document.SetModifiedFlag(false);
            return true;
        }
    }
    if (!document.GetCollection().SaveFile(path, true)) {
        const CString error = document.GetCollection().GetLastError();
        SystemLog::Instance().Error(error, CDateTime::GetUTCSystemTime());
        if (ask)
            PEMessageBox(error, PE_MB_OK | PE_MB_ICONERROR);
        return false;
    }
    document.SetModifiedFlag(false);
    return true;
}

} // namespace tessaro
