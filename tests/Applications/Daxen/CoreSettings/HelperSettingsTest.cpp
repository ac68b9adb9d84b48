/*
 * Checks what a HelperSettings record writes to a property tree and what a read does to an
 * existing record. Changed() supplies a record whose stored fields differ from the defaults, and
 * ExpectStoredFields compares those fields afterwards, so a value that was lost, reset or wrongly
 * overwritten shows up. Round trips read into a fresh record, while the tests for partial and
 * refused input read into Changed() to see what is left behind.
 */
#include "Applications/Daxen/CoreSettings/HelperSettings.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/DataVideoFF.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using Daxen::HelperSettings;

namespace {

// A record with every stored field away from its default.
HelperSettings Changed()
{
    HelperSettings settings;
    settings.undoSet = true;
    // Above 2147483647, so a detour through a signed 32-bit integer would turn it negative.
    settings.frameIndex = 4000000000u;
    settings.applyMode = HelperSettings::APPLY_AS_MASK | HelperSettings::APPLY_PUSH_INTERMEDIATE;
    settings.maxWidth = 640;
    // One below the 4294967295 that a default record writes, so it is still told apart from the
    // default.
    settings.maxHeight = 4294967294u;
    return settings;
}

// Leaves out attachment and maskInfo, which a record carries in memory but does not store.
void ExpectStoredFields(const HelperSettings& actual, const HelperSettings& expected)
{
    EXPECT_EQ(actual.undoSet, expected.undoSet);
    EXPECT_EQ(actual.frameIndex, expected.frameIndex);
    EXPECT_EQ(actual.applyMode, expected.applyMode);
    EXPECT_EQ(actual.maxWidth, expected.maxWidth);
    EXPECT_EQ(actual.maxHeight, expected.maxHeight);
}

} // namespace

TEST(HelperSettings, DefaultRecordWritesItsFiveKeysInOrder)
{
    const Core::Property tree = DaxenTest::Write(HelperSettings());
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{
                  "keyEffectSettingsHelperUndoSet", "tagEffectSettingsHelperFrameIndex",
                  "tagEffectSettingsHelperApplyMode", "tagEffectSettingsHelperMaxWidth",
                  "tagEffectSettingsHelperMaxHeight"}));
    EXPECT_EQ(tree.GetChild(0).GetType(), Core::Property::Type::Bool);
    EXPECT_FALSE(tree.GetChild(0).GetBool());
    // The unsigned 32-bit maximum must appear as a positive 64-bit number, not as -1.
    EXPECT_EQ(tree.GetChild(1).GetInt64(), 4294967295LL);
    EXPECT_EQ(tree.GetChild(2).GetInt64(), 0);
    EXPECT_EQ(tree.GetChild(3).GetInt64(), 4294967295LL);
    EXPECT_EQ(tree.GetChild(4).GetInt64(), 4294967295LL);
}

TEST(HelperSettings, StoredFieldsRoundTripThroughTextAndCarriedOnesStayBehind)
{
    HelperSettings written = Changed();
    written.attachment = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(2, 2));
    written.maskInfo.left = 11;

    // Starts from defaults, so each matching field must have come from the text.
    HelperSettings read;
    DaxenTest::Read(read, DaxenTest::ThroughText(DaxenTest::Write(written)));
    ExpectStoredFields(read, written);
    EXPECT_FALSE(read.attachment);
    EXPECT_EQ(read.maskInfo.left, 0u);
}

TEST(HelperSettings, ReadingOnlyTheApplyModeReplacesItAndKeepsTheRest)
{
    HelperSettings read = Changed();
    DaxenTest::ReadText(read, "{}");
    ExpectStoredFields(read, Changed());

    // 18 is 16 + 2, the two flags expected below. The stored number replaces the old mode; if it
    // were OR-ed in, the flags from Changed() would remain and the comparison would fail.
    DaxenTest::ReadText(read, R"({"tagEffectSettingsHelperApplyMode": 18})");
    EXPECT_EQ(read.applyMode,
              HelperSettings::APPLY_RUN_ON_MASK | HelperSettings::APPLY_NO_ALPHA_SAVE);
    HelperSettings expected = Changed();
    expected.applyMode = read.applyMode;
    ExpectStoredFields(read, expected);
}

TEST(HelperSettings, AStoredZeroLimitMeansNoLimit)
{
    // Both limits start at real values, so NO_LIMIT can only come from reading the zeros.
    HelperSettings read = Changed();
    DaxenTest::ReadText(read, R"({"tagEffectSettingsHelperMaxWidth": 0,
                                  "tagEffectSettingsHelperMaxHeight": 0})");
    EXPECT_EQ(read.maxWidth, HelperSettings::NO_LIMIT);
    EXPECT_EQ(read.maxHeight, HelperSettings::NO_LIMIT);

    // A zero set in code is kept, but never limits a frame.
    HelperSettings set;
    set.maxWidth = 0;
    set.maxHeight = 1;
    EXPECT_EQ(set.GetWidthLimit(), HelperSettings::NO_LIMIT);
    EXPECT_EQ(set.GetHeightLimit(), 1u);
    // The change from zero to NO_LIMIT belongs to reading a stored key. With the key absent, the
    // zero set in code stays.
    DaxenTest::ReadText(set, "{}");
    EXPECT_EQ(set.maxWidth, 0u);
}

TEST(HelperSettings, ValuesThatDoNotFitAreRefusedWholesale)
{
    // A valid undoSet of false stands before the bad value in each record, while Changed() has
    // true, so a read that applied fields one at a time would be caught. 4294967296 cut to 32 bits
    // would become 0 and 4294967297 would become 1, so the range has to be checked before
    // narrowing.
    const char* const records[] = {
        R"({"keyEffectSettingsHelperUndoSet": false, "tagEffectSettingsHelperFrameIndex": -1})",
        R"({"keyEffectSettingsHelperUndoSet": false, "tagEffectSettingsHelperFrameIndex": 4294967296})",
        R"({"keyEffectSettingsHelperUndoSet": false, "tagEffectSettingsHelperApplyMode": 64})",
        R"({"keyEffectSettingsHelperUndoSet": false, "tagEffectSettingsHelperApplyMode": -1})",
        R"({"keyEffectSettingsHelperUndoSet": false, "tagEffectSettingsHelperApplyMode": 4294967297})",
        R"({"keyEffectSettingsHelperUndoSet": false, "tagEffectSettingsHelperMaxWidth": -640})",
        R"({"keyEffectSettingsHelperUndoSet": false, "tagEffectSettingsHelperMaxHeight": 4294967296})",
    };
    for (const char* record : records) {
        HelperSettings read = Changed();
        EXPECT_THROW(DaxenTest::ReadText(read, record), Daxen::DaxenException) << record;
        ExpectStoredFields(read, Changed());
    }
}

TEST(HelperSettings, CopiesShareTheAttachment)
{
    HelperSettings settings;
    settings.attachment = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(2, 2));
    // Measured rather than assumed, so the test depends only on the one reference that the copy
    // adds.
    const long before = settings.attachment->GetRefCount();
    const HelperSettings copy = settings;
    EXPECT_EQ(copy.attachment, settings.attachment);
    EXPECT_EQ(settings.attachment->GetRefCount(), before + 1);
}
