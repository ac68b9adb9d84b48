// Every row of the effect catalogue runs: made by its class id through the settings registry, it
// is applied through the process-wide effect factory under the implementation name its settings
// give, on a small frame, so no row can name an implementation that nothing registers.
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreUtil/EffectApplier.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/ImplNames.h"

#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Walks the rows that Catalogue.def expands to, skips those another part of the engine handles,
// and builds the settings of each remaining one by class id. Every row gets new frames, a few get
// extra setup looked up by class id, and the implementation name in the settings is compared with
// what the factory lists for that input type. Only then is the effect applied, so a missing
// registration is reported on its own as well as through a failed run.
constexpr int WIDTH = 16;
constexpr int HEIGHT = 12;

struct Row {
    const char* name;
    // A reference, so RegistryClassId() has to return a string that outlives the static table; a
    // temporary would leave it dangling.
    const std::string& classId;
};

const std::vector<Row>& CatalogueRows()
{
    // Each DAXEN_EFFECT entry becomes one Row: #Name supplies the trace text and the remaining
    // macro arguments are dropped. A row added to Catalogue.def is therefore tested without
    // editing this table.
    static const std::vector<Row> rows = {
#define DAXEN_EFFECT(Name, ...) {#Name, Name::RegistryClassId()},
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.def"
#undef DAXEN_EFFECT
    };
    return rows;
}

// Rows whose work no factory effect does, with who does it instead.
const std::map<std::string, const char*>& NotFactoryEffects()
{
    static const std::map<std::string, const char*> rows = {
        {TileSettingsStub::CLASS_ID, "the engine tiles the picture itself"},
        {CutSettingsStub::CLASS_ID, "the cut command cuts along the selection outline"},
        {SettingsEffectMaskBlender::CLASS_ID, "the package brush runs the package it holds"},
        {SettingsEffectFacePackage::CLASS_ID, "the face package painter runs its effects"},
        {EffectSettingsSimple::CLASS_ID, "it runs whatever processing settings it holds"},
    };
    return rows;
}

// The picture, and the second input that two-input and variable-input effects take: a mask of
// the picture's size whose left half is set.
IDaxenDrawer::IDataVideoList Frames()
{
    const SP<Proc::IDataVideo> mask = Testing::FilledFrame(PIX_FMT_GRAY8, WIDTH, HEIGHT, 0);
    // One byte per pixel; with WIDTH 16 the loop sets x 0 to 7 to 255 and leaves 8 to 15 at 0.
    const Proc::PlaneView plane = mask->GetPlane(0);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH / 2; ++x)
            plane.GetOffsetPtr(x, y)[0] = 255;
    // The picture has to be element 0, because the test reads the result from frames[0] and a
    // setup replaces the second input at frames[1].
    return {Testing::PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT), mask};
}

// What a row needs beyond its defaults and the frames above to run, as the engine's helpers
// would give it.
using Setup = std::function<void(Proc::Settings&, IDaxenDrawer::IDataVideoList&)>;

// Adapts a setup for a concrete settings class to the common signature. The cast to a reference
// throws std::bad_cast if the settings are not a P, and since setups run outside the test's try
// block, that ends the whole test, not just the row.
template <class P>
Setup Typed(std::function<void(P&, IDaxenDrawer::IDataVideoList&)> setup)
{
    // Captures setup by value, since the parameter is gone once Typed returns.
    return [setup](Proc::Settings& settings, IDaxenDrawer::IDataVideoList& frames) {
        setup(dynamic_cast<P&>(settings), frames);
    };
}

// A class id without an entry runs on its defaults. Inside this function Frames means the list
// type and hides the function of that name.
const std::map<std::string, Setup>& Setups()
{
    using Frames = IDaxenDrawer::IDataVideoList;
    static const std::map<std::string, Setup> setups = {
        {Proc::SettingsResizer::CLASS_ID,
         Typed<Proc::SettingsResizer>([](Proc::SettingsResizer& resizer, Frames&) {
             resizer.SetFrameSizeMode(ResizeSettings::FRAME_SIZE_EXPLICIT);
             resizer.SetMode(Proc::SettingsResizer::ResizeMode(5));
             resizer.SetWidth(WIDTH / 2);
             resizer.SetHeight(HEIGHT / 2);
             resizer.SetAspectX(1);
             resizer.SetAspectY(1);
         })},
        {Proc::SettingsColorspaceConverter::CLASS_ID,
         Typed<Proc::SettingsColorspaceConverter>(
             [](Proc::SettingsColorspaceConverter& converter, Frames&) {
                 converter.SetPixelFormats({PIX_FMT_RGB24});
             })},
        {Proc::SettingsEffectCrop::CLASS_ID,
         Typed<Proc::SettingsEffectCrop>([](Proc::SettingsEffectCrop& crop, Frames&) {
             // An 8 by 6 area from (2, 2) ends at (10, 8), inside the 16 by 12 picture.
             crop.SetX(2);
             crop.SetY(2);
             crop.SetWidth(WIDTH / 2);
             crop.SetHeight(HEIGHT / 2);
         })},
        // The blend is of two pictures.
        {Proc::SettingsEffectImageBlender::CLASS_ID,
         Typed<Proc::SettingsEffectImageBlender>(
             [](Proc::SettingsEffectImageBlender&, Frames& frames) {
                 frames[1] = Testing::PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 1);
             })},
    };
    return setups;
}

std::vector<std::string> Implementations(const IEffectSettings& effect)
{
    const auto factory = Core::CoreManager::Instance()->GetEffectFactory();
    // The id of the settings inside the effect, the same key the test uses for Setups().
    const std::string& classId = effect.GetEffectSettings().GetClassId();
    switch (effect.GetInputType()) {
    case 0:
        return factory->GetOneInputImplementations(classId);
    case 1:
        return factory->GetTwoInputImplementations(classId);
    default:
        return factory->GetVarInputImplementations(classId);
    }
}

} // namespace

TEST(EffectCatalogueRun, EveryRowRunsUnderTheImplementationItsSettingsName)
{
    for (const Row& row : CatalogueRows()) {
        SCOPED_TRACE(row.name);
        if (NotFactoryEffects().count(row.classId))
            continue;
        const SP<IEffectSettings> effect = IEffectSettings::CreateEffectSettings(row.classId);
        // Ends the whole test, so later rows do not run; an exception from ApplyEffect below costs
        // only its own row.
        ASSERT_NE(effect, nullptr);
        IDaxenDrawer::IDataVideoList frames = Frames();
        const auto setup = Setups().find(effect->GetEffectSettings().GetClassId());
        if (setup != Setups().end())
            setup->second(effect->GetEffectSettingsRef(), frames);

        const std::vector<std::string> names = Implementations(*effect);
        // The default name is not searched for in the list: any registered implementation
        // satisfies it. Another name must be listed exactly.
        EXPECT_TRUE(effect->GetImplName() == Proc::ImplNames::DEFAULT
                        ? !names.empty()
                        : std::find(names.begin(), names.end(), effect->GetImplName()) !=
                              names.end())
            << "no implementation '" << effect->GetImplName() << "'";

        SettingsCore core;
        const SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();
        try {
            CoreUtil::ApplyEffect(frames, effect, core, nullptr, nullptr, *timer, nullptr);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "failed: " << error.what();
            continue;
        }
        ASSERT_NE(frames[0], nullptr);
        EXPECT_GT(frames[0]->GetFrameInfo().width, 0);
    }
}
