#pragma once
// Fixture of the image-window tests: a thermal image document of a sample image or of the
// sample sequence, shown in a ThermoFrame with its ThermoView inside an MDI area on the
// offscreen platform.
#include "common/TestData.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoFrame.h"
#include "document/ThermoPicture.h"
#include "document/ThermoView.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CPreloadImage.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace tessaro::test {

class ImageWindowFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        m_area.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_document.reset();
        ThermoFrame::SetToolSetFactory({});
    }

    // Opens a sample image into a new document and shows it.
    void OpenImage(const char* sample = "circuit-board.irt")
    {
        m_document = std::make_unique<ThermoDoc>();
        ASSERT_TRUE(m_document->OnOpenDocument(CString(SamplePath(sample))));
        Show();
    }

    // Opens the frames of the sample sequence into a new document and shows the first one.
    void OpenSequence()
    {
        m_document = std::make_unique<ThermoDoc>();
        CPreloadImageList frames;
        for (const auto& frame : CNorvalySqManager::OpenFrames(CString(SamplePath("heating-process.irs"))))
            frames.push_back(CPreloadImagePtr(frame));
        ASSERT_GE(frames.size(), 3u);
        ASSERT_TRUE(m_document->GetImageSequence().AppendImages(frames, WorkflowKindSingleFrame));
        ASSERT_TRUE(m_document->SelectFrame(0));
        Show();
    }

    void Show()
    {
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1600, 1200);
        m_area->show();
        auto frame = std::make_unique<ThermoFrame>();
        m_frame = frame.get();
        m_area->addSubWindow(frame.release());
        auto view = std::make_unique<ThermoView>();
        m_view = view.get();
        m_document->AddView(m_view);
        m_frame->InsertView(std::move(view));
        m_frame->InitialUpdateFrame(m_document.get(), true);
        QApplication::processEvents();
    }

    // The client point at the centre of an image pixel.
    QPoint ClientPointOf(int x, int y) const
    {
        const QRect pixel = m_view->ImageToViewRect(QRect(x, y, 1, 1));
        return m_view->View2Client(pixel.center());
    }

    ThermoPicture& Picture() const { return *m_document->GetPicture(); }
    ThermoDocZoom& Zoom() const { return ThermoDocZoom::Of(*m_document); }

    std::unique_ptr<ThermoDoc> m_document;
    std::unique_ptr<QMdiArea> m_area;
    QPointer<ThermoFrame> m_frame;
    ThermoView* m_view = nullptr;
};

} // namespace tessaro::test
