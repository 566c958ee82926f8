#pragma once
// The user-level file operations on the thermal image document: Save As with the image file
// dialog (file dialogs run through ModalRunner), closing the document with or without its save prompts, and
// saving the analysis collection under a chosen name. A short-lived record made on the stack for one
// document. User-interface thread only.
#include "platform/framework/CString.h"

namespace tessaro {

class ThermoDoc;

class ThermoDocFileOps
{
public:
    explicit ThermoDocFileOps(ThermoDoc& document) : m_document(document) {}

    // The Save As dialog for the shown image; false when no type can be written or on cancel.
    bool ChooseSavePath(CString& path);
    // Asks for a path and saves the image there (the workflow then takes the saved file).
    bool SaveAs();
    // Closes the document: with its image frame through the frame's closing protocol (the save
    // prompts of the workflow), without one at once. True when no document remains afterwards,
    // false when the user kept it open.
    bool Close();
    // Closes the document without any save prompt.
    void ForceClose();
    // Asks for a collection file and writes the analysis collection there (path remembered).
    // A failure is shown; false on failure or cancel.
    bool SaveCollectionAs();

private:
    ThermoDoc& m_document;
};

} // namespace tessaro
