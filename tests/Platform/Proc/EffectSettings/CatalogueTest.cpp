// What holds for every processing settings class: identity, copies, comparison with another
// class, and the refusals the base keeps.
#include "AllClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>

using namespace Kelvor;
using namespace Kelvor::Proc;
using EffectSettingsTest::AllClasses;

namespace {

// Walks AllClasses and checks each settings class through the Settings base, using the entry's
// factory to build an object and its equal function to reach the class's own operator==. The
// compared flag splits the classes: those with it must answer IsEqualTo and reject a foreign
// class, and those without it must refuse even themselves. The last test uses its own table of
// filled objects, because default-built ones may hold nothing that a clone could wrongly share.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare clamps the length to the text, so a text shorter than the prefix is simply unequal
    // and nothing is thrown.
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

TEST(EffectSettingsCatalogue, ClassIdsAreOwnDistinctAndApartFromTheEngines)
{
    // The engine's own settings, painter and helper ids; ours must never meet them.
    const std::set<std::string> engineIds = {
        "effectSettingsSimple",      "effectSettingsCutStub",
        "effectSettingsTileStub",    "EffectsPackageOneInputWithBrush",
        "SettingsEffectFacePackage", "typeBrush",
        "applyEffectAlphaHelper"};
    std::set<std::string> seen;
    for (const auto& entry : AllClasses()) {
        SCOPED_TRACE(entry.name);
        EXPECT_FALSE(entry.classId.empty());
        EXPECT_TRUE(seen.insert(entry.classId).second) << "repeated id " << entry.classId;
        EXPECT_EQ(engineIds.count(entry.classId), 0u);
        EXPECT_FALSE(StartsWith(entry.classId, "typePaint"));
        // Addresses are compared, not texts: GetClassId must return a reference to the class's own
        // CLASS_ID. A class that forgot to override it would return its parent's. The reference
        // stays valid after the temporary object is gone because the entry refers to the same
        // static string.
        EXPECT_EQ(&entry.make()->GetClassId(), &entry.classId);
    }
}

TEST(EffectSettingsCatalogue, CloneIsAnEqualObjectOfTheSameClassThatOutlivesItsSource)
{
    for (const auto& entry : AllClasses()) {
        SCOPED_TRACE(entry.name);
        auto original = entry.make();
        const auto clone = original->Clone();
        ASSERT_NE(clone.get(), original.get());
        // typeid of a dereferenced polymorphic pointer gives the dynamic type, so a class that
        // merely inherited its parent's Clone is caught here.
        EXPECT_EQ(typeid(*clone), typeid(*original));
        EXPECT_TRUE(entry.equal(*clone, *original));
        // Classes without the flag throw from IsEqualTo, so asking them would end the test.
        if (entry.compared) {
            EXPECT_TRUE(clone->IsEqualTo(*original));
        }
        // Nothing of the clone may live in the source: the sanitizer run sees any sharing.
        original.reset();
        // Cloning the clone and comparing the two reads its members again after the source is
        // destroyed.
        EXPECT_TRUE(entry.equal(*clone->Clone(), *clone));
        EXPECT_EQ(clone->GetClassId(), entry.classId);
    }
}

TEST(EffectSettingsCatalogue, IsEqualToWithAnotherClassIsABadCast)
{
    const SettingsEffectEmpty empty;
    const SettingsEffectAcid acid;
    for (const auto& entry : AllClasses()) {
        if (!entry.compared) {
            continue;
        }
        SCOPED_TRACE(entry.name);
        const auto settings = entry.make();
        // The other object must be of a different class, so the empty settings are paired with
        // acid and the rest with empty. Both branches are cast because the two classes have no
        // common type for the conditional to pick.
        const Settings& other = entry.classId == SettingsEffectEmpty::CLASS_ID
                                    ? static_cast<const Settings&>(acid)
                                    : static_cast<const Settings&>(empty);
        EXPECT_THROW(settings->IsEqualTo(other), std::bad_cast);
    }
}

TEST(EffectSettingsCatalogue, UncomparedClassesRefuseIsEqualToEvenWithThemselves)
{
    for (const auto& entry : AllClasses()) {
        if (entry.compared) {
            continue;
        }
        SCOPED_TRACE(entry.name);
        const auto settings = entry.make();
        try {
            settings->IsEqualTo(*settings);
            ADD_FAILURE() << "IsEqualTo did not throw";
        } catch (const std::logic_error& error) {
            // Only the start of the message is fixed, so more text may follow the id.
            EXPECT_TRUE(StartsWith(
                error.what(), "Not implemented comparison for settings CLASS_ID=" + entry.classId))
                << error.what();
        }
        // The class's own operator== still answers.
        EXPECT_TRUE(entry.equal(*settings, *settings->Clone()));
    }
}

TEST(EffectSettingsCatalogue, NoClassFillsItselfFromText)
{
    for (const auto& entry : AllClasses()) {
        SCOPED_TRACE(entry.name);
        const auto settings = entry.make();
        try {
            settings->Deserialize("Radius=3");
            ADD_FAILURE() << "Deserialize did not throw";
        } catch (const SettingsException& error) {
            EXPECT_EQ(error.GetDescription(),
                      "Not implemented fill from string for settings CLASS_ID=" + entry.classId);
        }
    }
}

TEST(EffectSettingsCatalogue, UncomparedClassesAreExactlyTheThreeThatKeepTheRefusal)
{
    std::set<std::string> uncompared;
    for (const auto& entry : AllClasses()) {
        if (!entry.compared) {
            uncompared.insert(entry.name);
        }
    }
    // The flag decides which checks a class gets in the tests above. Without this list, a class
    // that lost its comparison would quietly move from one group to the other.
    EXPECT_EQ(uncompared,
              (std::set<std::string>{"SettingsEffectAlphaExtractor", "SettingsEffectBiColorToning",
                                     "SettingsEffectDirectionalAreaDeformation"}));
}

namespace {

// A settings object holding texts, lists or nested settings, and a change to one of them.
struct FilledCase {
    const char* name;
    // Builds a newly filled object on each call. It must give equal objects every time, since a
    // second one later stands for the source's state before the change.
    std::function<std::unique_ptr<Settings>()> make;
    std::function<void(Settings&)> change;
    std::function<bool(const Settings&, const Settings&)> equal;
};

// P is named by the caller, so generic lambdas convert to functions taking P&. The returned case
// hides P behind Settings, which lets cases of different classes share one array.
template <class P>
FilledCase Filled(const char* name, std::function<void(P&)> fill, std::function<void(P&)> change)
{
    return {name,
            [fill] {
                auto settings = std::make_unique<P>();
                fill(*settings);
                return std::unique_ptr<Settings>(std::move(settings));
            },
            [change](Settings& settings) { change(dynamic_cast<P&>(settings)); },
            &EffectSettingsTest::Equal<P>};
}

FaceItemBase Points(std::vector<FacePoint> points)
{
    return FaceItemBase(std::move(points));
}

} // namespace

TEST(EffectSettingsCatalogue, ClonesOwnTheirTextsListsAndNestedSettings)
{
    const FilledCase cases[] = {
        Filled<SettingsEffectGradient>(
            "gradient stops",
            [](auto& s) {
                s.SetStops({{0, Color(1, 2, 3, 4)}, {9, Color()}});
            },
            [](auto& s) {
                // This is a copy; the third stop, at 5 between 0 and 9, takes effect when the
                // stops are set back.
                auto stops = s.GetStops();
                stops[5] = Color(5, 5, 5, 5);
                s.SetStops(stops);
            }),
        Filled<SettingsEffectFaceDetection>(
            "detected faces",
            [](auto& s) {
                s.SetFaces({Face(Outline({{1, 2}}), Eyebrows(), Nose(), Eyes(), Mouth())});
            },
            [](auto& s) { s.SetFaces({}); }),
        Filled<SettingsEffectSketch>(
            "sketch stages with a radial trace",
            [](auto& s) {
                // The trace sits two levels down, inside the blur inside the sketch, so a clone
                // must copy through both.
                SettingsEffectBlurRadial motion;
                motion.SetTrace({{1.0, 2.0}, {3.0, 4.0}});
                s.SetMotion(motion);
            },
            [](auto& s) {
                SettingsEffectBlurRadial motion = s.GetMotion();
                motion.SetTrace({});
                s.SetMotion(motion);
            }),
        Filled<SettingsEffectTexture>(
            "texture image source",
            [](auto& s) {
                SettingsEffectVideoGenerator source;
                source.SetFirstText("paper.png");
                source.SetSecondText("textures");
                s.SetImageSource(source);
            },
            [](auto& s) { s.SetImageSource({}); }),
        Filled<SettingsColorspaceConverter>(
            "target pixel formats",
            [](auto& s) {
                s.SetPixelFormats({PIX_FMT_BGR24, PIX_FMT_BGRA});
            },
            [](auto& s) { s.SetPixelFormats({PIX_FMT_GRAY8}); }),
        Filled<SettingsEffectFindContours>(
            "traced outlines",
            [](auto& s) {
                s.SetOutlines({{{0, 0}, {1, 0}, {1, 1}}});
            },
            [](auto& s) { s.SetOutlines({}); }),
        Filled<SettingsEffectEyeExtending>(
            "eye contours",
            [](auto& s) {
                s.SetEyes(Eyes(Eye(Points({{1, 1}})), Eye(Points({{2, 2}}))));
            },
            [](auto& s) { s.SetEyes(Eyes()); }),
        Filled<SettingsEffectDeepRestorerEx>(
            "model path", [](auto& s) { s.SetModelPath("/models/restore.bin"); },
            [](auto& s) { s.SetModelPath(""); }),
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto original = test.make();
        const auto clone = original->Clone();
        ASSERT_TRUE(test.equal(*clone, *original));
        test.change(*original);
        // Without this check, an operator== that ignored the changed field would let the final
        // comparison pass while proving nothing.
        ASSERT_FALSE(test.equal(*clone, *original)) << "the change must be visible";
        EXPECT_TRUE(test.equal(*clone, *test.make())) << "the clone followed its source";
    }
}
