#pragma once
// CCoSequenceImpl: the image sequence of the running program as other programs see it over the
// D-Bus session bus (interface org.calvetro.ISequence at CPeModule::SequencePath): open a sequence
// file or a list of images, close the document, count and step through its frames. The document
// is reached through the registered AutomationDocumentService, the opening road through the
// current ImageOpening.
//
// A call answers when its work is done: an open that fails answers AutomationErrors::LoadFailed
// with the reason, and the program shows no message box for it (the event log keeps the message).
// One open runs at a time: a call that arrives while the "Buffering" box of another runs the event
// loop is refused.
//
// The paths a client gives must be absolute (the program's working folder means nothing to it)
// and name an existing file; otherwise the call fails with AutomationErrors::BadPath and nothing
// is opened. Storages of embedded documents do not exist on this platform: the storage calls are
// not offered, and SupportFrameStorage answers false.
//
// Owned by the CCoApplicationImpl. User-interface thread only.
#include "app/AutomationObject.h"
#include "platform/framework/CString.h"

#include <QStringList>

namespace tessaro {

class CCoApplicationImpl;
class ImageOpening;

class CCoSequenceImpl : public AutomationObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.calvetro.ISequence")

public:
    explicit CCoSequenceImpl(CCoApplicationImpl& application);

public Q_SLOTS:
    // Opens the sequence file as the document (nothing when it is open already).
    void OpenSequence(const QString& sequencePath);
    // Opens the images as one list. Each element is split at line feeds: the first line is the
    // image path, up to three further lines are kept with it. An empty list fails; images that
    // cannot be read are left out (named in the event log), and when none can, the call fails.
    void OpenFrames(const QStringList& frameArray);
    // Closes the document without prompts; its changes are dropped. Nothing without a document.
    void Clear();
    // The number of frames; 0 without a document.
    int Length();
    // The index of the shown frame, -1 when the picture is no frame of the sequence.
    int ActiveFrame();
    // Shows the frame. A frame that cannot be read fails the call (LoadFailed); the sequence keeps
    // all its frames and the frame shown before stays.
    void LoadFrameByIndex(int index);
    // Selects the frame of that file, else adds the image to the document, else (no document)
    // opens it as the document's only image.
    void LoadFrameByPath(const QString& path);
    // Always false.
    bool SupportFrameStorage();

private:
    // Fails with BadPath unless `path` is absolute and names an existing regular file.
    bool CheckReadablePath(const QString& path);
    // The opening road for a request, or null after failing the call (NotAvailable) when images
    // cannot be opened now or another open is still running.
    ImageOpening* OpeningForRequest();
    // Fails the call with LoadFailed: the road's reason, else that `what` was not opened.
    void FailOpen(const QString& what, const CString& reason);

    bool m_openRunning = false; // an open request is being served
};

} // namespace tessaro
