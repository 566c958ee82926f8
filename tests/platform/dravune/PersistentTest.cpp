/*
 * Saves small objects to streams and checks what the registry creates, skips or refuses when they
 * are read back. Static factories enter the classes under string keys before the tests run. Save
 * writes a block under the object's key; ReadObject takes that key, finds the factory, checks its
 * family and lets the new object's LoadImpl handle the block's keys. A memory stream must be
 * rewound between writing and reading. The registry is shared by the tests, so entries made inside
 * a test are gone by its end.
 */
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/IPersistentImpl.h"
#include "platform/dravune/IPersistentStatic.h"
#include "platform/framework/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessaro {
namespace {

// A family of stored shapes, as pixel masks or attachments are families in the program.
class TestShape : public IPersistent
{
public:
    using PersistentFamily = TestShape;
    int size = 0;
};

class TestCircle : public IPersistentImpl<TestCircle, TestShape>
{
public:
    TestCircle() { ++constructed; }
    // Grows with each default construction, so a test can compare it before and after to show that
    // no object was made.
    static inline int constructed = 0;

protected:
    void SaveImpl(IOStream& out) const override { out.WriteInt("size", size); }
    bool LoadImpl(IIStream& in, const CString& key) override
    {
        if (key == "size") {
            size = in.ReadInt();
            return true;
        }
        // False reports the key as unknown, and the reader then skips its value or whole block.
        return false;
    }
};

// Made with the context it is read in.
class TestOwner
{
public:
    int created = 0;
};

class TestSquare : public IPersistentImpl<TestSquare, TestShape>
{
public:
    // The context yields a TestOwner if one was passed in, otherwise null; that is why owner is
    // tested before counting.
    explicit TestSquare(const PersistentContext& context) : owner(context.Get<TestOwner>())
    {
        if (owner)
            ++owner->created;
    }
    TestOwner* owner = nullptr;
    PersistentPtr<TestShape> child;

protected:
    void SaveImpl(IOStream& out) const override
    {
        out.WriteInt("size", size);
        // The child's Save writes its own keyed block inside "child", so the reader can find out
        // its class. Without a child the key is left out.
        if (child) {
            out.BeginBlock("child");
            child->Save(out);
            out.EndBlock();
        }
    }
    // Runs before the stored keys are read, so a size that the stream does not hold would show up
    // as -1.
    void BeforeLoadImpl(IIStream&) override { size = -1; }
    bool LoadImpl(IIStream& in, const CString& key) override
    {
        if (key == "size") {
            size = in.ReadInt();
            return true;
        }
        if (key == "child") {
            // The child's own block lies one level deeper: enter "child", read the object, then
            // leave, so that the square's next key follows. The owner is handed on as context for
            // the child.
            in.EnterBlock();
            child = IPersistentFactory::ReadObject<TestShape>(in, owner);
            in.LeaveBlock();
            return true;
        }
        return false;
    }
};

// Another family: must never be created where shapes are read.
class TestWindow : public IPersistentImpl<TestWindow>
{
public:
    TestWindow() { ++constructed; }
    static inline int constructed = 0;

protected:
    void SaveImpl(IOStream&) const override {}
    bool LoadImpl(IIStream&, const CString&) override { return false; }
};

// Registered with one static line each, as the program's classes are.
static IPersistentImpl<TestCircle, TestShape>::Factory s_circleFactory("test_circle");
static IPersistentImpl<TestSquare, TestShape>::Factory s_squareFactory("test_square");
static IPersistentImpl<TestWindow>::Factory s_windowFactory("test_window");
// Placed below the factories because statics of one file are initialised in order: "test_circle"
// is already registered here.
static const bool s_circleAlias = IPersistentFactory::RegisterAlias("test_round_thing", "test_circle");

TEST(PersistentTest, RegistryHoldsTheRegisteredKeys)
{
    const std::vector<CString> keys = IPersistentFactory::GetKeys();
    for (const char* key : {"test_circle", "test_square", "test_window"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), CString(key)), keys.end()) << key;
    EXPECT_TRUE(s_circleAlias);
    // An alias leads to the very factory of its target key, not to a second one.
    EXPECT_EQ(IPersistentFactory::Find("test_round_thing"), &s_circleFactory);
    EXPECT_EQ(IPersistentFactory::Find("no_such_key"), nullptr);
}

TEST(PersistentTest, StoredKeyCreatesItsClassWithItsBlock)
{
    TestCircle circle;
    circle.size = 12;
    EXPECT_EQ(circle.GetPersistID(), CString("test_circle"));
    CStreamMemory stream;
    EXPECT_TRUE(circle.Save(stream));
    stream.Rewind();
    PersistentPtr<TestShape> read = IPersistentFactory::ReadObject<TestShape>(stream);
    ASSERT_NE(read, nullptr);
    auto* readCircle = dynamic_cast<TestCircle*>(read.get());
    ASSERT_NE(readCircle, nullptr);
    EXPECT_EQ(readCircle->size, 12);
    // No key is left, so reading the object consumed its whole block.
    CString key;
    EXPECT_FALSE(stream.ReadKey(key));
}

TEST(PersistentTest, NestedObjectsAreCreatedWithTheirContext)
{
    TestOwner owner;
    TestSquare square(&owner);
    square.size = 3;
    auto child = std::make_unique<TestCircle>();
    child->size = 4;
    // Ownership moves from the unique_ptr to the PersistentPtr; release() keeps the circle from
    // being freed twice.
    square.child = PersistentPtr<TestShape>(child.release());
    COStreamText out;
    square.Save(out);
    CIStreamText in;
    in.OpenFromString(out.GetString());
    auto read = IPersistentFactory::ReadObject<TestShape>(in, &owner);
    auto* readSquare = dynamic_cast<TestSquare*>(read.get());
    ASSERT_NE(readSquare, nullptr);
    EXPECT_EQ(readSquare->owner, &owner);
    // One count for the square built above and one for the square read back; the circle takes no
    // context and adds none.
    EXPECT_EQ(owner.created, 2);
    EXPECT_EQ(readSquare->size, 3);
    ASSERT_NE(readSquare->child, nullptr);
    EXPECT_EQ(readSquare->child->size, 4);
}

TEST(PersistentTest, UnknownKeysInsideAnObjectAreSkipped)
{
    CStreamMemory stream;
    stream.BeginBlock("test_round_thing"); // an old key, through its alias
    stream.WriteStr("future", "x");
    stream.BeginBlock("future_block");
    stream.WriteInt("size", 99);
    stream.EndBlock();
    stream.WriteInt("size", 5);
    stream.EndBlock();
    stream.WriteInt("after", 1);
    stream.Rewind();
    auto read = IPersistentFactory::ReadObject<TestShape>(stream);
    ASSERT_NE(read, nullptr);
    // The 99 sits in the unknown inner block and is skipped with it; only the object's own "size"
    // counts. "after" must then be the next key.
    EXPECT_EQ(read->size, 5);
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    EXPECT_EQ(key, CString("after"));
}

TEST(PersistentTest, KeyOfAnotherFamilyIsRefusedBeforeCreation)
{
    TestWindow window;
    CStreamMemory stream;
    window.Save(stream);
    stream.Rewind();
    // Taken after the window above was built, so a later difference could only come from the
    // reader.
    const int before = TestWindow::constructed;
    try {
        IPersistentFactory::ReadObject<TestShape>(stream);
        FAIL() << "a window was accepted as a shape";
    } catch (const CFormatException& error) {
        EXPECT_NE(CString(error.what()).Find("test_window"), -1) << error.what();
    }
    EXPECT_EQ(TestWindow::constructed, before);

    // A reader that accepts both families takes it.
    stream.Rewind();
    // Create expects the key to have been read already and takes it as an argument, with the list
    // of families it may make.
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    auto any = IPersistentFactory::Create(
        stream, key, {PersistentFamilyIndex<TestShape>(), PersistentFamilyIndex<TestWindow>()});
    EXPECT_NE(dynamic_cast<TestWindow*>(any.get()), nullptr);
}

TEST(PersistentTest, UnknownKeyIsAFormatError)
{
    CStreamMemory stream;
    stream.BeginBlock("no_such_object");
    stream.EndBlock();
    stream.Rewind();
    EXPECT_THROW(IPersistentFactory::ReadObject<TestShape>(stream), CFormatException);
}

TEST(PersistentTest, SecondRegistrationOfAKeyIsRefused)
{
    const int before = TestCircle::constructed;
    {
        // The key is taken, so this factory stays unregistered and the first one keeps answering.
        IPersistentImpl<TestWindow>::Factory duplicate("test_circle");
        EXPECT_FALSE(duplicate.IsRegistered());
        EXPECT_EQ(IPersistentFactory::Find("test_circle"), &s_circleFactory);
        // Neither a registered key nor an existing alias can be given a new target.
        EXPECT_FALSE(IPersistentFactory::RegisterAlias("test_circle", "test_window"));
        EXPECT_FALSE(IPersistentFactory::RegisterAlias("test_round_thing", "test_window"));
    }
    // The refused duplicate's end does not remove the registered factory.
    EXPECT_EQ(IPersistentFactory::Find("test_circle"), &s_circleFactory);
    EXPECT_EQ(TestCircle::constructed, before);
}

// A dialog state that loads into itself.
class TestSettings : public IPersistentStatic
{
public:
    TestSettings() : IPersistentStatic("test_settings") {}
    int level = 0;

protected:
    void SaveImpl(IOStream& out) const override { out.WriteInt("level", level); }
    bool LoadImpl(IIStream& in, const CString& key) override
    {
        if (key != "level")
            return false;
        level = in.ReadInt();
        return true;
    }
};

TEST(PersistentTest, StaticObjectLoadsIntoItselfWhileItLives)
{
    // The saved object has to be gone before target is made, since both use the key
    // "test_settings".
    CStreamMemory stream;
    {
        TestSettings settings;
        settings.level = 7;
        settings.Save(stream);
    }
    EXPECT_EQ(IPersistentFactory::Find("test_settings"), nullptr);
    TestSettings target;
    stream.Rewind();
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    {
        PersistentPtr<> loaded =
            IPersistentFactory::Create(stream, key, {std::type_index(typeid(IPersistentStatic))});
        // Create hands out the live object itself, so the pointer must not own it.
        EXPECT_EQ(loaded.get(), &target);
    } // handing it back does not delete it
    EXPECT_EQ(target.level, 7);
}

// A factory that cannot make its object now (a window without a document).
class RefusingFactory : public IPersistentFactory
{
public:
    CString GetKey() const override { return "test_refusing"; }
    std::type_index GetFamily() const override { return PersistentFamilyIndex<TestShape>(); }
    // A null result is a valid answer, not an error: the reader skips the stored block and returns
    // null.
    PersistentPtr<> CreateObject(const PersistentContext&) override { return PersistentPtr<>(); }
};

TEST(PersistentTest, FactoryWithoutObjectSkipsTheBlock)
{
    RefusingFactory factory;
    ASSERT_TRUE(IPersistentFactory::Registry(factory));
    CStreamMemory stream;
    stream.BeginBlock("test_refusing");
    stream.WriteInt("size", 1);
    stream.EndBlock();
    stream.WriteInt("next", 2);
    stream.Rewind();
    EXPECT_EQ(IPersistentFactory::ReadObject<TestShape>(stream), nullptr);
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    // Reaching "next" with its 2 shows that the refused block was passed over completely.
    EXPECT_EQ(stream.ReadInt(), 2);
    // The registry refers to this local factory, so it has to be taken out before the factory goes
    // out of scope.
    IPersistentFactory::Unregister(factory);
    EXPECT_EQ(IPersistentFactory::Find("test_refusing"), nullptr);
}

} // namespace
} // namespace tessaro
