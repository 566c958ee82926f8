#pragma once
// The MDI document template of thermal images: it joins the thermal image document with its
// image frame and image view and makes sure there is only one document and one frame for it.
// Opening more images hands out the existing document and, when it already has one, its frame.
//
// The image frame and view belong to the window layer above the document: that layer registers
// their factories at start-up (SetWindowFactories); templates made before then ask for them at
// the moment a frame is needed. Without registered factories no frame can be made and opening
// through the template fails (the document itself still works without windows).
// User-interface thread only.
#include "platform/framework/MdiFrame.h"
#include "platform/framework/MultiDocTemplate.h"

namespace tessaro {

class ThermoDoc;

class ThermoDocTemplate : public MultiDocTemplate
{
public:
    // The resource identifier of the template (menus, icons and strings of image windows).
    static constexpr int ResourceId = 101;

    ThermoDocTemplate();

    // Registers the factories of the image frame and the image view (null: none).
    static void SetWindowFactories(FrameFactory frameFactory, ViewFactory viewFactory);
    static bool HasWindowFactories();

    // The existing thermal image document when there is one; otherwise a new one.
    Document* CreateNewDocument() override;
    // The existing frame of a thermal image document when it has one; otherwise a new frame.
    FrameBase* CreateNewFrame(Document* document, FrameBase* other) override;

    // The frame of the document's first view, or null.
    static FrameBase* FindDocumentFrame(const Document& document);
};

} // namespace tessaro
