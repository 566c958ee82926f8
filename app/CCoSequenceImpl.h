#pragma once
// CCoSequenceImpl: the image sequence of the running program as other programs see it over the
// D-Bus session bus (interface org.calvetro.ISequence at CPeModule::SequencePath): open a sequence
// file or a list of images, close the document, count and step through its frames. The document
// is reached through the registered AutomationDocumentService, the opening road through the
// current ImageOpening.
//
// The paths a client gives must be absolute (the program's working folder means nothing to it)
// and name an existing file; otherwise the call fails with AutomationErrors::BadPath and nothing
// is opened. Storages of embedded documents do not exist on this platform: the storage calls are
// not offered, and SupportFrameStorage answers false.
//
// Owned by the CCoApplicationImpl. User-interface thread only.
#include "app/AutomationObject.h"

#include <QStringList>

namespace tessaro {

class CCoApplicationImpl;

class CCoSequenceImpl : public AutomationObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.calvetro.ISequence")

public:
    explicit CCoSequenceImpl(CCoApplicationImpl& application);

public Q_SLOTS:
    // Leaves the sequence file to be opened from the event loop (replacing a path still waiting).
    void OpenSequence(const QString& sequencePath);
    // Leaves the images to be opened from the event loop as one list (replacing a list still
    // waiting). Each element is split at line feeds: the first line is the image path, up to three
    // further lines are kept with it. An empty list fails.
    void OpenFrames(const QStringList& frameArray);
    // Closes the document without prompts; its changes are dropped. Nothing without a document.
    void Clear();
    // The number of frames; 0 without a document.
    int Length();
    // The index of the shown frame, -1 when the picture is no frame of the sequence.
    int ActiveFrame();
    void LoadFrameByIndex(int index);
    // Selects the frame of that file, else adds the image to the document, else (no document)
    // opens it as the document's only image.
    void LoadFrameByPath(const QString& path);
    // Always false.
    bool SupportFrameStorage();

private:
    // Fails with BadPath unless `path` is absolute and names an existing regular file.
    bool CheckReadablePath(const QString& path);

    CCoApplicationImpl& m_application;
};

} // namespace tessaro
