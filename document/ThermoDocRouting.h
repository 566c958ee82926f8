#pragma once
// The main frame's handle on the thermal image document: answers the frame's routing and status
// questions from the one document (GetThermoDocInstance), its first view and that view's frame.
// One instance is registered with CurrentDocumentRouting when the program starts.
// User-interface thread only.
#include "app/CurrentDocumentRouting.h"

namespace tessaro {

class ThermoDocRouting final : public CurrentDocumentRouting
{
public:
    bool HasCurrentDocument() const override;
    CommandTarget* GetDocumentView() override;
    CommandTarget* GetDocumentFrame() override;
    QWidget* GetDocumentFrameWindow() override;
    // With an image frame its closing protocol runs; a document without windows is asked to save
    // its changes and is closed.
    bool CloseDocumentFrame() override;
    void SkipNextClose() override;
    void CancelSkipNextClose() override;
    int GetFrameCount() const override;
    // No live source is attached to the document yet: always false.
    bool IsRealtimeSequenceActive() const override;
    CString GetWorkflowKindName() const override;
};

// Closes the current thermal image document: with an image frame through the frame's closing
// protocol; a document without windows is asked to save its changes and is closed. False when
// the document stays; true at once without a document.
bool CloseCurrentThermoDoc();

} // namespace tessaro
