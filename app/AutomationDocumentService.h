#pragma once
// AutomationDocumentService: what the automation objects (CCoSequenceImpl, CCoFrameWorkImpl) need
// of the thermal image document, which lives in a layer above the application shell: its frames,
// its analysis collection and closing it. The document layer registers one implementation at
// start-up (Register); without one, every call answers as if no document were open.
//
// User-interface thread only. The service is not owned: it unregisters itself before it goes.
#include "platform/framework/CString.h"
#include "platform/norvaly/CPreloadImage.h"

namespace tessaro {

class AutomationDocumentService
{
public:
    AutomationDocumentService() = default;
    AutomationDocumentService(const AutomationDocumentService&) = delete;
    AutomationDocumentService& operator=(const AutomationDocumentService&) = delete;
    virtual ~AutomationDocumentService();

    // Whether a current document exists.
    virtual bool HasDocument() const = 0;
    // The number of frames of the document's sequence; 0 without a document.
    virtual int GetFrameCount() const = 0;
    // The index of the frame the document shows; -1 when its picture is no frame of the sequence
    // or there is no document.
    virtual int GetActiveFrame() const = 0;
    // Selects frame `index` (inside 0 .. count - 1) with a full update; false when the document
    // refuses (no document, a selection already running, a picture that cannot be loaded).
    virtual bool SelectFrame(int index) = 0;
    // The index of the frame whose source file is `path` (absolute, compared exactly); -1 when none.
    virtual int FindFrameByPath(const CString& path) const = 0;
    // Adds an image to the current document without asking the user; false when it cannot join.
    virtual bool AddImage(const CPreloadImagePtr& image) = 0;
    // The path or name of the current image; empty without a document.
    virtual CString GetImageSourceName() const = 0;
    // Writes the document's analysis collection to `path` and remembers the path; false with the
    // reason in `error`.
    virtual bool SaveCollection(const CString& path, CString& error) = 0;
    // Reads a collection file into the document; false with the reason in `error` (the layout
    // then stays as it was).
    virtual bool LoadCollection(const CString& path, CString& error) = 0;
    // Empties the document's analysis layout (objects and image filters).
    virtual void ResetCollection() = 0;
    // Closes the document without any save prompt; its changes are dropped.
    virtual void CloseWithoutPrompts() = 0;

    // Makes `service` the registered one (null: none).
    static void Register(AutomationDocumentService* service);
    // Clears the registration only when `service` is the registered one.
    static void Unregister(const AutomationDocumentService* service);
    // The registered service, or null.
    static AutomationDocumentService* Get();
    // The registered service while it has a document, else null.
    static AutomationDocumentService* GetWithDocument();
    // The reason given to a client whose call needs a document when none is open.
    static QString NoDocumentText();
};

} // namespace tessaro
