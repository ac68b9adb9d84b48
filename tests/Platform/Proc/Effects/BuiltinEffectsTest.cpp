// The registration of every processing settings class, the stand-in behind the effects without
// an implementation here, and the contract all built-in effects share.
#include "EffectTestSupport.h"

#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/Effects/BuiltinEffects.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>

using namespace EffectTest;
using namespace Kelvor::Proc;

namespace {

struct SettingsClass {
    const char* name;
    const std::string& classId;
    // A plain function pointer, so that settings of different classes can be made through one
    // type. Each call hands out a fresh object that the caller owns.
    std::unique_ptr<Settings> (*make)();
};

// Instantiated once per settings class to fill the make pointer. P must be default-constructible,
// and its pointer must convert to one to Settings, or the table below does not compile.
template <class P>
std::unique_ptr<Settings> Make()
{
    return std::make_unique<P>();
}

// Every class of SettingsTable.def, then the hand-written ones.
const std::vector<SettingsClass>& AllClasses()
{
    // The table file is included in the middle of the initializer, with DAXEN_SETTINGS expanding
    // each of its lines to one entry and dropping the arguments after the class name. A class
    // added to that file therefore enters the tests without a change here.
    static const std::vector<SettingsClass> classes = {
#define DAXEN_SETTINGS(Class, ...) {#Class, Class::CLASS_ID, &Make<Class>},
#include "Platform/Proc/EffectSettings/SettingsTable.def"
#undef DAXEN_SETTINGS
#define DAXEN_TEST_HANDWRITTEN(Class, Compare) {#Class, Class::CLASS_ID, &Make<Class>},
        DAXEN_HANDWRITTEN_PROC_SETTINGS(DAXEN_TEST_HANDWRITTEN)
#undef DAXEN_TEST_HANDWRITTEN
    };
    return classes;
}

// The classes with an implementation of their own; the rest are stand-ins.
const std::set<std::string>& Implemented()
{
    static const std::set<std::string> ids = {
        SettingsColorspaceConverter::CLASS_ID,
        SettingsResizer::CLASS_ID,
        SettingsEffectCrop::CLASS_ID,
        SettingsEffectRotate::CLASS_ID,
        SettingsEffectTranspose::CLASS_ID,
        SettingsEffectFlip::CLASS_ID,
        SettingsEffectPad::CLASS_ID,
        SettingsEffectMorphology::CLASS_ID,
        SettingsEffectBlur::CLASS_ID,
        SettingsEffectGrayscale::CLASS_ID,
        SettingsEffectShapeMask::CLASS_ID,
        SettingsEffectAlphaExtractor::CLASS_ID,
        SettingsEffectAlphaInserter::CLASS_ID,
        SettingsEffectExtraAlphaExtractor::CLASS_ID,
        SettingsEffectImageBlender::CLASS_ID,
        SettingsEffectBlendPalette::CLASS_ID,
        SettingsEffectFindContours::CLASS_ID,
        SettingsEffectDrawContours::CLASS_ID,
        SettingsEffectFloodFill::CLASS_ID,
        SettingsFrameDownloader::CLASS_ID,
        SettingsEffectRemoveBackground::CLASS_ID,
        SettingsEffectMatting::CLASS_ID,
        SettingsEffectSegmentation::CLASS_ID,
        SettingsEffectEdgeRemove::CLASS_ID,
    };
    return ids;
}

EffectInputKind KindOf(const std::string& classId)
{
    // The expected kind is spelled out here and not asked of the factory, so the registration test
    // has something independent to compare with. A class in neither set counts as ONE, so a new
    // class with two or a variable number of inputs has to be listed.
    static const std::set<std::string> two = {
        SettingsEffectAlphaInserter::CLASS_ID,   SettingsEffectImageBlender::CLASS_ID,
        SettingsEffectBlendPalette::CLASS_ID,    SettingsEffectInpaint::CLASS_ID,
        SettingsEffectReduceLocalLuma::CLASS_ID, SettingsEffectSegmentation::CLASS_ID};
    static const std::set<std::string> var = {SettingsEffectRemoveBackground::CLASS_ID,
                                              SettingsEffectMatting::CLASS_ID,
                                              SettingsEffectEdgeRemove::CLASS_ID};
    return two.count(classId)   ? EffectInputKind::TWO
           : var.count(classId) ? EffectInputKind::VARIABLE
                                : EffectInputKind::ONE;
}

using Names = std::vector<std::string>;

// A factory with the built-in registrations alone, apart from what others add to the
// process-wide one.
SP<IEffectFactory> BuiltinFactory()
{
    // Built on the first call and then shared by the tests, which only look up and create effects.
    // Registering something more on it would change the lists that the registration test compares
    // exactly.
    static const SP<IEffectFactory> factory = [] {
        const SP<IEffectFactory> made = CreateEffectFactory();
        RegisterBuiltinEffects(*made);
        return made;
    }();
    return factory;
}

} // namespace

TEST(BuiltinEffects, EverySettingsClassIsRegisteredUnderItsInputKind)
{
    const SP<IEffectFactory> factory = BuiltinFactory();
    const Names registered = {ImplNames::DEFAULT};
    // Each class is looked up in all three lists: the one of its kind must hold exactly the
    // expected names, and the other two must be empty. A class registered under a second kind
    // fails as well. The vectors are compared in order, so the resizer must list DEFAULT before
    // FFMPEG.
    for (const SettingsClass& c : AllClasses()) {
        const EffectInputKind kind = KindOf(c.classId);
        // The resize settings of the engine ask for the scaler by name.
        const Names names = c.classId == SettingsResizer::CLASS_ID
                                ? Names{ImplNames::DEFAULT, ImplNames::FFMPEG}
                                : registered;
        EXPECT_EQ(factory->GetOneInputImplementations(c.classId),
                  kind == EffectInputKind::ONE ? names : Names{})
            << c.name;
        EXPECT_EQ(factory->GetTwoInputImplementations(c.classId),
                  kind == EffectInputKind::TWO ? names : Names{})
            << c.name;
        EXPECT_EQ(factory->GetVarInputImplementations(c.classId),
                  kind == EffectInputKind::VARIABLE ? names : Names{})
            << c.name;
    }
    EXPECT_EQ(Factory()->GetOneInputImplementations(SettingsEffectBlur::CLASS_ID), registered)
        << "the process-wide factory holds them too";
}

TEST(BuiltinEffects, StandInsKeepTheFrameAndRecordTheirSettings)
{
    for (const SettingsClass& c : AllClasses()) {
        if (Implemented().count(c.classId))
            continue;
        const std::unique_ptr<Settings> settings = c.make();
        const SP<IDataVideo> frame = PatternFrame(PIX_FMT_BGRA, 3, 2);
        const Bytes pixels = PixelsOf(frame);
        SP<IEffect> effect;
        // Process takes the pointer by reference and may put another frame in it. Starting with an
        // alias of the input lets the check after the switch tell whether the very same object
        // came back, not just an equal one.
        SP<IDataVideo> result = frame;
        switch (KindOf(c.classId)) {
        case EffectInputKind::ONE: {
            const auto one = BuiltinFactory()->CreateOneInputEffect(c.classId, ImplNames::DEFAULT);
            one->SetSettings(*settings);
            one->Process(result);
            effect = one;
            break;
        }
        case EffectInputKind::TWO: {
            const auto two = BuiltinFactory()->CreateTwoInputEffect(c.classId, ImplNames::DEFAULT);
            two->SetSettings(*settings);
            two->Process(result, Mask(3, 2));
            effect = two;
            break;
        }
        case EffectInputKind::VARIABLE: {
            const auto var = BuiltinFactory()->CreateVarInputEffect(c.classId, ImplNames::DEFAULT);
            var->SetSettings(*settings);
            result = var->Process({frame, Mask(3, 2)});
            EXPECT_THROW(var->Process({}), EffectException) << c.name;
            effect = var;
            break;
        }
        }
        EXPECT_EQ(result, frame) << c.name;
        EXPECT_EQ(PixelsOf(frame), pixels) << c.name;
        EXPECT_EQ(effect->GetSettings().GetClassId(), c.classId) << c.name;
        EXPECT_THROW(effect->SetSettings(SettingsEffectCrop()), std::bad_cast) << c.name;
        const Core::Property statistics = effect->GetStatistics();
        ASSERT_NE(statistics.Find("Duration"), nullptr) << c.name;
        EXPECT_EQ(statistics.Find("ClassId")->GetString(), c.classId) << c.name;
    }
}

TEST(BuiltinEffects, StandInHandsBackTheValuesItWasGiven)
{
    SettingsEffectSepia sepia;
    // A quarter has an exact binary representation, so the value can be compared with == after its
    // trip through the effect.
    sepia.SetThreshold(0.25);
    const auto effect =
        Factory()->CreateOneInputEffect(SettingsEffectSepia::CLASS_ID, ImplNames::DEFAULT);
    effect->SetSettings(sepia);
    SP<IDataVideo> frame = PatternFrame(PIX_FMT_RGB24, 2, 2);
    effect->Process(frame);
    EXPECT_EQ(dynamic_cast<const SettingsEffectSepia&>(effect->GetSettings()).GetThreshold(), 0.25);
    SP<IDataVideo> none;
    EXPECT_THROW(effect->Process(none), EffectException);
}

TEST(BuiltinEffects, ImplementedEffectsShareTheContract)
{
    for (const std::string& classId : Implemented()) {
        SP<IEffect> effect;
        // Runs one call that must throw an EffectException whose description names the class id.
        // An exception of another type is not caught and fails the test by itself. Each effect
        // gets one attempt only, since the run counter is compared with 1 further down.
        const auto attempt = [&](auto run) {
            try {
                run();
                ADD_FAILURE() << classId << " accepted a null frame";
            } catch (const EffectException& error) {
                EXPECT_NE(DescriptionOf(error).find(classId), std::string::npos) << classId;
            }
        };
        if (KindOf(classId) == EffectInputKind::VARIABLE) {
            const auto var = BuiltinFactory()->CreateVarInputEffect(classId, ImplNames::DEFAULT);
            // No settings have been given to the effect yet, so the null check has to work on a
            // newly created one.
            attempt([&] { var->Process({nullptr, Mask(2, 2)}); });
            effect = var;
        } else if (KindOf(classId) == EffectInputKind::TWO) {
            const auto two = BuiltinFactory()->CreateTwoInputEffect(classId, ImplNames::DEFAULT);
            attempt([&] {
                SP<IDataVideo> none;
                two->Process(none, Mask(2, 2));
            });
            effect = two;
        } else if (KindOf(classId) == EffectInputKind::VARIABLE) {
            const auto var = BuiltinFactory()->CreateVarInputEffect(classId, ImplNames::DEFAULT);
            attempt([&] { var->Process({Mask(2, 2), nullptr, Mask(2, 2)}); });
            effect = var;
        } else {
            const auto one = BuiltinFactory()->CreateOneInputEffect(classId, ImplNames::DEFAULT);
            attempt([&] {
                SP<IDataVideo> none;
                one->Process(none);
            });
            effect = one;
        }
        // SettingsEffectEmpty is not among the implemented classes, so it is foreign to each
        // effect in this loop.
        EXPECT_THROW(effect->SetSettings(SettingsEffectEmpty()), std::bad_cast) << classId;
        // The only SetSettings call was refused, so this also shows that a new effect already
        // holds settings of its own class and that the refusal leaves them in place.
        EXPECT_EQ(effect->GetSettings().GetClassId(), classId);
        const Core::Property statistics = effect->GetStatistics();
        ASSERT_NE(statistics.Find("Duration"), nullptr) << classId;
        EXPECT_EQ(statistics.Find("Runs")->GetInt64(), 1) << classId << ": the failed run counts";
    }
}

TEST(BuiltinEffects, SettingsAreCopiedNotShared)
{
    SettingsEffectBlur blur;
    blur.SetIterations(0);
    const auto effect =
        Factory()->CreateOneInputEffect(SettingsEffectBlur::CLASS_ID, ImplNames::DEFAULT);
    effect->SetSettings(blur);
    // Changed after the handover: an effect that kept a reference to the caller's object would
    // report 3 below instead of 0.
    blur.SetIterations(3);
    EXPECT_EQ(dynamic_cast<const SettingsEffectBlur&>(effect->GetSettings()).GetIterations(), 0);
}
