// The document's side of the automation objects: its frames, the collection saved and read
// through it with the reason of a failure, and closing with and without prompts.
#include "ThermoDocTestSupport.h"

#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocAutomationService.h"
#include "document/ThermoDocFileOps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(ThermoDocAutomationServiceTest, FramesAndTheCollectionOfTheCurrentDocument)
{
    // Created before the document and without being given one: the service finds the current
    // document by itself.
    ThermoDocAutomationService service;
    ThermoDoc document;
    ASSERT_TRUE(
        document.GetImageSequence().AppendImages(test::MemoryFrames({"a", "b", "c"}), WorkflowKindSequence));
    EXPECT_EQ(service.GetFrameCount(), 3);
    ASSERT_TRUE(service.SelectFrame(2));
    EXPECT_EQ(service.GetActiveFrame(), 2);
    // Three frames have the indexes 0 to 2. An index outside them is refused and the active frame
    // stays.
    EXPECT_FALSE(service.SelectFrame(3));
    EXPECT_EQ(service.GetActiveFrame(), 2);
    EXPECT_EQ(service.FindFrameByPath(document.GetImageSequence().GetImage(1)->GetPath()), 1);
    EXPECT_EQ(service.FindFrameByPath(CString("/no/such/frame.irt")), -1);

    QTemporaryDir folder;
    const QString layout = folder.filePath(QStringLiteral("layout.clt"));
    CString error;
    ASSERT_TRUE(service.SaveCollection(CString(layout), error)) << error.GetString();
    // Saving sets the collection's path, so this is more than writing a copy.
    EXPECT_EQ(document.GetCollection().GetPath().toQString(), layout) << "the saved path is remembered";
    EXPECT_TRUE(service.LoadCollection(CString(layout), error)) << error.GetString();

    // The path names an existing folder, so opening it as a file for writing fails.
    EXPECT_FALSE(service.SaveCollection(CString(folder.path()), error)) << "a folder cannot be written";
    EXPECT_FALSE(error.IsEmpty());
    const QString broken = folder.filePath(QStringLiteral("broken.clt"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a collection\n");
    // Closed before loading, since written data may stay in the buffer until then.
    file.close();
    // Emptied because the text of the failed save would otherwise satisfy the last check.
    error.Empty();
    EXPECT_FALSE(service.LoadCollection(CString(broken), error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST(ThermoDocAutomationServiceTest, DocumentsWithoutAFrameWindowCloseAtOnce)
{
    ThermoDocAutomationService service;
    {
        ThermoDoc document;
        ASSERT_TRUE(
            document.GetImageSequence().AppendImages(test::MemoryFrames({"a"}), WorkflowKindSequence));
        EXPECT_TRUE(ThermoDocFileOps(document).Close());
        // The document object still exists in this scope, but once closed it no longer counts as
        // current.
        EXPECT_FALSE(service.HasDocument());
    }
    ThermoDoc changed;
    ASSERT_TRUE(changed.GetImageSequence().AppendImages(test::MemoryFrames({"a"}), WorkflowKindSequence));
    // Selecting a frame confirms that the service now works on the second document.
    ASSERT_TRUE(service.SelectFrame(0));
    // An unsaved change is what would normally lead to a question when closing.
    changed.SetModifiedFlag(true);
    service.CloseWithoutPrompts(); // no prompt: a box would stop the test here
    EXPECT_FALSE(service.HasDocument());
    EXPECT_EQ(service.GetFrameCount(), 0);
}

} // namespace
} // namespace tessaro
