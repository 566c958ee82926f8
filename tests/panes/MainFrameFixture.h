#pragma once
// MainFrameFixture: a test with the program's main frame loaded and active (its panes made by the
// registered makers) over a profile of its own, and a document the test may open. Tear-down closes
// the document as the program does, then deletes the frame.
#include "PanesTestSupport.h"

#include "app/CMainFrame.h"
#include "platform/dravune/WinAppRegistry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tessaro::test {

class MainFrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        WinAppRegistry::SetProfilePath(m_dir.filePath("profile.ini"));
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->LoadFrame());
        m_frame->ActivateFrame();
    }
    void TearDown() override
    {
        if (m_document)
            CloseDocument(m_document);
        delete m_frame.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WinAppRegistry::SetProfilePath(QString());
    }

    QTemporaryDir m_dir;
    QPointer<CMainFrame> m_frame;
    std::unique_ptr<ThermoDoc> m_document;
};

} // namespace tessaro::test
