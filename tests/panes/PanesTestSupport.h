#pragma once
// Helpers of the pane tests: answering the modal dialog or message box a call is about to open,
// documents of frames with known temperature ranges, documents that send the bus messages of a
// real open (of in-memory frames in the sequence workflow, or of sample image files in the
// individual-frames workflow), and the document fixtures (a sender for the messages of other parts of the program,
// image folders).
#include "document/PalScaleTestSupport.h"
#include "document/ThermoDocTestSupport.h"

#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CThermo.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>

namespace tessaro::test {

// Runs `answer` on the next modal widget of type T once it is open (the call that opens it runs
// its own event loop). The answer must close it. `seen` tells whether it came.
template <class T>
class NextModal
{
public:
    explicit NextModal(std::function<void(T&)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
                m_timer.stop();
                seen = true;
                m_answer(*modal);
            }
        });
        m_timer.start();
    }
    bool seen = false;

private:
    std::function<void(T&)> m_answer;
    QTimer m_timer;
};

// Keeps the text of the next message box and closes it.
class NextMessageBox : public NextModal<QMessageBox>
{
public:
    NextMessageBox()
        : NextModal<QMessageBox>([this](QMessageBox& box) {
              text = box.text();
              box.accept();
          })
    {}
    QString text;
};

// Frames of 20 .. 40 °C, 60 .. 80 °C and 100 .. 120 °C, in this order, as individual frames,
// the first one shown.
inline std::unique_ptr<ThermoDoc> GradientDocument()
{
    auto document = std::make_unique<ThermoDoc>();
    // Named so that the sequence's order is the order given.
    EXPECT_TRUE(document->GetImageSequence().AppendImages({GradientFrame("1-cool", 20.0, 40.0),
                                                           GradientFrame("2-warm", 60.0, 80.0),
                                                           GradientFrame("3-hot", 100.0, 120.0)},
                                                          WorkflowKindSingleFrame));
    EXPECT_TRUE(document->SelectFrame(0));
    return document;
}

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
    CPreloadImageList frames = {
        CPreloadImage::CreateSingleImage(folder.Copy("house-wall.irt", "a-wall.irt")),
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
