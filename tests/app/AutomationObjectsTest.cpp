// The automation objects called in the process: their errors, the frame and collection calls over
// a recording stand-in for the document layer, the open requests answered when their work is done,
// and the module's service file. The same objects on a real session bus are driven by the test
// Automation.SessionBusDrivesTheProgram.
#include "app/AutomationDocumentService.h"
#include "app/CApplicationMode.h"
#include "app/CCoApplicationImpl.h"
#include "app/CCoFrameWorkImpl.h"
#include "app/CCoSequenceImpl.h"
#include "app/CPeModule.h"
#include "app/ImageDocumentService.h"
#include "app/ImageOpening.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/LogRecorder.h"
#include "app/ProductInfo.h"
#include "common/TestData.h"
#include "platform/norvaly/CNorvaly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tessaro {
namespace {

using test::SamplePath;
namespace Errors = AutomationErrors;

// The document layer as the automation objects see it: a document of `frames` frame paths.
class RecordingDocument : public AutomationDocumentService
{
public:
    // Registration happens on construction, so the fixture only has to own the object; the
    // automation objects are never handed a pointer to it.
    RecordingDocument() { Register(this); }

    bool HasDocument() const override { return open; }
    // A closed document counts no frames even while the list still holds paths, which is why
    // closing only has to clear the flag.
    int GetFrameCount() const override { return open ? int(frames.size()) : 0; }
    int GetActiveFrame() const override { return active; }
    bool SelectFrame(int index) override
    {
        // The request is noted before it can be refused, so the list holds what was asked for and
        // not what succeeded; a refusal leaves the active frame as it was.
        selected.push_back(index);
        if (refuseSelection)
            return false;
        active = index;
        return true;
    }
    // The comparison is on the exact path text and gives -1 when no frame has it.
    int FindFrameByPath(const CString& path) const override { return int(frames.indexOf(path.toQString())); }
    bool AddImage(const CPreloadImagePtr& image) override
    {
        // Only the path is noted. The frame list does not grow, so the frame count stays the same
        // and a later search for this path still finds nothing.
        added.append(image->GetPath().toQString());
        return true;
    }
    // An index outside the list, such as the -1 of a picture that is no frame, yields an empty
    // name here instead of an invalid access.
    CString GetImageSourceName() const override { return CString(frames.value(active)); }
    bool SaveCollection(const CString& path, CString& error) override
    {
        // The set failure is tested first, so the list of saved paths holds successful calls only.
        // Nothing is written to disk in either case.
        if (!failure.isEmpty()) {
            error = CString(failure);
            return false;
        }
        saved.append(path.toQString());
        return true;
    }
    bool LoadCollection(const CString& path, CString& error) override
    {
        if (!failure.isEmpty()) {
            error = CString(failure);
            return false;
        }
        loaded.append(path.toQString());
        return true;
    }
    void ResetCollection() override { ++resets; }
    void CloseWithoutPrompts() override
    {
        // The paths and the active index stay in place; the flag alone makes the document count as
        // gone.
        open = false;
        ++closes;
    }

    bool open = false;
    QStringList frames;
    int active = -1;
    bool refuseSelection = false;
    QString failure; // the reason SaveCollection and LoadCollection fail with, when set
    std::vector<int> selected;
    QStringList added;
    QStringList saved;
    QStringList loaded;
    int resets = 0;
    int closes = 0;
};

// What the opening road hands to the document: the file names of each load.
class RecordingImages : public ImageDocumentService
{
public:
    RecordingImages() { Register(this); }

    bool HasDocument() const override { return false; }
    bool IsPlaceholder() const override { return true; }
    CString GetFirstFrameSourcePath() const override { return CString(); }
    bool CloseDocument() override { return true; }
    LoadResult LoadImages(const std::vector<CPreloadImagePtr>& images) override
    {
        // The names of one call are joined into one entry, for example "board.irt,wall.irt", so
        // the size of the list is the number of loads. Folders are dropped because the temporary
        // directory differs from run to run.
        QStringList names;
        for (const CPreloadImagePtr& image : images)
            names.append(QFileInfo(image->GetPath().toQString()).fileName());
        loads.append(names.join(QLatin1Char(',')));
        return LoadResult::Loaded;
    }
    bool SelectFrameByFileName(const CString&) override { return false; }
    bool AddImage(const CPreloadImagePtr&) override { return false; }
    void ShowOpenMessage(int) override {}

    QStringList loads;
};

// Notes the wait box calls in a vector that belongs to the fixture. The box itself is moved into
// the opening, so a test has no other way to read what it was told.
class PercentWaitBox : public ImageOpeningWaitBox
{
public:
    explicit PercentWaitBox(std::vector<int>& percents) : m_percents(percents) {}
    void BeginWait(const CString& text) override
    {
        // The start of a wait shares the list with the percentages: -1 stands for the text
        // "Buffering" and -2 for any other, so one comparison covers the text, the values and
        // their order.
        m_percents.push_back(text == CString("Buffering") ? -1 : -2);
    }
    bool UpdateWait(int percent) override
    {
        m_percents.push_back(percent);
        return true;
    }

private:
    std::vector<int>& m_percents;
};

// Puts the automation objects, the two recording services and an image opening into one process
// without a bus or a window. Each test gets fresh members. Errors are read from the object after a
// call, since the calls do not return them.
class AutomationObjectsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The library is set up once for the process; the check allows another suite of the same
        // program to have done it earlier.
        if (!CNorvaly::IsInitialized())
            CNorvaly::Initialize();
    }
    void SetUp() override
    {
        // Messages are answered with 1 at once, so no box waits for a user during the run. A test
        // that wants to count boxes replaces this function.
        m_opening.SetMessageFunction([](const CString&, unsigned) { return 1; });
        m_opening.SetWaitBox(std::make_unique<PercentWaitBox>(m_percents));
        ImageOpening::SetCurrent(&m_opening);
    }
    // The current opening is a plain pointer to a member of the fixture, so it has to be withdrawn
    // before that member is destroyed.
    void TearDown() override { ImageOpening::SetCurrent(nullptr); }

    // Works on a copy in the temporary directory, so a test may rename or cut the file without
    // touching the sample. QFile::copy does not overwrite, so a target name can be used once per
    // test.
    QString Copy(const char* sample, const char* name)
    {
        const QString target = m_dir.filePath(QString::fromUtf8(name));
        QFile::copy(SamplePath(QString::fromUtf8(sample)), target);
        return target;
    }
    // Sets the recorded state directly, with the first frame active. The paths need not exist as
    // long as the test does not load them.
    void OpenDocument(QStringList frames)
    {
        m_document.open = true;
        m_document.frames = std::move(frames);
        m_document.active = 0;
    }
    CCoSequenceImpl& Sequence() { return m_application.GetSequenceObject(); }
    CCoFrameWorkImpl& FrameWork() { return m_application.GetFrameWorkObject(); }
    // An empty name means that the last call on the object succeeded.
    static QString ErrorOf(const AutomationObject& object) { return object.GetLastError().name; }

    QTemporaryDir m_dir;
    RecordingDocument m_document;
    RecordingImages m_images;
    CApplicationMode m_mode;
    // Takes the mode as an argument, so the mode has to be declared before it.
    ImageOpening m_opening{m_mode, nullptr};
    std::vector<int> m_percents;
    CCoApplicationImpl m_application;
};

TEST_F(AutomationObjectsTest, TheApplicationTellsItsVersionNameAndObjects)
{
    int major = 0;
    int minor = 0;
    int build = 0;
    m_application.GetVersion(major, minor, build);
    EXPECT_EQ(std::tuple(major, minor, build), std::tuple(7, 6, 25));
    EXPECT_EQ(m_application.GetDisplayName(), GetProductInfo().displayName.toQString());
    EXPECT_FALSE(m_application.GetApplicationDirectory().endsWith(QLatin1Char('/')));
    EXPECT_EQ(m_application.GetSequence().path(), QStringLiteral("/org/calvetro/Sequence"));
    EXPECT_EQ(m_application.GetActiveFrameWork().path(), QStringLiteral("/org/calvetro/FrameWork"));
    // No main window in this process: it is not visible, and asking for it or changing it fails.
    EXPECT_FALSE(m_application.GetVisible());
    // The call has no result to test, so its failure shows only in the last error.
    m_application.SetVisible(true);
    EXPECT_EQ(ErrorOf(m_application), Errors::NotAvailable);
    EXPECT_EQ(m_application.MainWnd(), 0u);
    EXPECT_EQ(ErrorOf(m_application), Errors::NotAvailable);
}

TEST_F(AutomationObjectsTest, CallsThatNeedADocumentFailWithoutOne)
{
    // A valid absolute path, so the missing document is the only reason left for SaveCollection to
    // fail; the file must not appear either.
    const QString target = m_dir.filePath(QStringLiteral("layout.clt"));
    const struct
    {
        const char* call;
        std::function<void()> run;
        // The getters return references, so this binds to the object itself and the error can be
        // read after the call has set it.
        const AutomationObject& object;
    } cases[] = {
        {"ActiveFrame", [&] { Sequence().ActiveFrame(); }, Sequence()},
        {"LoadFrameByIndex", [&] { Sequence().LoadFrameByIndex(0); }, Sequence()},
        {"Path", [&] { FrameWork().Path(); }, FrameWork()},
        {"SaveCollection", [&] { FrameWork().SaveCollection(target); }, FrameWork()},
        {"LoadCollection", [&] { FrameWork().LoadCollection(QString()); }, FrameWork()},
    };
    for (const auto& entry : cases) {
        entry.run();
        EXPECT_EQ(ErrorOf(entry.object), Errors::NoDocument) << entry.call;
    }
    // With a document an empty path given to LoadCollection resets the layout, so zero resets
    // shows that the missing document was noticed first.
    EXPECT_EQ(m_document.resets, 0);
    EXPECT_FALSE(QFileInfo::exists(target));
    // These answer without a document.
    EXPECT_EQ(Sequence().Length(), 0);
    EXPECT_FALSE(FrameWork().GetAvailable());
    Sequence().Clear();
    // The loop left NoDocument on this object, so an empty name also shows that calls that succeed
    // wipe the earlier error.
    EXPECT_TRUE(ErrorOf(Sequence()).isEmpty());
    // Clearing with nothing open succeeds without asking the document layer to close.
    EXPECT_EQ(m_document.closes, 0);
}

TEST_F(AutomationObjectsTest, FramesAreCountedShownAndSteppedWithinTheSequence)
{
    OpenDocument(
        {QStringLiteral("/images/a.irt"), QStringLiteral("/images/b.irt"), QStringLiteral("/images/c.irt")});
    EXPECT_EQ(Sequence().Length(), 3);
    EXPECT_TRUE(FrameWork().GetAvailable());
    EXPECT_EQ(FrameWork().Path(), QStringLiteral("/images/a.irt"));

    Sequence().LoadFrameByIndex(2);
    EXPECT_TRUE(ErrorOf(Sequence()).isEmpty());
    EXPECT_EQ(Sequence().ActiveFrame(), 2);
    // With three frames the valid indexes are 0 to 2, so these are the nearest values outside at
    // both ends.
    for (const int outside : {-1, 3}) {
        Sequence().LoadFrameByIndex(outside);
        EXPECT_EQ(ErrorOf(Sequence()), Errors::IndexOutOfRange) << outside;
    }
    EXPECT_EQ(m_document.selected, std::vector<int>{2}) << "an index outside is not offered to the document";

    // Index 1 is within range, so the request reaches the document, and its refusal is told apart
    // from a bad index by another error.
    m_document.refuseSelection = true;
    Sequence().LoadFrameByIndex(1);
    EXPECT_EQ(ErrorOf(Sequence()), Errors::LoadFailed);

    m_document.active = -1; // a picture that is no frame of the sequence
    EXPECT_EQ(Sequence().ActiveFrame(), -1);
    // Here -1 is a regular answer and no failure; the LoadFailed of the call before is gone as
    // well.
    EXPECT_TRUE(ErrorOf(Sequence()).isEmpty());

    Sequence().Clear();
    EXPECT_EQ(m_document.closes, 1);
    EXPECT_FALSE(FrameWork().GetAvailable());
}

TEST_F(AutomationObjectsTest, LoadFrameByPathSelectsAddsOrOpensTheImage)
{
    const QString board = Copy("circuit-board.irt", "board.irt");
    const QString wall = Copy("house-wall.irt", "wall.irt");

    // Without a document the image opens as the document's only one.
    Sequence().LoadFrameByPath(board);
    EXPECT_TRUE(ErrorOf(Sequence()).isEmpty()) << ErrorOf(Sequence()).toStdString();
    // The path went through the current ImageOpening to RecordingImages, not to AddImage of the
    // document.
    EXPECT_EQ(m_images.loads, QStringList{"board.irt"});

    OpenDocument({board});
    Sequence().LoadFrameByPath(wall);
    EXPECT_EQ(m_document.added, QStringList{wall}) << "an image of no frame joins the document";
    Sequence().LoadFrameByPath(board);
    // The search finds the board at index 0, so the frame is selected and no second copy is added.
    EXPECT_EQ(m_document.selected, std::vector<int>{0}) << "the image of a frame selects it";

    // An absolute path to an existing regular file passes the path checks, so the failure has to
    // come from reading it: LoadFailed. The relative path, the missing file and the folder stop
    // earlier with BadPath.
    const QString notAnImage = m_dir.filePath(QStringLiteral("notes.txt"));
    QFile text(notAnImage);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    // Closing writes the buffered text out before the path is loaded.
    text.close();
    const struct
    {
        QString path;
        const char* error;
    } failures[] = {
        {QStringLiteral("board.irt"), Errors::BadPath},
        {m_dir.filePath(QStringLiteral("missing.irt")), Errors::BadPath},
        {m_dir.path(), Errors::BadPath},
        {notAnImage, Errors::LoadFailed},
    };
    for (const auto& failure : failures) {
        Sequence().LoadFrameByPath(failure.path);
        EXPECT_EQ(ErrorOf(Sequence()), failure.error) << failure.path.toStdString();
    }
    // Still the single entry from before: none of the failing paths was handed to the document.
    EXPECT_EQ(m_document.added, QStringList{wall});
}

TEST_F(AutomationObjectsTest, CollectionsAreWrittenOnlyToAbsolutePathsOfRegularFiles)
{
    OpenDocument({QStringLiteral("/images/a.irt")});
    const QString folder = m_dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString existing = m_dir.filePath(QStringLiteral("old.clt"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString link = m_dir.filePath(QStringLiteral("link.clt"));
    // The link leads to a regular file, yet it is refused: the path itself must not be a link.
    ASSERT_TRUE(QFile::link(existing, link));
    // ".." after a link to a folder leads to the parent of the folder it names.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    const QString toSub = m_dir.filePath(QStringLiteral("to-sub"));
    // From here "to-sub/../through-link.clt" means folder/through-link.clt to the file system.
    // Shortening the path as text would instead give through-link.clt next to the link, a
    // different file.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/sub"), toSub));

    const struct
    {
        QString path;
        // True also means that the path reaches the document, which the list of saved paths is
        // compared with after the loop.
        bool written;
    } cases[] = {
        {m_dir.filePath(QStringLiteral("new.clt")), true},
        {existing, true},
        {QStringLiteral("relative.clt"), false},
        {QString(), false},
        {folder, false},
        {link, false},
        {m_dir.filePath(QStringLiteral("no-such-folder/new.clt")), false},
        // Paths are resolved as the file system resolves them, not as text: a file is no folder
        // to step out of, and ".." after a link is the parent of the link's folder.
        {existing + QStringLiteral("/../other-old.clt"), false},
        {m_dir.filePath(QStringLiteral("no-such-folder/../new.clt")), false},
        {toSub + QStringLiteral("/../through-link.clt"), true},
    };
    for (const auto& entry : cases) {
        FrameWork().SaveCollection(entry.path);
        EXPECT_EQ(ErrorOf(FrameWork()), entry.written ? QString() : QString::fromLatin1(Errors::BadPath))
            << entry.path.toStdString();
    }
    // The third entry is the resolved path, with neither the link nor the ".." left in it, so the
    // document is given the place the checks were made on.
    EXPECT_EQ(m_document.saved,
              (QStringList{cases[0].path, existing, folder + QStringLiteral("/through-link.clt")}));

    m_document.failure = QStringLiteral("disk full");
    // The path is acceptable by itself, so the failure can only come from the document. Its reason
    // travels in the message while the error name stays fixed.
    FrameWork().SaveCollection(m_dir.filePath(QStringLiteral("other.clt")));
    EXPECT_EQ(ErrorOf(FrameWork()), Errors::SaveFailed);
    EXPECT_TRUE(FrameWork().GetLastError().message.contains(QStringLiteral("disk full")));
}

TEST_F(AutomationObjectsTest, LoadCollectionReportsFailureAndAnEmptyPathEmptiesTheLayout)
{
    OpenDocument({QStringLiteral("/images/a.irt")});
    const QString layout = m_dir.filePath(QStringLiteral("layout.clt"));
    QFile file(layout);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // An empty path asks for a reset. It does not show up among the loaded paths, which hold only
    // the layout of the next call.
    FrameWork().LoadCollection(QString());
    EXPECT_EQ(m_document.resets, 1);
    FrameWork().LoadCollection(layout);
    EXPECT_TRUE(ErrorOf(FrameWork()).isEmpty());
    EXPECT_EQ(m_document.loaded, QStringList{layout});
    for (const QString& bad : {QStringLiteral("layout.clt"), m_dir.filePath(QStringLiteral("missing.clt"))}) {
        FrameWork().LoadCollection(bad);
        EXPECT_EQ(ErrorOf(FrameWork()), Errors::BadPath) << bad.toStdString();
    }
    // The same path has just loaded, so the only change is the document's refusal, reported as
    // LoadFailed and not as BadPath.
    m_document.failure = QStringLiteral("root key missing");
    FrameWork().LoadCollection(layout);
    EXPECT_EQ(ErrorOf(FrameWork()), Errors::LoadFailed);
    EXPECT_TRUE(FrameWork().GetLastError().message.contains(QStringLiteral("root key missing")));
}

TEST_F(AutomationObjectsTest, ReportTagsNeedAReplacerAndTheCollectionObjectIsNeverOffered)
{
    // Depends on no replacer being set yet. The replacer is static and outlives the fixture, so a
    // test that sets one has to take it away again.
    FrameWork().ReplaceTag(QStringLiteral("[Date]"));
    EXPECT_EQ(ErrorOf(FrameWork()), Errors::NotAvailable);
    CCoFrameWorkImpl::SetTagReplacer([](const QString& tag) -> std::optional<QString> {
        if (tag == QStringLiteral("[Date]"))
            return QStringLiteral("2026-12-15");
        // No value means that the tag is unknown, which the caller sees as NotAvailable and not as
        // an empty text.
        return std::nullopt;
    });
    EXPECT_EQ(FrameWork().ReplaceTag(QStringLiteral("[Date]")), QStringLiteral("2026-12-15"));
    FrameWork().ReplaceTag(QStringLiteral("[Unknown]"));
    EXPECT_EQ(ErrorOf(FrameWork()), Errors::NotAvailable);
    // An empty function removes the replacer, so tests that run later in this process start
    // without one.
    CCoFrameWorkImpl::SetTagReplacer({});

    FrameWork().Collection();
    EXPECT_EQ(ErrorOf(FrameWork()), Errors::NotAvailable);
    FrameWork().EnumCliparts();
    // The failure of the Collection call before is cleared, since listing the cliparts succeeds.
    EXPECT_TRUE(ErrorOf(FrameWork()).isEmpty());
    EXPECT_FALSE(Sequence().SupportFrameStorage());
}

TEST_F(AutomationObjectsTest, OpenSequenceAnswersWhenTheSequenceIsOpen)
{
    const QString first = Copy("heating-process.irs", "first.irs");
    Sequence().OpenSequence(first);
    EXPECT_TRUE(ErrorOf(Sequence()).isEmpty()) << Sequence().GetLastError().message.toStdString();
    ASSERT_EQ(m_images.loads.size(), 1) << "the sequence opens inside the call";
    // Only the beginning is compared, because one entry joins the names of all images handed over
    // in that load.
    EXPECT_TRUE(m_images.loads.front().startsWith(QStringLiteral("first.irs")));

    // The last of these exists and is absolute but is an image and no sequence; it is refused with
    // the same BadPath as the relative and the missing path.
    for (const QString& bad : {QStringLiteral("first.irs"), m_dir.filePath(QStringLiteral("none.irs")),
                               Copy("circuit-board.irt", "board.irt")}) {
        Sequence().OpenSequence(bad);
        EXPECT_EQ(ErrorOf(Sequence()), Errors::BadPath) << bad.toStdString();
    }
    EXPECT_EQ(m_images.loads.size(), 1);
}

TEST_F(AutomationObjectsTest, OpenFramesOpensTheListUnderTheWaitBoxWithinTheCall)
{
    const QString board = Copy("circuit-board.irt", "board.irt");
    const QString wall = Copy("house-wall.irt", "wall.irt");
    // Text after the first line break of an entry belongs to its notes; only the first line is
    // taken as the path, as the file names in the load show.
    Sequence().OpenFrames({board + QStringLiteral("\nfirst note\nsecond note"), wall});
    EXPECT_TRUE(ErrorOf(Sequence()).isEmpty()) << Sequence().GetLastError().message.toStdString();
    EXPECT_EQ(m_images.loads, QStringList{"board.irt,wall.irt"});
    // The wait begins with the right text (-1), then two images give 0, 50 and 100: none, one and
    // both of them done.
    EXPECT_EQ(m_percents, (std::vector<int>{-1, 0, 50, 100}));

    // A list with one unusable path, or none at all, is refused whole.
    Sequence().OpenFrames({board, QStringLiteral("wall.irt")});
    EXPECT_EQ(ErrorOf(Sequence()), Errors::BadPath);
    // An empty list is an error in the arguments and not in a path, so it has its own name.
    Sequence().OpenFrames({});
    EXPECT_EQ(ErrorOf(Sequence()), Errors::InvalidArgs);
    // The usable board of the refused list was not opened on its own.
    EXPECT_EQ(m_images.loads.size(), 1);
}

TEST_F(AutomationObjectsTest, AFailedOpenAnswersLoadFailedWithTheReasonAndShowsNoBox)
{
    // Half of the file remains at an absolute path with the right extension, so the path checks
    // pass and the failure arises while reading.
    const auto truncated = [this](const char* sample, const char* name) {
        const QString path = Copy(sample, name);
        QFile::resize(path, QFileInfo(path).size() / 2);
        return path;
    };
    const QString sequence = truncated("heating-process.irs", "truncated.irs");
    const QString image = truncated("circuit-board.irt", "truncated.irt");
    int boxes = 0;
    // Replaces the silent answer of the fixture with one that counts the boxes.
    m_opening.SetMessageFunction([&boxes](const CString&, unsigned) {
        ++boxes;
        return 1;
    });
    test::LogRecorder log;
    const struct
    {
        const char* name;
        std::function<void()> call;
        QString path;
    } cases[] = {
        {"a truncated sequence", [&] { Sequence().OpenSequence(sequence); }, sequence},
        {"a truncated image", [&] { Sequence().OpenFrames({image}); }, image},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Errors and warnings are added up, so the test needs a new entry for each failure without
        // fixing its severity.
        const std::size_t logged = log.errors.size() + log.warnings.size();
        c.call();
        EXPECT_EQ(ErrorOf(Sequence()), Errors::LoadFailed);
        EXPECT_TRUE(Sequence().GetLastError().message.contains(c.path))
            << Sequence().GetLastError().message.toStdString();
        EXPECT_GT(log.errors.size() + log.warnings.size(), logged) << "the event log keeps the message";
    }
    EXPECT_EQ(boxes, 0);
    EXPECT_TRUE(m_images.loads.isEmpty());

    // Without a client the same failure is shown to the user.
    m_opening.OpenSequenceFile(CString(sequence));
    EXPECT_EQ(boxes, 1);
}

TEST(CPeModuleTest, TheServiceFileStartsTheProgramWithAQuotedPath)
{
    // The path stands in single quotes, where $ and backquotes have no meaning to a shell. A
    // single quote cannot stand there itself: the quoting is closed, an escaped quote added and
    // the quoting opened again, so o'neil is written as o'\''neil. Relative paths and those with a
    // line break or a backslash are refused.
    const struct
    {
        QString executable;
        QString exec; // empty: refused
    } cases[] = {
        {QStringLiteral("/opt/calvetro/bin/calvetro"),
         QStringLiteral("Exec='/opt/calvetro/bin/calvetro' --Automation")},
        {QStringLiteral("/home/o'neil/my tools/calvetro"),
         QStringLiteral("Exec='/home/o'\\''neil/my tools/calvetro' --Automation")},
        {QStringLiteral("/opt/$HOME/`x`"), QStringLiteral("Exec='/opt/$HOME/`x`' --Automation")},
        {QStringLiteral("bin/calvetro"), QString()},
        {QStringLiteral("/opt/a\nExec=/bin/sh"), QString()},
        {QStringLiteral("/opt/a\\b"), QString()},
    };
    for (const auto& entry : cases) {
        const QString text = CPeModule::MakeServiceFile(entry.executable);
        if (entry.exec.isEmpty()) {
            EXPECT_TRUE(text.isEmpty()) << entry.executable.toStdString();
            continue;
        }
        // The empty last element stands for the line break at the end of the text. Comparing the
        // whole list also rules out extra lines.
        EXPECT_EQ(text.split(QLatin1Char('\n')),
                  (QStringList{"[D-BUS Service]", "Name=org.calvetro.Calvetro", entry.exec, ""}));
    }
}

TEST(CPeModuleTest, RegistrationInstallsAndRemovesTheServiceFileOfTheUser)
{
    // The expected path has no fallback for an unset XDG_DATA_HOME, and the test really writes and
    // removes this file, so the run needs that variable to point to a directory it may change.
    const QString path = CPeModule::GetServiceFilePath();
    EXPECT_EQ(path, qEnvironmentVariable("XDG_DATA_HOME") +
                        QStringLiteral("/dbus-1/services/org.calvetro.Calvetro.service"));
    ASSERT_TRUE(CPeModule::RegisterServer(QStringLiteral("/opt/calvetro/calvetro")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Exec='/opt/calvetro/calvetro' --Automation"));
    file.close();
    QString error;
    // The path is checked before anything is written, so the file installed above survives the
    // refusal.
    EXPECT_FALSE(CPeModule::RegisterServer(QStringLiteral("relative/calvetro"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path)) << "a refused path leaves the installed file alone";
    EXPECT_TRUE(CPeModule::UnregisterServer());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(CPeModule::UnregisterServer()) << "a file that is not there counts as removed";
}

TEST(CPeModuleTest, InstancesOwnNumberedNamesAndNoBusIsReported)
{
    EXPECT_EQ(CPeModule::GetServiceName(0), QStringLiteral("org.calvetro.Calvetro"));
    // The first instance has the plain name; later ones add their index plus one, so index 1 gives
    // the ending 2.
    EXPECT_EQ(CPeModule::GetServiceName(1), QStringLiteral("org.calvetro.Calvetro2"));
    // No connection was opened under this name, so the object is a disconnected one and
    // registration fails without reaching a real bus.
    CPeModule module(QDBusConnection(QStringLiteral("calvetro-test-no-bus")));
    QString error;
    EXPECT_FALSE(module.RegisterClassObjects(0, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(module.IsRegistered());
}

} // namespace
} // namespace tessaro
