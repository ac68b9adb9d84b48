/*
 * Runs one effect on a list of frames and, when the settings ask for the default implementation,
 * tries the registered ones in the factory's order until one succeeds. ApplyEffect chooses between
 * a single named implementation and that loop. ApplyImpl makes one attempt, with Configure setting
 * up the processing effect, and leaves the result in the first frame of its list. When there are
 * several candidates, each attempt works on copies from CopyFrames, which replace the caller's
 * list only on success.
 */
#include "Applications/Daxen/CoreUtil/EffectApplier.h"

#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/ImplNames.h"

#include <glog/logging.h>

#include <cstddef>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {
namespace {

// The values of IEffectSettings::GetInputType.
enum InputType : std::int32_t {
    // GetInputType returns a plain integer that is compared with these, so the numbers must stay
    // as they are.
    INPUT_ONE = 0,
    INPUT_TWO = 1,
    INPUT_VARIABLE = 2,
};

std::vector<std::string> ListImplementations(const Proc::IEffectFactory& factory,
                                             std::int32_t inputType, const std::string& classId)
{
    switch (inputType) {
    case INPUT_ONE:
        return factory.GetOneInputImplementations(classId);
    case INPUT_TWO:
        return factory.GetTwoInputImplementations(classId);
    case INPUT_VARIABLE:
        return factory.GetVarInputImplementations(classId);
    default:
        // An unknown type gives an empty list, which ApplyEffect reports as having no
        // implementation. When an implementation is named, this function is not called and the
        // default case in ApplyImpl reports the type instead.
        return {};
    }
}

// The run indexes the list directly, so a list too short for the effect would read past it.
void RequireFrames(const IDaxenDrawer::IDataVideoList& frames, std::int32_t inputType,
                   const std::string& classId)
{
    // One frame is the minimum for variable input too, because its result is stored in frames[0].
    const std::size_t needed = inputType == INPUT_TWO ? 2 : 1;
    if (frames.size() < needed)
        DAXEN_THROW(DaxenException(classId + " needs " + std::to_string(needed) +
                                   " input frame(s), got " + std::to_string(frames.size())));
}

// Gives a new processing effect its settings and the progress controller, then lets the
// helper prepare the frames; the helper runs after creation so a creation failure skips it.
template <class Effect>
SP<Effect> Configure(SP<Effect> processing, IDaxenDrawer::IDataVideoList& frames,
                     const IEffectSettings::ConstPtr& effect, const SettingsCore& core,
                     const SP<Helpers::IApplyEffectHelper>& helper,
                     const SP<Core::IProgressController>& progress)
{
    // The effect comes back with its concrete type, so that each case in ApplyImpl can call the
    // Process form of its own kind.
    processing->SetSettings(effect->GetEffectSettings());
    processing->SetProgressController(progress);
    if (helper)
        helper->PrepareFrames(frames, effect, core);
    return processing;
}

// One attempt with one implementation.
void ApplyImpl(IDaxenDrawer::IDataVideoList& frames, const IEffectSettings::ConstPtr& effect,
               SettingsCore& core, const std::string& implName,
               const SP<Helpers::IApplyEffectHelper>& helper,
               const SP<Core::IProgressController>& progress, Core::PerformanceTimer& /*timer*/,
               const SP<Proc::IOneInputEffectVideo>& extraEffect)
{
    const auto factory = Core::CoreManager::Instance()->GetEffectFactory();
    const std::string& classId = effect->GetEffectSettings().GetClassId();
    const std::int32_t inputType = effect->GetInputType();

    // Held through the common base so that the steps after the switch can use the effect whatever
    // its kind.
    SP<Proc::IEffect> processing;
    switch (inputType) {
    case INPUT_ONE: {
        auto one = Configure(factory->CreateOneInputEffect(classId, implName), frames, effect, core,
                             helper, progress);
        // The count is checked after Configure because the helper gets the list first; what
        // matters is the number of frames it leaves.
        RequireFrames(frames, inputType, classId);
        one->Process(frames[0]);
        processing = one;
        break;
    }
    case INPUT_TWO: {
        auto two = Configure(factory->CreateTwoInputEffect(classId, implName), frames, effect, core,
                             helper, progress);
        RequireFrames(frames, inputType, classId);
        // Both frames are inputs, and the steps after the switch go on with frames[0] alone.
        two->Process(frames[0], frames[1]);
        processing = two;
        break;
    }
    case INPUT_VARIABLE: {
        auto var = Configure(factory->CreateVarInputEffect(classId, implName), frames, effect, core,
                             helper, progress);
        RequireFrames(frames, inputType, classId);
        // This kind returns its result instead of working through the argument. Storing it in the
        // first place lets the steps below find the result where the other kinds have it; the
        // other entries stay in the list.
        frames[0] = var->Process(frames);
        processing = var;
        break;
    }
    default:
        BOOST_THROW_EXCEPTION(AddStack(Proc::EffectException(
            "Unknown input type " + std::to_string(inputType) + " of effect " + classId)));
    }

    // Runs on the finished result and before the helper's postprocessing. It is part of the
    // attempt, so an exception from it makes the fallback loop go on to the next implementation.
    if (extraEffect)
        extraEffect->Process(frames[0]);
    if (helper)
        helper->PostprocessEffect(core, processing);
    (void)processing->GetStatistics();
}

// Independent copies of every frame of the list, so that an attempt that changes frames in
// place (the helper narrowing or stripping them, a partial run) leaves the originals intact.
// Entries that share a frame share its copy; null entries stay null.
IDaxenDrawer::IDataVideoList CopyFrames(const IDaxenDrawer::IDataVideoList& frames)
{
    // A list of A, B, A, null becomes A', B', A', null: two copies are made, and the first and
    // third entries still point to one frame.
    IDaxenDrawer::IDataVideoList copies(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i])
            continue;
        // Looks for an earlier entry with the same frame and stops at the first one; only a frame
        // not met before is copied.
        for (std::size_t j = 0; j < i && !copies[i]; ++j)
            if (frames[j] == frames[i])
                copies[i] = copies[j];
        if (!copies[i])
            copies[i] = frames[i]->Copy(Proc::IDataVideo::COPY_CLONE);
    }
    return copies;
}

} // namespace

void ApplyEffect(IDaxenDrawer::IDataVideoList& frames, const IEffectSettings::ConstPtr& effect,
                 SettingsCore& core, const SP<Helpers::IApplyEffectHelper>& helper,
                 const SP<Core::IProgressController>& progress, Core::PerformanceTimer& timer,
                 const SP<Proc::IOneInputEffectVideo>& extraEffect)
{
    if (!effect)
        DAXEN_THROW(DaxenException("ApplyEffect: no effect settings"));

    const std::string& implName = effect->GetImplName();
    // A named implementation gets a single attempt on the caller's own frames, and its exception
    // goes straight to the caller without any fallback.
    if (implName != Proc::ImplNames::DEFAULT) {
        ApplyImpl(frames, effect, core, implName, helper, progress, timer, extraEffect);
        return;
    }

    const std::string& classId = effect->GetEffectSettings().GetClassId();
    const auto names = ListImplementations(*Core::CoreManager::Instance()->GetEffectFactory(),
                                           effect->GetInputType(), classId);
    if (names.empty())
        BOOST_THROW_EXCEPTION(
            AddStack(Proc::EffectException("Cannot find any effect implementation for" + classId)));

    // With one implementation there is nothing to fall back to, so it works on frames directly.
    const bool fallback = names.size() > 1;
    // Later failures are only logged; if every attempt fails, the caller gets the error of the
    // first implementation tried.
    std::exception_ptr firstError;
    for (const auto& name : names) {
        // Made anew for each attempt from the untouched frames, so that no implementation starts
        // from what a failed one left behind.
        IDaxenDrawer::IDataVideoList copies;
        if (fallback)
            copies = CopyFrames(frames);
        IDaxenDrawer::IDataVideoList& target = fallback ? copies : frames;
        // Exceptions of the two caught kinds lead to the next implementation; anything else leaves
        // the loop at once.
        try {
            ApplyImpl(target, effect, core, name, helper, progress, timer, extraEffect);
            // The caller's list now points to new frame objects, so others that still hold the old
            // frames do not see the result there.
            if (fallback)
                frames = std::move(copies);
            return;
        } catch (const Exception& error) {
            LOG(WARNING) << error.what() << '\n' << error.GetDescription();
            if (!firstError)
                firstError = std::current_exception();
        } catch (const std::exception& error) {
            LOG(WARNING) << error.what();
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    // The pointer cannot be null here, which rethrow_exception requires: the list has at least one
    // name, and a pass that neither returned nor threw further has stored its error or found one
    // already stored.
    std::rethrow_exception(firstError);
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
