// The class registry template over small tables: exact lookups, insertion order, the first row of
// a repeated id, and ids read only when the registry is first asked for.
#include "Applications/Daxen/Interfaces/ClassRegistry.h"

#include "tests/Support/ThrownDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kelvor::Daxen;

namespace {

struct TestRow {
    const char* id;
    int value;
    // Counts the reads of the id, so a test can see when the registry is built.
    int* reads;

    const char* classId() const
    {
        ++*reads;
        return id;
    }
};

using Registry = ClassRegistry<TestRow>;
using Ids = std::vector<std::string>;

int g_orderedReads = 0;
constexpr TestRow g_ordered[] = {
    {"blur", 1, &g_orderedReads},
    {"acid", 2, &g_orderedReads},
    {"crop", 3, &g_orderedReads},
};

int g_repeatedReads = 0;
constexpr TestRow g_repeated[] = {
    {"blur", 1, &g_repeatedReads},
    {"acid", 2, &g_repeatedReads},
    {"blur", 3, &g_repeatedReads},
};

int g_countedReads = 0;
constexpr TestRow g_counted[] = {
    {"blur", 1, &g_countedReads},
    {"acid", 2, &g_countedReads},
};

} // namespace

TEST(ClassRegistry, KeepsTheRowsAndTheirIdsInTableOrder)
{
    const Registry& registry = Registry::Of<g_ordered>();
    EXPECT_EQ(registry.GetClassIds(), (Ids{"blur", "acid", "crop"}));
    ASSERT_EQ(registry.GetRows().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(registry.GetRows()[i].value, g_ordered[i].value);
        EXPECT_EQ(registry.IndexOf(g_ordered[i].id), i);
        EXPECT_EQ(registry.Find(g_ordered[i].id), &registry.GetRows()[i]);
    }
}

TEST(ClassRegistry, FindsExactIdsOnly)
{
    const Registry& registry = Registry::Of<g_ordered>();
    for (const char* id : {"Blur", "blur ", " acid", "cro", "", "crops"}) {
        EXPECT_EQ(registry.Find(id), nullptr) << id;
        // An id without a row is where an end iterator over the rows would be.
        EXPECT_EQ(registry.IndexOf(id), registry.GetRows().size()) << id;
    }
}

TEST(ClassRegistry, GetNamesTheKindAndTheQuotedIdOfAnUnknownId)
{
    const Registry& registry = Registry::Of<g_ordered>();
    EXPECT_EQ(&registry.Get("acid", "Test"), registry.Find("acid"));
    EXPECT_EQ(Kelvor::Testing::ThrownDescription([&] { registry.Get("Acid\n", "Test"); }, "Acid"),
              "Unknown Test type (Acid\\x0A)!");
}

TEST(ClassRegistry, ARepeatedIdKeepsItsFirstRow)
{
    // Debug builds stop at the repeated row; release builds keep going with the first.
    EXPECT_DEBUG_DEATH(Registry::Of<g_repeated>(), "share a class id");
#ifdef NDEBUG
    const Registry& registry = Registry::Of<g_repeated>();
    EXPECT_EQ(registry.GetClassIds(), (Ids{"blur", "acid"}));
    ASSERT_EQ(registry.GetRows().size(), 2u);
    EXPECT_EQ(registry.Find("blur")->value, 1);
    EXPECT_EQ(registry.Find("acid")->value, 2);
#endif
}

TEST(ClassRegistry, ReadsEachIdOnceWhenFirstAskedFor)
{
    // Nothing is read while the library loads: the ids may be constants not built yet.
    EXPECT_EQ(g_countedReads, 0);
    const Registry& first = Registry::Of<g_counted>();
    EXPECT_EQ(g_countedReads, 2);
    const Registry& second = Registry::Of<g_counted>();
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(g_countedReads, 2);
}
