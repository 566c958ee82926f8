#pragma once
// CurrentDocumentRouting: the main frame's handle on the current thermal image document, which
// lives in a higher layer than the frame. The document layer registers one provider at start-up
// (Register); the frame asks it, at each command and update pass, whether a current document
// exists, for the document's view and image frame (the first two stops of the command routing
// while that frame is not the active MDI child), and for the few facts the frame shows (workflow
// name, frame count, live sequence). Without a provider the frame behaves as with no document.
//
// User-interface thread only. The provider is not owned: it unregisters itself before it goes.
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"

class QWidget;

namespace tessaro {

class CurrentDocumentRouting
{
public:
    CurrentDocumentRouting() = default;
    CurrentDocumentRouting(const CurrentDocumentRouting&) = delete;
    CurrentDocumentRouting& operator=(const CurrentDocumentRouting&) = delete;
    virtual ~CurrentDocumentRouting();

    // Whether a current thermal image document exists.
    virtual bool HasCurrentDocument() const = 0;
    // The current document's view: the first stop of the routing; null when it has none.
    virtual CommandTarget* GetDocumentView() = 0;
    // The current document's image frame: the second stop; null when it has none.
    virtual CommandTarget* GetDocumentFrame() = 0;
    // The window of that frame, compared with the main frame's active MDI child; null when none.
    virtual QWidget* GetDocumentFrameWindow() = 0;
    // Asks the document's frame to close (its save prompts run); true when no current document
    // remains afterwards. True at once without a current document.
    virtual bool CloseDocumentFrame() = 0;
    // Makes the current document ignore its next close request once (the shell's print request
    // keeps the document it opened for the report). Nothing without a current document.
    virtual void SkipNextClose() = 0;
    // Lets the current document's next close request close it again (the report it was kept for
    // has started; a close the user asks for afterwards must not be swallowed).
    virtual void CancelSkipNextClose() = 0;

    // The number of frames in the current document's sequence (0 without a document).
    virtual int GetFrameCount() const = 0;
    // Whether the current document shows the live camera sequence.
    virtual bool IsRealtimeSequenceActive() const = 0;
    // The translated name of the current document's workflow kind ("Individual Frames" or
    // "Sequence"); empty without a document.
    virtual CString GetWorkflowKindName() const = 0;

    // Makes `provider` the registered one (null: none).
    static void Register(CurrentDocumentRouting* provider);
    // Clears the registration only when `provider` is the registered one.
    static void Unregister(const CurrentDocumentRouting* provider);
    // The registered provider, or null.
    static CurrentDocumentRouting* Get();
};

} // namespace tessaro
