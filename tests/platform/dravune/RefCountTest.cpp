/*
 * Checks the counting pointer by watching what it does to its pointee. Counted passes AddRef and
 * Release on to the base counter and tallies the calls in a Probe, which lives outside the object
 * and can still be read once the object is gone. The tests compare these tallies with the object's
 * own count through copies, assignments, outer counters and threads. A Probe has to be declared
 * before the pointers that use it, since the destructor of Counted still writes to it.
 */
#include "platform/dravune/RefCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace tessaro {
namespace {

// Counts calls and destruction so that tests can see exactly what the pointer did.
struct Probe
{
    // Atomic because the thread test counts from four threads at once.
    std::atomic<int> addRefs = 0;
    std::atomic<int> releases = 0;
    std::atomic<int> destroyed = 0;
};

class Counted : public IRefCounterT<>
{
public:
    explicit Counted(Probe& probe) : m_probe(probe) {}
    ~Counted() override
    {
        ++m_probe.destroyed;
        // The hook runs while the members are still alive; child is released only after this body
        // ends.
        if (onDestroy)
            onDestroy();
    }
    long AddRef() override
    {
        ++m_probe.addRefs;
        return IRefCounterT<>::AddRef();
    }
    long Release() override
    {
        ++m_probe.releases;
        return IRefCounterT<>::Release();
    }

    CRefcountPtr<Counted> child; // an object that only this one keeps alive
    std::function<void()> onDestroy;

private:
    Probe& m_probe;
};

TEST(RefCountTest, PointerHasTheLayoutOfOnePointer)
{
    // The count lives in the object, so the pointer needs no second field for it.
    static_assert(sizeof(CRefcountPtr<Counted>) == sizeof(Counted*));
    SUCCEED();
}

TEST(RefCountTest, NullPointerNeverCounts)
{
    Probe probe;
    {
        CRefcountPtr<Counted> empty;
        CRefcountPtr<Counted> fromNull(nullptr);
        CRefcountPtr<Counted> copy(empty);
        copy = nullptr;
        empty = fromNull;
        EXPECT_EQ(empty, nullptr);
    }
    EXPECT_EQ(probe.addRefs, 0);
    EXPECT_EQ(probe.releases, 0);
}

TEST(RefCountTest, LastReleaseDestroysTheObject)
{
    Probe probe;
    auto* object = new Counted(probe);
    {
        // A new object starts at zero, and the first pointer brings it to one.
        CRefcountPtr<Counted> first(object);
        EXPECT_EQ(object->GetRefCount(), 1);
        {
            CRefcountPtr<Counted> second(first);
            EXPECT_EQ(object->GetRefCount(), 2);
        }
        EXPECT_EQ(object->GetRefCount(), 1);
        EXPECT_EQ(probe.destroyed, 0);
    }
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_EQ(probe.addRefs, 2);
    EXPECT_EQ(probe.releases, 2);
}

TEST(RefCountTest, SelfAssignmentKeepsCountAndObject)
{
    Probe probe;
    CRefcountPtr<Counted> pointer(new Counted(probe));
    // Taking the raw pointer adds no reference.
    Counted* raw = pointer;
    pointer = pointer;
    pointer = raw;
    EXPECT_EQ(raw->GetRefCount(), 1);
    EXPECT_EQ(probe.destroyed, 0);
    // Each assignment counted the new pointee before releasing the old one.
    EXPECT_EQ(probe.addRefs, 3);
    // Construction added one reference, and each of the two assignments added one and released
    // one: 3 - 2 leaves 1.
    EXPECT_EQ(probe.releases, 2);
}

TEST(RefCountTest, AssigningAnObjectKeptAliveOnlyByTheOldPointeeIsSafe)
{
    Probe parentProbe;
    Probe childProbe;
    CRefcountPtr<Counted> pointer(new Counted(parentProbe));
    pointer->child = new Counted(childProbe);
    // The child is counted before the parent (its only other owner) goes.
    pointer = pointer->child;
    // The child's count goes from 1 to 2 on assignment, then back to 1 when the dying parent drops
    // its member.
    EXPECT_EQ(parentProbe.destroyed, 1);
    EXPECT_EQ(childProbe.destroyed, 0);
    EXPECT_EQ(pointer->GetRefCount(), 1);
}

// While the pointee is destroyed by the pointer's own Release, the pointer still holds the old
// value: destruction and assignment release first and never clear before.
TEST(RefCountTest, PointerStillHoldsTheOldPointeeWhileItIsReleased)
{
    Probe probe;
    // The optional lets the test end the pointer's life at a chosen moment: reset() runs its
    // destructor, which releases the last reference and so triggers the hook.
    std::optional<CRefcountPtr<Counted>> owner;
    Counted* seenDuringDestruction = nullptr;
    auto* object = new Counted(probe);
    object->onDestroy = [&] { seenDuringDestruction = owner->Get(); };
    owner.emplace(object);
    owner.reset();
    EXPECT_EQ(seenDuringDestruction, object);

    Probe otherProbe;
    CRefcountPtr<Counted> pointer(new Counted(probe));
    Counted* old = pointer;
    Counted* replacement = new Counted(otherProbe);
    old->onDestroy = [&] { seenDuringDestruction = pointer.Get(); };
    pointer = replacement;
    // Only the address is compared; the object behind old is already destroyed.
    EXPECT_EQ(seenDuringDestruction, old);
    EXPECT_EQ(pointer, replacement);

    // The replacement now takes the role of the old pointee, this time for assignment of null.
    old = pointer;
    old->onDestroy = [&] { seenDuringDestruction = pointer.Get(); };
    pointer = nullptr;
    EXPECT_EQ(seenDuringDestruction, old);
}

TEST(RefCountTest, NullAssignmentReleasesThenClears)
{
    Probe probe;
    CRefcountPtr<Counted> pointer(new Counted(probe));
    pointer = nullptr;
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_EQ(pointer, nullptr);
    EXPECT_EQ(probe.releases, 1);
}

TEST(RefCountTest, DerivedPointerConvertsToBasePointer)
{
    struct Derived : Counted
    {
        using Counted::Counted;
    };
    Probe probe;
    CRefcountPtr<Derived> derived(new Derived(probe));
    CRefcountPtr<Counted> base(derived);
    EXPECT_EQ(base, derived);
    // The converted pointer holds a reference of its own beside the derived one.
    EXPECT_EQ(derived->GetRefCount(), 2);
}

TEST(RefCountTest, InnerObjectCountsOnItsOuterObject)
{
    Probe outerProbe;
    Probe innerProbe;
    auto* outer = new Counted(outerProbe);
    CRefcountPtr<Counted> outerRef(outer);
    Counted inner(innerProbe); // a member-like part, never deleted through its own count
    // From here the counting calls on inner go to outer. Without this, the end of innerRef would
    // bring inner's own count to zero and delete an object that lives on the stack.
    inner.SetOuterRefCounter(outer);
    {
        CRefcountPtr<Counted> innerRef(&inner);
        // One reference comes from outerRef and one from innerRef, while inner's own count stays
        // at 0.
        EXPECT_EQ(outer->GetRefCount(), 2);
        EXPECT_EQ(inner.GetRefCount(), 0);
    }
    EXPECT_EQ(outer->GetRefCount(), 1);
    inner.SetOuterRefCounter(nullptr);
    EXPECT_EQ(innerProbe.destroyed, 0);
}

TEST(RefCountTest, CopiedObjectStartsWithoutReferences)
{
    Probe probe;
    CRefcountPtr<Counted> original(new Counted(probe));
    // Taking over the count of 1 would claim a reference that no pointer holds on the copy.
    Counted copy(*original);
    EXPECT_EQ(copy.GetRefCount(), 0);
}

TEST(RefCountTest, CountsAreSafeAcrossThreads)
{
    Probe probe;
    CRefcountPtr<Counted> shared(new Counted(probe));
    Counted* raw = shared;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared] {
            // Each round adds two references and drops both, so 4 threads with 20000 rounds make
            // 160000 pairs. A single lost update would leave a count other than 1 or destroy the
            // object early. The shared pointer itself is only read, so just the count is
            // contended.
            for (int i = 0; i < 20000; ++i) {
                CRefcountPtr<Counted> local(shared);
                CRefcountPtr<Counted> other;
                other = local;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(raw->GetRefCount(), 1);
    shared = nullptr;
    EXPECT_EQ(probe.destroyed, 1);
}

} // namespace
} // namespace tessaro
