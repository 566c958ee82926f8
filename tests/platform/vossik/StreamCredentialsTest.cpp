/*
 * Checks how stream IDs and passwords are made, judged and stored. The first two tests work on
 * plain values, while the fixture's test needs a keyring and follows one key through it: a first
 * read yields an ID without a password, a write adds the password, and a later read must return
 * both. That order matters, since each step relies on what the one before it stored.
 */
#include "platform/dravune/PasswordStrength.h"
#include "platform/dravune/SecretStore.h"
#include "platform/framework/Exceptions.h"
#include "platform/vossik/TolvexSourceId.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using namespace tessaro;

TEST(StreamCredentials, InstanceIdsAndNewIds)
{
    // Index 0 leaves the ID as it is; any suffix here would change the ID of a first instance.
    EXPECT_EQ(AddInstanceIndexToTolvexStringId("abc", 0), CString("abc"));
    EXPECT_EQ(AddInstanceIndexToTolvexStringId("abc", 3), CString("abc-3"));
    const CString first = MakeTolvexStreamId();
    EXPECT_EQ(first.GetLength(), 16);
    EXPECT_NE(first, MakeTolvexStreamId());
}

TEST(StreamCredentials, PasswordStrengthUsesTheFloorAndTheUserWords)
{
    EXPECT_DOUBLE_EQ(RequiredPasswordGuesses(6), 1e10);
    // Both words are lower case, yet "PlantFurnace" and "plantfurnace2024" must fail too: neither
    // a change of case nor an added year gets a known word through.
    const std::vector<CString> words{"f00dcafe12345678", "plantfurnace"};
    struct Case
    {
        const char* password;
        bool strong;
    } cases[] = {
        {"", false},
        {"password", false},
        {"qwertyuiop", false},
        {"plantfurnace2024", false}, // the stream name with a year
        {"f00dcafe12345678", false}, // the stream ID itself
        {"PlantFurnace", false},
        {"correct horse battery staple", true},
        {"vq7#Lm2!pZ9xRw", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPasswordStrongEnough(c.password, 6, words), c.strong) << c.password;
    CString reason;
    EXPECT_FALSE(IsPasswordStrongEnough("password", 6, words, &reason));
    EXPECT_FALSE(reason.IsEmpty());
}

// These run against a real keyring (run-keyring-tests.sh starts a private session bus with an
// unlocked gnome-keyring-daemon and sets CALVETRO_KEYRING_TEST); elsewhere they are skipped.
class StreamCredentialsKeyring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no keyring is touched.
        if (qEnvironmentVariableIsEmpty("CALVETRO_KEYRING_TEST"))
            GTEST_SKIP() << "needs a session bus with an unlocked keyring";
    }
};

TEST_F(StreamCredentialsKeyring, IdIsMadeOnceAndThePasswordStaysInTheKeyring)
{
    const SecretStore store("calvetro-test");
    // The random part gives each run a fresh key, so the empty password expected below can't be
    // upset by entries of an earlier run.
    const CString key = "test-product-" + MakeTolvexStreamId();
    const TolvexSourceCredentials first = ReadTolvexSourceId(store, key);
    EXPECT_EQ(first.streamId.GetLength(), 16);
    EXPECT_TRUE(first.password.IsEmpty());
    EXPECT_EQ(ReadTolvexSourceId(store, key).streamId, first.streamId);

    // The random part makes the text unique to this run, so a match in the file search below can't
    // come from older files.
    const CString password = "unusual stream secret " + MakeTolvexStreamId();
    WriteTolvexSourceId(store, key, first.streamId, password);
    const TolvexSourceCredentials second = ReadTolvexSourceId(store, key);
    EXPECT_EQ(second.streamId, first.streamId);
    EXPECT_EQ(second.password, password);

    // Nothing this process wrote under its private home holds the password.
    QDirIterator files(qEnvironmentVariable("CALVETRO_TEST_HOME"), QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_FALSE(file.readAll().contains(password.GetString())) << file.fileName().toStdString();
    }
    // The key is new in each run, so entries left here would pile up in the keyring.
    store.Remove(key + "/stream-id");
    store.Remove(key + "/stream-password");
}
