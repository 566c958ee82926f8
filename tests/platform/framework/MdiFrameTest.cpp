// The MDI frame goes away safely while child frames with documents and views are still open: the
// children's deactivation during the widget teardown must not reach the frame's title update.
#include "platform/framework/MdiFrame.h"
#include "platform/framework/Document.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

using namespace tessaro;

namespace {

class TitledDocument : public Document
{};

class TitledChild : public MdiChildFrameBase
{};

} // namespace

TEST(MdiFrameTest, DeletingTheFrameWithOpenChildWindowsIsSafe)
{
    WinApp app;
    auto frame = std::make_unique<MdiFrame>();
    frame->SetTitle(CString("Main"));
    auto owned = std::make_unique<MultiDocTemplate>([] { return std::make_unique<TitledDocument>(); },
                                                    [] { return std::make_unique<TitledChild>(); },
                                                    [] { return std::make_unique<View>(); });
    MultiDocTemplate* docTemplate = owned.get();
    docTemplate->SetMdiFrame(frame.get());
    app.AddDocTemplate(std::move(owned));
    frame->show();
    ASSERT_NE(docTemplate->OpenDocumentFile(CString(), true), nullptr);
    ASSERT_NE(docTemplate->OpenDocumentFile(CString(), true), nullptr);
    ASSERT_EQ(frame->GetChildFrames().size(), 2);
    frame->MDIActivate(frame->GetChildFrames().front());
    QApplication::processEvents();
    ASSERT_NE(frame->MDIGetActive(), nullptr);
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Main - ")));

    QPointer<QMdiArea> area = frame->GetMdiArea();
    frame.reset(); // the children are still open: their teardown runs inside the frame's
    EXPECT_TRUE(area.isNull());
}
