#pragma once
// ImageDocumentService: what opening images needs of the thermal image document, which lives in a
// layer above the application shell. The document layer registers one implementation at start-up
// (Register); without one, nothing can be opened into a document.
//
// User-interface thread only. The service is not owned: it unregisters itself before it goes.
#include "platform/framework/CString.h"
#include "platform/norvaly/CPreloadImage.h"

#include <vector>

namespace tessaro {

class ImageDocumentService
{
public:
    // The outcome of loading images into a new document.
    enum class LoadResult
    {
        Loaded,       // the document shows the images
        Failed,       // no document, frame or first picture could be made; nothing is left open
        Incompatible, // the images cannot share one sequence; nothing is left open
    };

    ImageDocumentService() = default;
    ImageDocumentService(const ImageDocumentService&) = delete;
    ImageDocumentService& operator=(const ImageDocumentService&) = delete;
    virtual ~ImageDocumentService();

    // Whether a current document exists.
    virtual bool HasDocument() const = 0;
    // Whether the current document shows no image file (true without a document).
    virtual bool IsPlaceholder() const = 0;
    // The source file of the current document's first frame; empty without one.
    virtual CString GetFirstFrameSourcePath() const = 0;
    // Closes the current document through its frame's closing protocol with the save prompts;
    // false when the user keeps it. True at once without a document.
    virtual bool CloseDocument() = 0;
    // Creates the document with its frame and view, appends the images (any workflow), selects
    // the first frame and settles the workflow (asking the user when the images are mixed).
    virtual LoadResult LoadImages(const std::vector<CPreloadImagePtr>& images) = 0;
    // Selects the frame of the current document whose file name is `fileName` (exact match);
    // false when there is none.
    virtual bool SelectFrameByFileName(const CString& fileName) = 0;
    // Adds an image to the current document (asking when it cannot join the open frames).
    virtual bool AddImage(const CPreloadImagePtr& image) = 0;
    // Shows a message of the open road: 0 image type not recognised, 1 images that cannot share
    // one sequence.
    virtual void ShowOpenMessage(int code) = 0;
    // The text of those messages (code 0 or 1), for a caller that is answered without a box.
    static CString OpenMessageText(int code);

    // Makes `service` the registered one (null: none).
    static void Register(ImageDocumentService* service);
    // Clears the registration only when `service` is the registered one.
    static void Unregister(const ImageDocumentService* service);
    // The registered service, or null.
    static ImageDocumentService* Get();
};

} // namespace tessaro
