// The editing state of a history step: deep copies, the stored form with its optional parts,
// transactional reads, background comparison and the resolution's transfer into metadata.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <tuple>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

using Keys = std::vector<std::string>;

// The radius serves as a marker: tests tell one effect from another by it.
IEffectSettings::Ptr Acid(int radius)
{
    Proc::SettingsEffectAcid settings;
    settings.SetRadius(radius);
    return AcidSettings::Create(settings);
}

// The cast is to a reference, so an effect of another type throws std::bad_cast instead of giving
// a null pointer.
int RadiusOf(const IEffectSettings& effect)
{
    return dynamic_cast<const AcidSettings&>(effect).GetTypedSettings().GetRadius();
}

// A state with every stored field off its default, both optional parts included.
SettingsCore Changed()
{
    // Acid returns a non-const Ptr, which selects the constructor that keeps the given object
    // instead of cloning it. The state therefore starts with one effect, and the push below makes
    // two, with radii 7 and 8.
    SettingsCore state(Acid(7));
    state.effects.effects.push_back(Acid(8));
    state.effects.package.packageName = "package";
    state.passThrough.resolution = 300.5;
    state.generalFrame.fileName = ioPath("frames/step 1.raw");
    state.background = MakeSP<BackgroundSettings>();
    state.background->fileName = "backgrounds/sky.png";
    state.background->color = Proc::Color(1, 2, 3, 200);
    // The three size limit fields are not stored, so they show whether an operation went through a
    // member copy or through the stored form: a copy keeps 640 by 480, a read gives false and
    // zeros.
    state.background->limitSize = true;
    state.background->maxWidth = 640;
    state.background->maxHeight = 480;
    // The 4:3 aspect is likewise lost in the stored form, where it reads back as 1:1. Tests use it
    // to notice a frame that was rebuilt from its record.
    state.customFrame =
        MakeSP<CustomFrameSettings>(PIX_FMT_BGRA, Conf::FrameInfo(4000000, 30, 4, 3),
                                    Proc::Color(250, 251, 252, 253), "canvas", "frames/canvas");
    return state;
}

// Passes when both states hold equal values in different objects. Both optional parts must be set
// in the two states, as they are in Changed.
void ExpectIndependent(const SettingsCore& copy, const SettingsCore& source)
{
    EXPECT_EQ(copy.passThrough.resolution, source.passThrough.resolution);
    EXPECT_EQ(copy.generalFrame.fileName, source.generalFrame.fileName);
    EXPECT_TRUE(copy.effects == source.effects);
    // The sizes are asserted first because the loop indexes both lists with the same counter.
    ASSERT_EQ(copy.effects.effects.size(), source.effects.effects.size());
    // This compares the pointers, not the effects: equality of content was checked above, so here
    // each pair must be two objects.
    for (std::size_t i = 0; i < copy.effects.effects.size(); ++i)
        EXPECT_NE(copy.effects.effects[i], source.effects.effects[i]);
    ASSERT_TRUE(copy.background && copy.customFrame);
    EXPECT_NE(copy.background, source.background);
    EXPECT_NE(copy.customFrame, source.customFrame);
    EXPECT_TRUE(*copy.background == *source.background);
    // Operator== on backgrounds ignores the size limit and the stored form leaves it out, so
    // neither the comparison above nor the one of the trees below would notice its loss.
    EXPECT_EQ(copy.background->limitSize, source.background->limitSize);
    EXPECT_EQ(copy.background->maxWidth, source.background->maxWidth);
    EXPECT_EQ(copy.customFrame->frameInfo, source.customFrame->frameInfo);
    EXPECT_EQ(DaxenTest::Write(copy), DaxenTest::Write(source));
}

TEST(SettingsCoreStoredForm, ADefaultStateWritesTheThreeAlwaysPresentParts)
{
    const Core::Property tree = DaxenTest::Write(SettingsCore());
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (Keys{"tagPassThroughSettings", "tagEffectSettings", "tagGeneralFrameSettings"}));
    // The resolution is written even when none is set, with -1 as its default value.
    // FillMetadataSettings treats that value as no resolution.
    EXPECT_EQ(tree.Find("tagPassThroughSettings")->Find("keyPassThroughResolution")->GetDouble(),
              -1.0);
    EXPECT_EQ(tree.Find("tagGeneralFrameSettings")->Find("keyFileName")->GetString(), "");
}

TEST(SettingsCoreStoredForm, RoundTripsThroughTheSessionText)
{
    const SettingsCore written = Changed();
    // Passing the tree through text makes the reader work on parsed values, so a number or path
    // that the text form changes would show up here.
    const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(written));
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (Keys{"tagPassThroughSettings", "tagEffectSettings", "tagGeneralFrameSettings",
                    "tagBackgroundSettings", "tagCustomFrameSettings"}));
    EXPECT_EQ(
        DaxenTest::KeysOf(*tree.Find("tagCustomFrameSettings")),
        (Keys{"keyCustomFramePixFmt", "keyCustomFrameColor", "keyCustomFrameWidth",
              "keyCustomFrameHeight", "keyCustomFrameSettingsName", "keyCustomFrameFileName"}));
    // Colours are stored as their rgba word, unsigned.
    EXPECT_EQ(tree.Find("tagCustomFrameSettings")->Find("keyCustomFrameColor")->GetInt64(),
              std::int64_t(Proc::Color(250, 251, 252, 253).rgba()));

    // The target is a fresh state with null optional parts, so the read has to create the
    // background and the custom frame itself.
    SettingsCore read;
    DaxenTest::Read(read, tree);
    EXPECT_EQ(read.passThrough.resolution, 300.5);
    EXPECT_EQ(read.generalFrame.fileName, ioPath("frames/step 1.raw"));
    EXPECT_TRUE(read.effects == written.effects);
    EXPECT_EQ(read.effects.package.packageName, "package");

    // Asserted, not expected, because the following lines dereference the pointer. The custom
    // frame below is guarded in the same way.
    ASSERT_TRUE(read.background);
    EXPECT_EQ(read.background->fileName, "backgrounds/sky.png");
    EXPECT_EQ(read.background->color, Proc::Color(1, 2, 3, 200));
    // The size limit is not stored.
    EXPECT_FALSE(read.background->limitSize);
    EXPECT_EQ(read.background->maxWidth, 0u);

    ASSERT_TRUE(read.customFrame);
    const CustomFrameSettings& frame = *read.customFrame;
    EXPECT_EQ(frame.pixFmt, PIX_FMT_BGRA);
    EXPECT_EQ(frame.color, Proc::Color(250, 251, 252, 253));
    // The aspect is not stored and reads back square.
    EXPECT_EQ(frame.frameInfo, Conf::FrameInfo(4000000, 30, 1, 1));
    EXPECT_EQ(frame.settingsName, "canvas");
    EXPECT_EQ(frame.fileName, ioPath("frames/canvas"));
}

TEST(SettingsCoreStoredForm, AbsentKeys)
{
    // An empty node changes nothing, optional parts included.
    SettingsCore kept = Changed();
    const Core::Property before = DaxenTest::Write(kept);
    // Holding a second reference keeps the old frame alive, so a replacement could not be given
    // the same address and pass the identity check below.
    const SP<CustomFrameSettings> frame = kept.customFrame;
    DaxenTest::ReadText(kept, "{}");
    EXPECT_EQ(DaxenTest::Write(kept), before);
    EXPECT_EQ(kept.customFrame, frame);

    // A present background replaces the old object, size limit and all; a custom frame read
    // from a node without its keys takes the defaults of a record created by reading.
    SettingsCore replaced = Changed();
    // Keeps the old background alive past the read, both to compare addresses and to show further
    // down that its file name was not overwritten in place.
    const SP<BackgroundSettings> oldBackground = replaced.background;
    DaxenTest::ReadText(replaced, R"({"tagBackgroundSettings": {"keyBackgroundFileName": "b"},
                                      "tagCustomFrameSettings": {}})");
    ASSERT_TRUE(replaced.background);
    EXPECT_NE(replaced.background, oldBackground);
    EXPECT_EQ(replaced.background->fileName, "b");
    EXPECT_EQ(replaced.background->color, Proc::Color::Transparent());
    EXPECT_FALSE(replaced.background->limitSize);
    EXPECT_EQ(replaced.background->maxWidth, 0u);
    EXPECT_EQ(replaced.background->maxHeight, 0u);
    EXPECT_EQ(oldBackground->fileName, "backgrounds/sky.png");
    ASSERT_TRUE(replaced.customFrame);
    // These values are neither the old frame's nor all zero: BGR24, opaque black and a square
    // aspect. A missing key inside a present part therefore means the default, while a missing
    // part means the old value.
    EXPECT_EQ(replaced.customFrame->pixFmt, PIX_FMT_BGR24);
    EXPECT_EQ(replaced.customFrame->color, Proc::Color(0, 0, 0, 255));
    EXPECT_EQ(replaced.customFrame->frameInfo, Conf::FrameInfo(0, 0, 1, 1));
    EXPECT_EQ(replaced.customFrame->settingsName, "");
    // The parts without keys in the node keep their values.
    EXPECT_EQ(replaced.passThrough.resolution, 300.5);
    EXPECT_EQ(replaced.effects.effects.size(), 2u);

    // A fresh state keeps null optional parts.
    SettingsCore fresh;
    // Writing a default state leaves out the two optional tags, so reading it back must not create
    // empty objects for them.
    DaxenTest::Read(fresh, DaxenTest::Write(SettingsCore()));
    EXPECT_FALSE(fresh.background);
    EXPECT_FALSE(fresh.customFrame);
}

TEST(SettingsCoreStoredForm, ARefusedValueLeavesTheStateAsItWas)
{
    // The numbers sit just outside their ranges: 2147483648 is one above the largest int and
    // 4294967296 is one above the largest 32-bit word. The last two records put valid parts before
    // the bad one. With the resolution of 72 already parsed, the unknown effect class must still
    // leave 300.5 in the state.
    const char* const records[] = {
        R"({"tagCustomFrameSettings": {"keyCustomFramePixFmt": 9999}})",
        R"({"tagCustomFrameSettings": {"keyCustomFrameWidth": -1}})",
        R"({"tagCustomFrameSettings": {"keyCustomFrameHeight": 2147483648}})",
        R"({"tagCustomFrameSettings": {"keyCustomFrameColor": 4294967296}})",
        R"({"tagBackgroundSettings": {"keyBackgroundColor": -1}})",
        R"({"tagPassThroughSettings": {"keyPassThroughResolution": "high"}})",
        R"({"tagPassThroughSettings": {"keyPassThroughResolution": 72},
            "tagEffectSettings": {"keyEffectsCollection":
                [{"keyEffectItem": {"@class": "noSuchEffect"}}]}})",
        R"({"tagGeneralFrameSettings": {"keyFileName": "f"},
            "tagBackgroundSettings": {"keyBackgroundColor": 1},
            "tagCustomFrameSettings": {"keyCustomFramePixFmt": -2}})",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        SettingsCore state = Changed();
        const Core::Property before = DaxenTest::Write(state);
        const SP<BackgroundSettings> background = state.background;
        const SP<CustomFrameSettings> frame = state.customFrame;
        // The exception type is left open here, as the records fail in different layers. What
        // matters is the state afterwards.
        EXPECT_ANY_THROW(DaxenTest::ReadText(state, record));
        EXPECT_EQ(DaxenTest::Write(state), before);
        // Equal trees would not be enough: the original objects must still be in place, since
        // another holder of the background or frame relies on sharing them with the state.
        EXPECT_EQ(state.background, background);
        EXPECT_EQ(state.customFrame, frame);
        // The size limit and the aspect do not appear in the trees compared above, so they are
        // looked at directly.
        EXPECT_TRUE(state.background->limitSize);
        EXPECT_EQ(state.customFrame->frameInfo.aspectX, 4);
    }
}

TEST(SettingsCoreStoredForm, AnArrayWhereARecordIsExpectedIsAStoredInputError)
{
    struct Case {
        const char* text;
        // The key the error names.
        const char* key;
    };
    // Each text puts an array at a different depth, from the root down to a single entry of the
    // effects collection. The last key is a common prefix of the custom frame's keys, so the check
    // holds whichever of them the reader misses first.
    const Case cases[] = {
        {R"([{"tagPassThroughSettings": {}}])", "tagPassThroughSettings"},
        {R"({"tagPassThroughSettings": [{"keyPassThroughResolution": 72}]})",
         "keyPassThroughResolution"},
        {R"({"tagEffectSettings": [1]})", "tagEffectSettingsPackage"},
        {R"({"tagEffectSettings": {"keyEffectsCollection": [[{"keyEffectItem": {}}]]}})",
         "keyEffectItem"},
        {R"({"tagCustomFrameSettings": [{"keyCustomFrameWidth": 5}]})", "keyCustomFrame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsCore state = Changed();
        const Core::Property before = DaxenTest::Write(state);
        // Two exception types are accepted, provided the message names the key. An exception of
        // another type leaves the test body and fails the test.
        try {
            DaxenTest::ReadText(state, c.text);
            // ADD_FAILURE records the failure without throwing, so the state is still compared
            // after the handlers.
            ADD_FAILURE() << "read without an error";
        } catch (const Quessa::SerializerException& error) {
            EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
        } catch (const DaxenException& error) {
            EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
        }
        EXPECT_EQ(DaxenTest::Write(state), before);
    }
}

TEST(SettingsCoreCopy, CopyAndAssignmentShareNothing)
{
    const SettingsCore source = Changed();
    const SettingsCore copied(source);
    ExpectIndependent(copied, source);

    // Assignment is tested on a target with null optional parts, so it has to create them and not
    // just copy into existing ones.
    SettingsCore assigned;
    assigned = source;
    ExpectIndependent(assigned, source);

    // Each change goes through a pointer held by the copy: background, custom frame and first
    // effect. If one of them were shared, the source would show the new colour, the name "other"
    // or the radius 99.
    assigned.background->color = Proc::Color(9, 9, 9, 9);
    assigned.customFrame->settingsName = "other";
    dynamic_cast<AcidSettings&>(*assigned.effects.effects[0]).GetTypedSettings().SetRadius(99);
    EXPECT_EQ(source.background->color, Proc::Color(1, 2, 3, 200));
    EXPECT_EQ(source.customFrame->settingsName, "canvas");
    EXPECT_EQ(RadiusOf(*source.effects.effects[0]), 7);

    // Optional parts that the source lacks go.
    assigned = SettingsCore();
    EXPECT_FALSE(assigned.background);
    EXPECT_FALSE(assigned.customFrame);
    EXPECT_TRUE(assigned.effects.effects.empty());

    // Self-assignment must keep the very same objects. Clearing the effects before copying them
    // would lose them, and cloning would give equal contents at new addresses, which the pointer
    // comparisons catch.
    SettingsCore self = Changed();
    const SP<BackgroundSettings> background = self.background;
    const IEffectSettings::Ptr effect = self.effects.effects[0];
    const SettingsCore& alias = self;
    self = alias;
    EXPECT_EQ(self.background, background);
    EXPECT_EQ(self.effects.effects[0], effect);
}

// The four part records copy member by member with their defaulted copy members: the fields
// travel, the count never does.
template <class Record>
void ExpectCountStaysWithItsObject(const SP<Record>& source)
{
    // Raises the source's count to two, so a count copied along with the fields would differ from
    // the 0 and 1 expected below. The variable is not read again but has to live to the end of the
    // function.
    const SP<Record> secondOwner = source;
    const Record copy(*source);
    // The copy is a local object that no SP holds, so its count has to be 0 although the source's
    // is 2.
    EXPECT_EQ(copy.GetRefCount(), 0);
    EXPECT_EQ(DaxenTest::Write(copy), DaxenTest::Write(*source));

    const SP<Record> target = MakeSP<Record>();
    *target = *source;
    // One SP holds the target and two hold the source. An assignment that took over the count
    // would give 2 here, and the target would then not be freed when its single owner goes.
    EXPECT_EQ(target->GetRefCount(), 1);
    EXPECT_EQ(source->GetRefCount(), 2);
    EXPECT_EQ(DaxenTest::Write(*target), DaxenTest::Write(*source));
}

TEST(SettingsCoreCopy, PartRecordsCopyTheirFieldsButNotTheirCount)
{
    const SettingsCore state = Changed();
    // The first two parts are members held by value, so MakeSP copies them into counted objects.
    // The other two are already held by pointer and are cloned, which leaves the state's own
    // counts out of the check.
    ExpectCountStaysWithItsObject(MakeSP<PassThroughSettings>(state.passThrough));
    ExpectCountStaysWithItsObject(MakeSP<GeneralFrameSettings>(state.generalFrame));
    ExpectCountStaysWithItsObject(state.background->Clone());
    ExpectCountStaysWithItsObject(state.customFrame->Clone());
}

TEST(SettingsCoreCopy, ConstructionFromOneEffect)
{
    const IEffectSettings::Ptr effect = Acid(5);
    // The pointer type selects the constructor: a pointer to const is cloned, since the state must
    // be able to change its effect, while a plain Ptr is shared as the next block shows.
    const SettingsCore cloned{IEffectSettings::ConstPtr(effect)};
    ASSERT_EQ(cloned.effects.effects.size(), 1u);
    EXPECT_NE(cloned.effects.effects[0], effect);
    EXPECT_TRUE(*cloned.effects.effects[0] == *effect);

    const SettingsCore shared{effect};
    ASSERT_EQ(shared.effects.effects.size(), 1u);
    EXPECT_EQ(shared.effects.effects[0], effect);
    EXPECT_EQ(shared.passThrough.resolution, -1.0);
    EXPECT_FALSE(shared.background);

    // Both overloads refuse null, so the effect list of a state built this way does not start with
    // a null entry.
    EXPECT_THROW(SettingsCore{IEffectSettings::ConstPtr()}, DaxenException);
    EXPECT_THROW(SettingsCore{IEffectSettings::Ptr()}, DaxenException);
}

TEST(BackgroundSettings, ComparesFileNameAndColourOnly)
{
    struct Case {
        const char* name;
        std::string fileName;
        Proc::Color color;
        bool limitSize;
        std::uint32_t maxWidth;
        bool equal;
    };
    // Each row changes one aspect of the base. The fourth colour differs in alpha alone, 5 against
    // 4, so the comparison has to cover all four channels.
    const Case cases[] = {
        {"same", "a.png", Proc::Color(1, 2, 3, 4), false, 0, true},
        {"other size limit", "a.png", Proc::Color(1, 2, 3, 4), true, 100, true},
        {"other file name", "b.png", Proc::Color(1, 2, 3, 4), false, 0, false},
        {"other colour", "a.png", Proc::Color(1, 2, 3, 5), false, 0, false},
    };
    BackgroundSettings base;
    base.fileName = "a.png";
    base.color = Proc::Color(1, 2, 3, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundSettings other;
        other.fileName = c.fileName;
        other.color = c.color;
        other.limitSize = c.limitSize;
        other.maxWidth = c.maxWidth;
        EXPECT_EQ(base == other, c.equal);
        // Operator!= is checked on the same pair so that the two operators cannot drift apart.
        EXPECT_EQ(base != other, !c.equal);
    }
}

// Records the keyed sets, in order; nothing else is expected to be called.
class RecordingMetadata : public Proc::IImageMetadata, public RefCountImpl {
public:
    using Set = std::tuple<std::string, std::string, std::string, std::string>;
    // One entry for each SetValue call: kind, block, tag and value. Comparing the whole vector
    // checks the order and the number of calls as well as their contents.
    std::vector<Set> sets;

    // The remaining overrides throw std::logic_error, so a call that the tests do not expect ends
    // the test with the method's name instead of passing unnoticed.
    SP<IImageMetadata> Clone() const override { throw std::logic_error("Clone"); }
    Core::Property GetTree() const override { throw std::logic_error("GetTree"); }
    void SetValue(const std::string& kind, const std::string& block, const std::string& tag,
                  const std::string& value) override
    {
        sets.emplace_back(kind, block, tag, value);
    }
    std::optional<std::string> GetValue(const std::string&, const std::string&,
                                        const std::string&) const override
    {
        throw std::logic_error("GetValue");
    }
    void Clear(const std::string&, const std::string&, const std::string&,
               const std::vector<std::string>&) override
    {
        throw std::logic_error("Clear");
    }
    void WriteTo(const SP<Core::IDataOutput>&) const override { throw std::logic_error("WriteTo"); }
    void ReadFrom(const SP<Core::IDataInput>&) override { throw std::logic_error("ReadFrom"); }
};

TEST(PassThroughSettings, FillMetadataSettingsWritesBothResolutionsThenTheUnit)
{
    using M = Proc::IImageMetadata;
    struct Case {
        double resolution;
        const char* ratio;
    };
    // The resolution is written as a fraction in lowest terms: 300 becomes 300/1, and 72.5 becomes
    // 145/2 because 145 divided by 2 is 72.5.
    const Case cases[] = {{300.0, "300/1"}, {72.5, "145/2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        PassThroughSettings settings;
        settings.resolution = c.resolution;
        const SP<RecordingMetadata> metadata = MakeSP<RecordingMetadata>();
        settings.FillMetadataSettings(metadata);
        const std::vector<RecordingMetadata::Set> expected = {
            {M::EXIF, M::BLOCK_IMAGE, M::TAG_XRESOLUTION, c.ratio},
            {M::EXIF, M::BLOCK_IMAGE, M::TAG_YRESOLUTION, c.ratio},
            {M::EXIF, M::BLOCK_IMAGE, M::TAG_RESOLUTION_UOM, M::VAL_RESOLUTION_UOM_PPI},
        };
        EXPECT_EQ(metadata->sets, expected);
    }
}

TEST(PassThroughSettings, FillMetadataSettingsSetsNothingWithoutAResolution)
{
    // A tiny positive value counts as no resolution, just like zero and the default of -1. NaN
    // needs its own case: it compares false with every number, so a check of the form "skip if at
    // most the limit" would let it through.
    for (const double resolution : {0.00001, 0.0, -1.0, std::nan("")}) {
        SCOPED_TRACE(resolution);
        PassThroughSettings settings;
        settings.resolution = resolution;
        const SP<RecordingMetadata> metadata = MakeSP<RecordingMetadata>();
        settings.FillMetadataSettings(metadata);
        EXPECT_TRUE(metadata->sets.empty());
    }
}

} // namespace
