// The face painter settings: their faces in the face layout and the check of the stored index.
#include "Applications/Daxen/Painters/Settings/SettingsPainterFace.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using Proc::FacePoint;

namespace {

// The default face stands between two filled ones, so a stored form that dropped empty faces would
// change both the count and the place of the third. Negative coordinates are covered as well.
std::vector<Proc::Face> SampleFaces()
{
    return {Proc::Face(Proc::Outline({{1, 2}, {3, 4}}), {}, {},
                       Proc::Eyes(Proc::Eye(Proc::FaceItemBase({{5, 6}}), FacePoint(7, 8)), {}), {},
                       Proc::Face::Frame(FacePoint(-1, -1), FacePoint(9, 9))),
            Proc::Face(), Proc::Face(Proc::Outline({{-10, 20}}), {}, {}, {}, {})};
}

// Index 2 is the last of the three faces, so a kept index falls out of range as soon as fewer
// faces are read.
SP<SettingsPainterFace> SampleSettings()
{
    const SP<SettingsPainterFace> settings = SettingsPainterFace::Create();
    settings->SetPackageName("faces");
    settings->SetFaces(SampleFaces());
    settings->SetCurrentIndex(2);
    return settings;
}

TEST(SettingsPainterFaceTest, FacesRoundTripThroughTheSessionText)
{
    const SP<SettingsPainterFace> written = SampleSettings();
    // Goes through text and not just the tree, so a value that the text form loses or rounds shows
    // up in the comparison.
    const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(*written));
    const std::vector<std::string> keys = DaxenTest::KeysOf(tree);
    // Must stop the test on failure: with fewer than two keys the unsigned keys.size() - 2 would
    // wrap around.
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[keys.size() - 2], "keyPainterFaceSettingsCurrentIndex");
    EXPECT_EQ(keys.back(), "keyPainterFaceSettingsFaces");

    // Starts from a default object, so what matches below can only have come from the tree.
    SettingsPainterFace read;
    DaxenTest::Read(read, tree);
    EXPECT_EQ(read.GetFaces(), SampleFaces());
    EXPECT_EQ(read.GetCurrentIndex(), 2u);
    EXPECT_EQ(read.GetPackageName(), "faces");
}

TEST(SettingsPainterFaceTest, ReadingReplacesTheFaces)
{
    struct Case {
        const char* text;
        std::size_t faces;
    };
    // The first two texts give no index and leave no faces, and the read is expected to pass
    // although the sample's index was 2. The third has one face and therefore brings index 0
    // along.
    const Case cases[] = {
        {"{}", 0},
        {R"({"keyPainterFaceSettingsFaces": []})", 0},
        {R"({"keyPainterFaceSettingsCurrentIndex": 0, "keyPainterFaceSettingsFaces": [{}]})", 1},
    };
    for (const Case& c : cases) {
        const SP<SettingsPainterFace> settings = SampleSettings();
        DaxenTest::ReadText(*settings, c.text);
        EXPECT_EQ(settings->GetFaces().size(), c.faces) << c.text;
        if (c.faces != 0) {
            EXPECT_EQ(settings->GetFaces()[0], Proc::Face()) << c.text;
        }
    }
}

TEST(SettingsPainterFaceTest, AnIndexPastTheStoredFacesIsRefusedAndChangesNothing)
{
    // With one face only index 0 is valid, so 1 is refused. In the second text the sample's index
    // 2 stays in force and is past two faces.
    const char* const texts[] = {
        R"({"keyPainterFaceSettingsCurrentIndex": 1, "keyPainterFaceSettingsFaces": [{}]})",
        // The index kept from before is checked as well.
        R"({"keyPainterSettingsPackageName": "x", "keyPainterFaceSettingsFaces": [{}, {}]})",
    };
    for (const char* text : texts) {
        const SP<SettingsPainterFace> settings = SampleSettings();
        EXPECT_THROW(DaxenTest::ReadText(*settings, text), DaxenException) << text;
        EXPECT_EQ(settings->GetFaces(), SampleFaces()) << text;
        EXPECT_EQ(settings->GetCurrentIndex(), 2u) << text;
        // The second text carries the name "x", so finding "faces" shows that no field was applied
        // before the refusal.
        EXPECT_EQ(settings->GetPackageName(), "faces") << text;
    }
}

TEST(SettingsPainterFaceTest, TheOtherFacesEffectIsNeitherStoredNorRead)
{
    const SP<SettingsPainterFace> settings = SampleSettings();
    settings->SetOtherFacesEffect(
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectAcid::CLASS_ID));
    const SP<IEffectSettings> kept = settings->GetOtherFacesEffect();
    // The tree comes from settings on which this effect was not set, so a read that touched the
    // member would clear or replace the object kept above.
    DaxenTest::Read(*settings, DaxenTest::Write(*SampleSettings()));
    EXPECT_EQ(settings->GetOtherFacesEffect(), kept);
}

} // namespace
