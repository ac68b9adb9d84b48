// The embedded count: copies start unowned and assignment keeps the owners, which is what lets
// reference-counted records default their copy members; MakeSP hands out one reference, also
// of a class that keeps its constructors private.
#include "Platform/Core/RefCount.h"

#include <gtest/gtest.h>

using namespace Kelvor;

namespace {

class Counted : public RefCountImpl {
public:
    explicit Counted(int initial = 0, int* destroyed = nullptr)
        : value(initial), m_destroyed(destroyed)
    {
    }
    Counted(const Counted&) = default;
    Counted& operator=(const Counted&) = default;

    int value;

protected:
    ~Counted() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }

private:
    int* m_destroyed;
};

// Objects only under an SP: the constructor is reachable through MakeSP alone.
class OnlyShared : public RefCountImpl {
public:
    static SP<OnlyShared> Create(int initial) { return MakeSP<OnlyShared>(initial); }
    int value;

private:
    KELVOR_MAKE_SP_FRIEND;
    explicit OnlyShared(int initial) : value(initial) {}
    ~OnlyShared() override = default;
};

} // namespace

TEST(RefCountImpl, ACopyStartsUnownedAndAnAssignedObjectKeepsItsOwners)
{
    const SP<Counted> source = MakeSP<Counted>(7);
    const SP<Counted> secondOwner = source;
    ASSERT_EQ(source->GetRefCount(), 2);

    const SP<Counted> copy = MakeSP<Counted>(*source);
    EXPECT_EQ(copy->value, 7);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(source->GetRefCount(), 2);

    const SP<Counted> target = MakeSP<Counted>(1);
    *target = *source;
    EXPECT_EQ(target->value, 7);
    EXPECT_EQ(target->GetRefCount(), 1);
    EXPECT_EQ(source->GetRefCount(), 2);
}

TEST(MakeSP, HandsOutOneReferenceAndTheLastReleaseDestroysOnce)
{
    int destroyed = 0;
    {
        const SP<Counted> made = MakeSP<Counted>(3, &destroyed);
        EXPECT_EQ(made->GetRefCount(), 1);
        const SP<const IRefCountable> asBase = made;
        EXPECT_EQ(made->GetRefCount(), 2);
    }
    EXPECT_EQ(destroyed, 1);

    const SP<OnlyShared> onlyShared = OnlyShared::Create(5);
    EXPECT_EQ(onlyShared->value, 5);
    EXPECT_EQ(onlyShared->GetRefCount(), 1);
}
