#pragma once
// Fixtures of the pane tests: documents that send the bus messages of a real open, of in-memory
// frames (sequence workflow) or of sample image files (individual-frames workflow), and the
// document fixtures (a sender for the messages of other parts of the program, image folders).
#include "document/ThermoDocTestSupport.h"

#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CThermo.h"

#include <initializer_list>
#include <memory>

namespace tessaro::test {

// Shows the frames, selecting the first: the selection sends content loaded and new current picture.
inline std::unique_ptr<ThermoDoc> OpenFrames(const CPreloadImageList& frames, int workflowKind)
{
    auto document = std::make_unique<ThermoDoc>();
    if (!document->GetImageSequence().AppendImages(frames, workflowKind) || !document->SelectFrame(0))
        return nullptr;
    return document;
}

// A document of in-memory frames of 4 x 3 pixels known by the names given, in the sequence workflow.
inline std::unique_ptr<ThermoDoc> OpenDocument(std::initializer_list<const char*> names)
{
    CPreloadImageList frames;
    for (const char* name : names)
        frames.push_back(InMemoryFrame(name, CThermo::Create(4, 3)));
    return OpenFrames(frames, WorkflowKindSequence);
}

// A document of copies of the two sample images in the individual-frames workflow.
inline std::unique_ptr<ThermoDoc> OpenSampleImages(ImageFolder& folder)
{
    CPreloadImageList frames = {CPreloadImage::CreateSingleImage(folder.Copy("house-wall.irt", "a-wall.irt")),
                                CPreloadImage::CreateSingleImage(folder.Copy("circuit-board.irt", "b-board.irt"))};
    return OpenFrames(frames, WorkflowKindSingleFrame);
}

// Closes the document as the program does: its content is reset and it is destroyed.
inline void CloseDocument(std::unique_ptr<ThermoDoc>& document)
{
    document->OnCloseDocument();
    document.reset();
}

} // namespace tessaro::test
