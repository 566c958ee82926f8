// Settings profiles: the profile file keeps what it does not know through a load and a save, names
// the file and the line of a broken input, saves whole or not at all; sections follow a replaced
// profile; the null profile stores nothing; persistent objects round-trip through a text value.
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/IPersistent.h"
#include "platform/dravune/ProfileObject.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/framework/Exceptions.h"

#include "ProfileFileCheck.h"
#include "common/FileSizeLimit.h"
#include "common/TestData.h"
#include "common/UnfitFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tessaro::settings_profile_test {
namespace {

// A failed assertion here leaves only this helper: the failure is recorded, but the calling test
// goes on.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(data), data.size());
}

// Gives an empty array both for an empty file and for one that can't be opened.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type. A
// failed stat gives 0, which matches none of the modes the tests expect.
unsigned Permissions(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

// The name is a path with backslashes between the levels, as in "Project\\Layout"; an empty name
// stands for the top of the profile.
CRefcountPtr<SettingsProfileSection> SectionOf(const CRefcountPtr<SettingsProfile>& profile, const char* name)
{
    return CRefcountPtr<SettingsProfileSection>(new SettingsProfileSection(profile, name));
}

// A file written by a newer program: a section and keys this one does not know, values of every
// kind, a nested block inside a known section, and a kind letter it cannot read.
const QByteArray kNewerFile = "calvetro-stream 1\n"
                              "Project {\n"
                              "  MasterProject s \"plant\"\n"
                              "  FutureFlag b 1\n"
                              "  Layout {\n"
                              "    columns i 3\n"
                              "  }\n"
                              "}\n"
                              "FutureSection {\n"
                              "  blob x #00ff10\n"
                              "  point t 5 #0100000002000000\n"
                              "  ratio d 0.25\n"
                              "  \"odd key\" s \"\xc3\xa4\"\n"
                              "}\n";

class SettingsProfileTest : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(SettingsProfileTest, UnknownSectionsKeysAndKindsSurviveALoadAndASave)
{
    const QString path = Path("site.pproj");
    WriteFile(path, kNewerFile);
    CRefcountPtr<SettingsProfileFile> file(new SettingsProfileFile(path));
    // Loading alone is no change, even with content the program doesn't know.
    EXPECT_FALSE(file->IsDirty());
    const auto project = SectionOf(file.Get(), "Project");
    EXPECT_EQ(project->GetString("MasterProject"), "plant");
    // Changes one known value, so that the save has to write the unknown ones out again beside it.
    EXPECT_TRUE(project->SetString("MasterProject", ""));
    EXPECT_TRUE(file->IsDirty());
    file->Save();
    EXPECT_FALSE(file->IsDirty());

    CRefcountPtr<SettingsProfileFile> again(new SettingsProfileFile(path));
    const auto future = SectionOf(again.Get(), "FutureSection");
    // An empty text is a stored value and not a missing one, so the default "x" must not come
    // back.
    EXPECT_EQ(SectionOf(again.Get(), "Project")->GetString("MasterProject", "x"), "");
    EXPECT_TRUE(SectionOf(again.Get(), "Project")->GetBool("FutureFlag", false));
    EXPECT_EQ(SectionOf(again.Get(), "Project\\Layout")->GetInt("columns", 0), 3);
    EXPECT_EQ(future->GetDouble("ratio", 0), 0.25);
    EXPECT_EQ(future->GetString("odd key"), "\xc3\xa4");
    const auto blob = future->FindValue({}, "blob");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->type, StreamValueType::Binary);
    // The length is given because the first byte is zero, which would otherwise end the literal at
    // once.
    EXPECT_EQ(blob->bytes, std::string("\x00\xff\x10", 3));
    const auto point = future->FindValue({}, "point");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->type, StreamValueType::Typed);
    // A typed value carries both a number and raw bytes: 5 is the number, and the 16 hex digits
    // make 8 bytes.
    EXPECT_EQ(point->number, 5);
    EXPECT_EQ(point->bytes.size(), 8u);
    // The whole text, order included, is what the first load and save gave.
    EXPECT_EQ(again->ToText(), ReadFile(path));
    EXPECT_LT(ReadFile(path).indexOf("Project {"), ReadFile(path).indexOf("FutureSection {"));
}

TEST_F(SettingsProfileTest, ReadsGiveTheDefaultForMissingValuesAndOtherKinds)
{
    // The file doesn't exist, so the profile starts empty, and the test works in memory without
    // saving.
    CRefcountPtr<SettingsProfileFile> file(new SettingsProfileFile(Path("none.pproj")));
    const auto section = SectionOf(file.Get(), "S");
    section->SetInt("int", 7);
    section->SetDouble("double", 2.5);
    section->SetBool("bool", true);
    section->SetString("text", "abc");
    // One row for each key, with the result expected from each of the four getters. Only the int
    // converts: 7 also reads as 7.0 and as true. The double 2.5 is not cut to 2, and the bool does
    // not read as 1; both give the default. The defaults differ from the stored values, so a
    // fallback can't be mistaken for a read.
    struct Case
    {
        const char* key;
        int asInt;
        double asDouble;
        bool asBool;
        const char* asText;
    };
    // Defaults: -1, -1.5, false, "dflt".
    const Case cases[] = {
        {"int", 7, 7.0, true, "dflt"},        {"double", -1, 2.5, false, "dflt"},
        {"bool", -1, -1.5, true, "dflt"},     {"text", -1, -1.5, false, "abc"},
        {"missing", -1, -1.5, false, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(section->GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(section->GetDouble(c.key, -1.5), c.asDouble);
        EXPECT_EQ(section->GetBool(c.key, false), c.asBool);
        EXPECT_EQ(section->GetString(c.key, "dflt"), c.asText);
    }
    // A value and a section may share a key.
    SectionOf(file.Get(), "S\\int")->SetInt("inner", 1);
    EXPECT_EQ(section->GetInt("int", -1), 7);
    // Reaches the same place as the path "S\\int" by putting one section over another.
    EXPECT_EQ(SectionOf(section.Get(), "int")->GetInt("inner", -1), 1);
}

TEST_F(SettingsProfileTest, OnlyARealChangeMakesTheFileDirty)
{
    const QString path = Path("dirty.pproj");
    // All on one line: blanks separate the parts as well as line breaks do.
    WriteFile(path, "calvetro-stream 1 S { a i 1 }");
    CRefcountPtr<SettingsProfileFile> file(new SettingsProfileFile(path));
    const auto section = SectionOf(file.Get(), "S");
    // Setting an equal value still reports success; true means that the value is stored, not that
    // it changed.
    EXPECT_TRUE(section->SetInt("a", 1));
    EXPECT_FALSE(file->IsDirty());
    EXPECT_FALSE(section->DeleteValue("missing"));
    EXPECT_FALSE(file->IsDirty());
    // The number stays 1, but its kind goes from int to double, which would change the saved text.
    EXPECT_TRUE(section->SetDouble("a", 1.0));
    EXPECT_TRUE(file->IsDirty()) << "another kind is a change";
    // Saving clears the flag, so the check below sees the effect of the deletion alone.
    file->Save();
    EXPECT_TRUE(section->DeleteValue("a"));
    EXPECT_TRUE(file->IsDirty());
    EXPECT_FALSE(section->HasValue("a"));
}

TEST_F(SettingsProfileTest, ABrokenFileFailsNamingTheFileAndTheLine)
{
    // The place is a piece of text that the error message must contain beside the file's path.
    struct Case
    {
        const char* name;
        QByteArray text;
        const char* place;
    };
    const Case cases[] = {
        {"not a stream", "[Project]\nMasterProject=x\n", "line 1"},
        {"empty", "", "line 1"},
        {"newer version", "calvetro-stream 9\n", "newer version"},
        {"unclosed section", "calvetro-stream 1\nProject {\n  a i 1\n", "line 4"},
        {"bad number", "calvetro-stream 1\nProject {\n  a i 12x\n}\n", "line 3"},
        {"unclosed text", "calvetro-stream 1\n\nS {\n b s \"abc\n}\n", "line"},
        {"stray brace", "calvetro-stream 1\n}\n", "line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("broken.pproj");
        WriteFile(path, c.text);
        // Caught by hand, since EXPECT_THROW would check the type but not the message. An
        // exception of another type leaves the loop and fails the test.
        try {
            SettingsProfileFile file(path);
            ADD_FAILURE() << "read without error";
        } catch (const CFormatException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path.toStdString()), std::string::npos) << message;
            EXPECT_NE(message.find(c.place), std::string::npos) << message;
        }
    }
}

TEST_F(SettingsProfileTest, UnfitFilesFailAsFileErrorsAndAMissingOneOnlyWhenItMustExist)
{
    for (const test::Unfit kind : test::kUnfitKinds) {
        SCOPED_TRACE(test::UnfitName(kind));
        const QString path = Path(QString::fromStdString("unfit-" + test::UnfitName(kind)));
        // Gets the loader's own size limit, so the test follows when that limit changes.
        ASSERT_TRUE(test::MakeUnfit(kind, path, SettingsProfileFile::kMaxFileSize));
        // The braces matter: with round ones the statement would declare a variable named path and
        // open nothing.
        EXPECT_THROW(SettingsProfileFile{path}, CFileException);
    }
    const QString missing = Path("missing.pproj");
    // True demands that the file exists; without it, a missing file counts as an empty profile.
    EXPECT_THROW(SettingsProfileFile(missing, true), CFileException);
    SettingsProfileFile empty(missing);
    EXPECT_FALSE(empty.IsDirty());
    EXPECT_FALSE(empty.HasValue("a"));
    EXPECT_FALSE(QFileInfo::exists(missing)) << "reading never creates the file";
}

TEST_F(SettingsProfileTest, AFailedSaveKeepsTheOldFileAndTheDirtyFlag)
{
    const QString path = Path("kept.pproj");
    const QByteArray old = "calvetro-stream 1\nS {\n  a i 1\n}\n";
    WriteFile(path, old);
    SettingsProfileFile file(path);
    // 4096 characters can't fit under the limit of 1024 bytes set below, so the write has to fail
    // partway.
    file.SetString("padding", CString(std::string(4096, 'x')));
    {
        // Lives only in this block, so the checks and the test output after it are not bound by
        // the limit.
        test::FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.IsApplied());
        EXPECT_THROW(file.Save(), CFileException);
    }
    EXPECT_EQ(ReadFile(path), old);
    // The change is still unsaved, so the flag must stay for a later save to be known as needed.
    EXPECT_TRUE(file.IsDirty());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"kept.pproj"})
        << "no temporary file left";
}

TEST_F(SettingsProfileTest, ANewFileGetsTheAskedPermissionsAndAnOldOneKeepsItsOwn)
{
    // In each case a file is saved with the asked mode; existing is the mode of a file already
    // there, and expected the mode after the save.
    struct Case
    {
        const char* name;
        AtomicFile::NewFile newFile;
        unsigned existing; // 0: no file before
        unsigned expected;
    };
    // Fixed so that the result doesn't depend on the caller's environment: 022 takes write access
    // from group and others, which gives 0644 for a shared file. The mask belongs to the whole
    // process, so the old one is put back after the loop.
    const mode_t mask = ::umask(022);
    const Case cases[] = {
        {"new, owner only", AtomicFile::NewFile::OwnerOnly, 0, 0600},
        {"new, shared", AtomicFile::NewFile::Shared, 0, 0644},
        {"existing, owner only asked", AtomicFile::NewFile::OwnerOnly, 0640, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QString("perm-%1.pproj").arg(c.name));
        if (c.existing) {
            WriteFile(path, "calvetro-stream 1\n");
            // Set explicitly, because a mode given at creation would pass through the mask.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.existing), 0);
        }
        SettingsProfileFile file(path);
        file.SetInt("a", 1);
        file.Save(c.newFile);
        // The asked mode applies only to a file that the save creates: 0640 stays 0640 although
        // owner only was asked.
        EXPECT_EQ(Permissions(path), c.expected);
    }
    ::umask(mask);
}

TEST_F(SettingsProfileTest, SectionsMadeOverASectionFollowItsReplacedProfile)
{
    // With a byte array the profile is parsed from that text; nothing was written to the path
    // before.
    CRefcountPtr<SettingsProfile> first(
        new SettingsProfileFile(Path("a.pproj"), QByteArray("calvetro-stream 1 P { v i 1 }")));
    CRefcountPtr<SettingsProfile> second(
        new SettingsProfileFile(Path("b.pproj"), QByteArray("calvetro-stream 1 P { v i 2 }")));
    const auto root = SectionOf(first, "");
    // Built over root and not over the profile itself. Reads go from section through root to the
    // profile, so a replacement made in root reaches section as well.
    const auto section = SectionOf(root.Get(), "P");
    EXPECT_EQ(section->GetInt("v", 0), 1);
    root->ReplaceProfile(second);
    // The same section object now gives 2: it looks the profile up through root and keeps no value
    // of its own.
    EXPECT_EQ(section->GetInt("v", 0), 2);
    root->ReplaceProfile(CRefcountPtr<SettingsProfile>(new SettingsProfileNull));
    // Nothing is stored there, so this 0 is the default passed in.
    EXPECT_EQ(section->GetInt("v", 0), 0);
    EXPECT_FALSE(section->SetInt("v", 3)) << "the null profile stores nothing";
    root->ReplaceProfile(second);
    // Still 2, because the 3 went to the null profile and was refused.
    EXPECT_EQ(section->GetInt("v", 0), 2);
    // A null pointer is not the same as the null profile object: the first is refused with an
    // exception, the second is a valid target.
    EXPECT_THROW(root->ReplaceProfile(nullptr), CCustomException);
}

// A small persistent object for the profile-object functions.
class StoredPoint : public IPersistent
{
public:
    // This name heads the object's block in the stored text, as in "StoredPoint { ... }".
    CString GetPersistID() const override { return "StoredPoint"; }
    int x = 0;
    CString label;

protected:
    void SaveImpl(IOStream& out) const override
    {
        out.WriteInt("x", x);
        out.WriteStr("label", label);
    }
    // Handles one key for each call, so the order of the keys doesn't matter. The names must match
    // those in SaveImpl, and false says that the key is not one of its own.
    bool LoadImpl(IIStream& in, const CString& key) override
    {
        if (key == "x")
            x = in.ReadInt();
        else if (key == "label")
            label = in.ReadStr();
        else
            return false;
        return true;
    }
};

// Has another name and no content, so that its stored form is valid text but not a StoredPoint.
class StoredOther : public IPersistent
{
public:
    CString GetPersistID() const override { return "StoredOther"; }

protected:
    void SaveImpl(IOStream&) const override {}
    bool LoadImpl(IIStream&, const CString&) override { return false; }
};

TEST_F(SettingsProfileTest, AProfileObjectRoundTripsAndABrokenOneFailsNamingItsKey)
{
    CRefcountPtr<SettingsProfileFile> file(new SettingsProfileFile(Path("objects.pproj")));
    const auto section = SectionOf(file.Get(), "Actions");
    StoredPoint point;
    point.x = 42;
    // The object is kept as text inside a text value, so quotes and line breaks pass through two
    // layers of quoting: the object's own stream and the profile file around it.
    point.label = "a \"quoted\"\nlabel";
    WriteProfileObject_Throw(*section, "Point", point);
    file->Save();

    // Reads back from disk, so both layers are really undone and not just the copy in memory.
    CRefcountPtr<SettingsProfileFile> again(new SettingsProfileFile(Path("objects.pproj")));
    StoredPoint read;
    EXPECT_TRUE(ReadProfileObject_Throw(*SectionOf(again.Get(), "Actions"), "Point", read));
    EXPECT_EQ(read.x, 42);
    EXPECT_EQ(read.label, point.label);
    // A missing key is a plain false and not an exception; only a value that is there but can't be
    // read throws.
    EXPECT_FALSE(ReadProfileObject_Throw(*section, "Missing", read));

    StoredOther other;
    WriteProfileObject_Throw(*section, "Other", other);
    section->SetString("Broken", "calvetro-stream 1 StoredPoint { x i");
    section->SetInt("Number", 3);
    section->SetString("Two", "calvetro-stream 1 StoredPoint { } StoredPoint { }");
    // Four ways to be broken: an object with another name, a text cut off after a kind letter, a
    // number where text is needed, and a second object after the first.
    for (const char* key : {"Other", "Broken", "Number", "Two"}) {
        SCOPED_TRACE(key);
        try {
            ReadProfileObject_Throw(*section, key, read);
            ADD_FAILURE() << "read without error";
        } catch (const CFormatException& e) {
            EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
        }
        CString error;
        // The variant that doesn't throw must reject the same inputs and put the reason into
        // error.
        EXPECT_FALSE(ReadProfileObject(*section, key, read, &error));
        EXPECT_FALSE(error.IsEmpty());
    }
    SettingsProfileNull null;
    // A write that can't be stored must not pass silently, while reading from the null profile is
    // just a missing value.
    EXPECT_THROW(WriteProfileObject_Throw(null, "Point", point), CCustomException);
    EXPECT_FALSE(ReadProfileObject(null, "Point", read));
}

// Broken, truncated and odd profile files (the fuzz target's corpus): each reads and saves to a
// text that reads back the same, or fails as a broken file; nothing else.
TEST(SettingsProfileCorpusTest, EveryCorpusInputRoundTripsOrFailsCleanly)
{
    const QDir corpus(test::SourcePath(QStringLiteral("tests/platform/dravune/profile_corpus")));
    // Sorted by name, so that the cases run in the same order everywhere.
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // Without this a wrong folder would leave the loop with nothing to do.
    ASSERT_FALSE(files.isEmpty());
    int read = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        bool ok = false;
        // False stands for an input rejected as broken, which is fine here; any exception that
        // gets out is a failure.
        EXPECT_NO_THROW(ok = test::ReadProfileAndRoundTrip(ReadFile(corpus.filePath(name))));
        read += ok ? 1 : 0;
        if (name == "valid")
            EXPECT_TRUE(ok);
    }
    // Keeps the test from passing when every input is rejected.
    EXPECT_GT(read, 0);
}

} // namespace
} // namespace tessaro::settings_profile_test
