// Opening a file of a known image type that cannot be read: the message box names the file and
// the reader's reason, and the event log has the same; a file that is no image at all keeps the
// "image type not recognized" message. The document side is a stand-in that, like the program's
// document, fails when its first picture cannot be read.
#include "app/CApplicationMode.h"
#include "app/ImageDocumentService.h"
#include "app/ImageOpening.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/SystemLog.h"
#include "common/TestData.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace tessaro {
namespace {

class ReadingService : public ImageDocumentService
{
public:
    ReadingService() { Register(this); }
    ~ReadingService() override { Unregister(this); }

    bool HasDocument() const override { return false; }
    bool IsPlaceholder() const override { return true; }
    CString GetFirstFrameSourcePath() const override { return {}; }
    bool CloseDocument() override { return true; }
    LoadResult LoadImages(const std::vector<CPreloadImagePtr>& images) override
    {
        try {
            images.front()->GetThermo();
            return LoadResult::Loaded;
        } catch (const CException&) {
            return LoadResult::Failed;
        }
    }
    bool SelectFrameByFileName(const CString&) override { return false; }
    bool AddImage(const CPreloadImagePtr&) override { return false; }
    void ShowOpenMessage(int code) override { codes.push_back(code); }

    std::vector<int> codes;
};

class SilentWaitBox : public ImageOpeningWaitBox
{
public:
    void BeginWait(const CString&) override {}
    bool UpdateWait(int) override { return true; }
};

TEST(ImageOpeningFailure, AnUnreadableFileIsNamedWithItsReason)
{
    if (!CNorvaly::IsInitialized())
        CNorvaly::Initialize();
    QTemporaryDir dir;
    WinAppRegistry::SetProfilePath(dir.filePath(QStringLiteral("profile.ini")));
    const QByteArray good = CNorvaly::EncodeImageFile(*SyntheticScenes::HouseWall(16, 12));
    QByteArray newer = good;
    newer[8] = char(CNorvaly::ImageVersionWithBlocks + 1);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* reason; // empty: not an image, the type message
    };
    const std::vector<Case> cases = {
        {"truncated.irt", good.left(200), "truncated"},
        {"newer.irt", newer, "newer"},
        {"broken.irs", QByteArray("CALVIRS\x1a", 8) + QByteArray(40, '\x01'), "newer"},
        {"notes.irt", QByteArray(200, 'x'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        CApplicationMode mode;
        ReadingService service;
        ImageOpening opening(mode, nullptr);
        opening.SetWaitBox(std::make_unique<SilentWaitBox>());
        QStringList boxes;
        opening.SetMessageFunction([&boxes](const CString& text, unsigned) {
            boxes.append(text.toQString());
            return 1;
        });
        EXPECT_FALSE(opening.OpenIntoDocument({path}));
        if (!*c.reason) {
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_EQ(service.codes, std::vector<int>{0});
            continue;
        }
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.front().contains(path)) << boxes.front().toStdString();
        EXPECT_TRUE(boxes.front().contains(QLatin1String(c.reason))) << boxes.front().toStdString();
        EXPECT_TRUE(service.codes.empty());
        EXPECT_TRUE(test::ReadAll(SystemLog::Instance().GetCurrentFileName())
                        .contains(path + QLatin1String(" cannot be opened: ")));
    }
    WinAppRegistry::SetProfilePath(QString());
}

} // namespace
} // namespace tessaro
