#pragma once
// ThermoDocAutomationService: the thermal image document's side of the automation objects. It
// answers their questions about the current document (frames, shown frame, image path), selects
// and adds frames, saves, loads and empties the analysis collection and closes the document
// without prompts. One instance is registered with AutomationDocumentService when the program
// starts. User-interface thread only.
#include "app/AutomationDocumentService.h"

namespace tessaro {

class ThermoDocAutomationService final : public AutomationDocumentService
{
public:
    bool HasDocument() const override;
    int GetFrameCount() const override;
    int GetActiveFrame() const override;
    bool SelectFrame(int index) override;
    int FindFrameByPath(const CString& path) const override;
    bool AddImage(const CPreloadImagePtr& image) override;
    CString GetImageSourceName() const override;
    bool SaveCollection(const CString& path, CString& error) override;
    bool LoadCollection(const CString& path, CString& error) override;
    void ResetCollection() override;
    void CloseWithoutPrompts() override;
};

} // namespace tessaro
