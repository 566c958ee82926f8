/*
 * Checks a container that keeps shared user data under names, with the focus on when items are
 * released. Test items write their tag into a vector on destruction, so the order and moment of
 * each release can be compared exactly. The vector is declared before the container in each such
 * test, because items still held at the end write into it while the container is destroyed.
 */
#include "platform/dravune/CUserDataContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tessaro;

namespace {

// User data that records its destruction in a shared log, by its tag.
class TaggedData final : public IUserData
{
public:
    // The vector is held by reference, so it must outlive every item that records into it.
    TaggedData(int tag, std::vector<int>& destroyed) : m_tag(tag), m_destroyed(destroyed) {}
    ~TaggedData() override { m_destroyed.push_back(m_tag); }
    int GetTag() const { return m_tag; }

private:
    int m_tag;
    std::vector<int>& m_destroyed;
};

// Gives -1 for null and for data of another type, since the cast of a null pointer is null too.
// Tags used in the tests must therefore not be -1.
int TagOf(const std::shared_ptr<IUserData>& data)
{
    const auto* tagged = dynamic_cast<const TaggedData*>(data.get());
    return tagged ? tagged->GetTag() : -1;
}

} // namespace

TEST(CUserDataContainerTest, StoresReplacesAndRemovesItemsByExactName)
{
    std::vector<int> destroyed;
    CUserDataContainer container;
    EXPECT_EQ(container.GetData("subtraction"), nullptr);

    container.SetData("subtraction", std::make_shared<TaggedData>(1, destroyed));
    container.SetData("fitter", std::make_shared<TaggedData>(2, destroyed));
    EXPECT_EQ(TagOf(container.GetData("subtraction")), 1);
    EXPECT_EQ(TagOf(container.GetData("fitter")), 2);
    // Names compare exactly.
    EXPECT_EQ(container.GetData("Subtraction"), nullptr);

    container.SetData("subtraction", std::make_shared<TaggedData>(3, destroyed));
    // The replaced item is gone as soon as SetData returns; the container keeps no second
    // reference to it.
    EXPECT_EQ(destroyed, std::vector<int>{1});
    EXPECT_EQ(TagOf(container.GetData("subtraction")), 3);
    EXPECT_EQ(container.GetCount(), 2u);

    EXPECT_TRUE(container.Remove("fitter"));
    // The second removal finds nothing and says so, and the list below shows that item 2 was
    // destroyed just once.
    EXPECT_FALSE(container.Remove("fitter"));
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));

    // Setting null removes.
    container.SetData("subtraction", nullptr);
    EXPECT_EQ(container.GetCount(), 0u);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
}

TEST(CUserDataContainerTest, RemoveAllReleasesEveryItemButATakenItemStaysValid)
{
    std::vector<int> destroyed;
    CUserDataContainer container;
    container.SetData("a", std::make_shared<TaggedData>(1, destroyed));
    container.SetData("b", std::make_shared<TaggedData>(2, destroyed));
    // From here on item 2 has two owners, the container and this pointer.
    std::shared_ptr<IUserData> taken = container.GetData("b");

    container.RemoveAll();
    EXPECT_EQ(container.GetCount(), 0u);
    // Item 2 is missing from the list although the container is empty, because the taken pointer
    // keeps it alive until its reset.
    EXPECT_EQ(destroyed, std::vector<int>{1});
    EXPECT_EQ(TagOf(taken), 2);
    taken.reset();
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
}

TEST(CUserDataContainerTest, AnItemsDestructorMayUseTheContainer)
{
    // Released outside the container's lock: a destructor that reads the container must not
    // deadlock.
    class ReadsOnDestruction final : public IUserData
    {
    public:
        explicit ReadsOnDestruction(CUserDataContainer& container) : m_container(container) {}
        ~ReadsOnDestruction() override { m_container.GetCount(); }

    private:
        CUserDataContainer& m_container;
    };
    CUserDataContainer container;
    container.SetData("x", std::make_shared<ReadsOnDestruction>(container));
    // Replacing the item runs the first one's destructor during SetData, which calls back into the
    // same container.
    container.SetData("x", std::make_shared<ReadsOnDestruction>(container));
    EXPECT_TRUE(container.Remove("x"));
    container.SetData("y", std::make_shared<ReadsOnDestruction>(container));
    // The items refer back to the container, so it is emptied here while it is still whole.
    // Otherwise the last destructor would call into a container that is itself being destroyed.
    container.RemoveAll();
    EXPECT_EQ(container.GetCount(), 0u);
}
