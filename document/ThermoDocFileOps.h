#pragma once
// The user-level file operations on the thermal image document: Save As with the image file
// dialog, closing the document with or without its save prompts, and saving the analysis
// collection under a chosen name. A short-lived record made on
// the stack for one document. User-interface thread only.
#include "platform/framework/CString.h"

#include <functional>

namespace tessaro {

class ThermoDoc;

class ThermoDocFileOps
{
public:
    // Stands in for the file dialogs (tests): gets the filter, the proposed path and whether a
    // collection file is asked for; returns false for cancel, else sets the chosen path.
    using PathChooser = std::function<bool(const CString& filter, bool collection, CString& path)>;
    static void SetPathChooser(PathChooser chooser);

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
