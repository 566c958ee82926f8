#pragma once
// ThermoDocService: the thermal image document's side of opening images. It creates the one
// document with its frame and view through the image document template, fills its sequence,
// settles the workflow and shows the first frame; and it answers the opening road's questions
// about the current document. One instance, bound to the program's image document template, is
// registered with ImageDocumentService when the program starts; the template itself is added to
// the application's templates at the same time. User-interface thread only.
#include "app/ImageDocumentService.h"

namespace tessaro {

class ThermoDoc;
class ThermoDocTemplate;

class ThermoDocService final : public ImageDocumentService
{
public:
    // Null: the program's image document template (found among the application's templates).
    explicit ThermoDocService(ThermoDocTemplate* docTemplate = nullptr);

    bool HasDocument() const override;
    bool IsPlaceholder() const override;
    CString GetFirstFrameSourcePath() const override;
    bool CloseDocument() override;
    LoadResult LoadImages(const std::vector<CPreloadImagePtr>& images) override;
    bool SelectFrameByFileName(const CString& fileName) override;
    bool AddImage(const CPreloadImagePtr& image) override;
    void ShowOpenMessage(int code) override;

    // Asks for the workflow kind of the document's frames (the user only when they are mixed) and
    // switches the sequence to it; the workflow then loads the data stored with an image when its
    // frame is selected. Selects no frame. False without a document.
    static bool SettleWorkflow(ThermoDoc* document);

private:
    ThermoDocTemplate* GetTemplate() const;

    ThermoDocTemplate* m_template;
};

} // namespace tessaro
