// The edge-removal painter.
#include "Applications/Daxen/Painters/EdgeRemove.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/BlendSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Painters/BrushSweep.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackageBlendSource.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"

#include <cstdlib>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

constexpr std::uint32_t NO_INDEX = EffectsSettingsPackage::NO_INDEX;
// The effect runs once the stroke has moved this far (Manhattan) since its last run.
constexpr std::int64_t RUN_DISTANCE = 5;
constexpr Proc::Color OVERLAY(18, 255, 46, 255);

// The cast is to a reference, so settings of another type throw std::bad_cast; from the
// constructor's initialiser list that means no painter is made.
const SettingsPainterEdgeRemove& EdgeSettings(const ISettingsPainter& settings)
{
    return dynamic_cast<const SettingsPainterEdgeRemove&>(settings);
}

} // namespace

IDaxenPainter* DaxenPainterEdgeRemove::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterEdgeRemove(init);
}

DaxenPainterEdgeRemove::DaxenPainterEdgeRemove(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterEffectsPackageBlendSource(init),
      DaxenPainterBrush(
          init,
          init.blendersFactory->CreateBlender(Blender::IBlender::Initializer(
              Blender::IBlender::Initializer::MASK_TYPE_FRAME, Proc::Color::Black(), false)),
          true),
      blendValue(EdgeSettings(*init.settings).GetBlendValue()),
      edgeRemove(Core::CoreManager::Instance()->GetEffectFactory()->CreateVarInputEffect(
          Proc::SettingsEffectEdgeRemove::CLASS_ID, Proc::ImplNames::DEFAULT))
{
}

DaxenPainterEdgeRemove::~DaxenPainterEdgeRemove()
{
    // Has to be called here and not left to a base destructor: by then edgeRemove and the other
    // members of this class would already be destroyed.
    waitForReadyToDelete();
}

void DaxenPainterEdgeRemove::Start(int x, int y)
{
    // MAX_POS in either coordinate means there is no start point. Such a call leaves noStart and
    // the start position alone, and reaches the base only when the current step belongs to this
    // painter's package.
    if (x != IDaxenDrawer::MAX_POS && y != IDaxenDrawer::MAX_POS) {
        DaxenPainterEffectsPackageBlendSource::Start(x, y);
        noStart = false;
        startX = x;
        startY = y;
        overlay = Proc::DataVideoFF::Create(frame->GetPixelFormat(), frame->GetFrameInfo());
        overlay->Fill(OVERLAY);
        if (brush)
            brush->SetIndex(IDaxenBrush::INDEX_DEFAULT);
        return;
    }
    if (undo->CopySettings(CURRENT_STEP).effects.package.packageName == packageName)
        DaxenPainterEffectsPackageBlendSource::Start(x, y);
}

IDaxenDrawer::PaintPatch DaxenPainterEdgeRemove::PaintXY(int x, int y)
{
    // Without a start point there is no stroke to paint.
    if (noStart)
        return {};
    // Stored before the sweep is tested, so the position is kept even when the sweep gives nothing
    // and the effect is not considered.
    currentX = x;
    currentY = y;
    const Proc::CropInfo step = SweepMask(x, y, SweepMax());
    if (step.IsEmpty())
        return {};
    changed = true;
    changedRect.Align(step);
    // The patch is made before PreparePatch, which may let the effect rewrite the working frame.
    IDaxenDrawer::PaintPatch patch = GetPatch(step, false);
    PreparePatch();
    return patch;
}

// Returns true when the effect did not run and false after a run. The distance is measured from
// the end of the last run, not along the path, so moving to and fro does not add up. From (10,
// 10), a move to (12, 12) gives 2 + 2 = 4 and waits; (13, 12) gives 3 + 2 = 5 and runs, and (13,
// 12) becomes the next start.
bool DaxenPainterEdgeRemove::PreparePatch()
{
    // Widened to 64 bits before subtracting, so coordinates far apart cannot overflow int.
    const std::int64_t moved =
        std::llabs(std::int64_t(currentX) - startX) + std::llabs(std::int64_t(currentY) - startY);
    if (moved < RUN_DISTANCE || !startFrame)
        return true;
    Proc::SettingsEffectEdgeRemove run;
    run.SetRegion(alphaRect);
    run.SetFrom({startX, startY});
    run.SetTo({currentX, currentY});
    const SP<const SettingsBrush> brushSettings = drawer.GetBrushSettings();
    run.SetBrushSize(brushSettings ? brushSettings->size : 0);
    run.SetBrushIndex(brush ? brush->GetIndex() : IDaxenBrush::INDEX_DEFAULT);
    {
        const PreviewsHeld held(*this);
        edgeRemove->SetSettings(run);
        // The effect works on the working frame in place; what it returns is that frame.
        (void)edgeRemove->Process({frame, alpha, startFrame});
    }
    // The next run starts where this one ended, so the segments given to the effect join without
    // gaps. When a run is skipped the start stays, and the next segment covers the skipped moves
    // as well.
    startX = currentX;
    startY = currentY;
    return false;
}

// Takes a new blend value from the package, hands the engine a changed clone of the settings, and
// lets the base paint the effect. With a blend value of 0 or a package frame absent it stops after
// the engine has its settings: blendValue is already updated then, but changed is not set by this
// call.
void DaxenPainterEdgeRemove::PaintEffect(const EffectsSettings& effects,
                                         const FrameCallback& callback, bool flag)
{
    const SP<ISettingsPainter> copy = DaxenPainterEffectsPackageBlendSource::settings->Clone();
    SettingsPainterEdgeRemove& edge = dynamic_cast<SettingsPainterEdgeRemove&>(*copy);
    blendValue = effects.package.blendSource;
    edge.SetBlendValue(blendValue);
    // The painter keeps no reference to the copy, so the engine's settings never change
    // under it.
    drawer.PaintInit(copy, nullptr);
    if (!startFrame || !sourceFrame || blendValue == 0)
        return;
    DaxenPainterEffectsPackageBlendSource::PaintEffect(effects, callback, flag);
    changed = true;
}

// Adds up to two steps: startFrame with a blend value of 0 if a stroke was started, then
// startFrame blended with sourceFrame if blendValue is not 0. When only the blend value was
// changed, the first is left out and the package indices stay as PrepareSettingsForSave gave them.
void DaxenPainterEdgeRemove::Save(bool force)
{
    if (!changed && !force)
        return;
    const PreviewsHeld held(*this);
    SettingsCore state = PrepareSettingsForSave();
    // The package's effects are not stored with its steps.
    state.effects.effects.clear();
    EffectsSettingsPackage& package = state.effects.package;
    const IToolsId::Value tool =
        DaxenPainterEffectsPackageBlendSource::settings->GetCurrentToolID();
    if (tool != IToolsId::NONE)
        package.SetCurrentTool(tool);
    // The steps carry no selection: the record of a step the engine makes itself.
    const MaskInfo info;
    // Lives until Save returns, so it spans both additions and also ends on the early return
    // between them. Being declared after held, it is destroyed first, while held still exists.
    const RAII::CommittedUndoTransaction transaction(undo->GetTransactionManager());
    if (!noStart && startFrame) {
        // Only a package without an index takes the current one, so later strokes keep the index
        // of the first. With the current index at 4, a new package gets packageIndex 4 and
        // effectIndex 5; the blended step below reuses state and so carries the same two values.
        if (package.packageIndex == NO_INDEX)
            package.packageIndex = undo->GetCurrentIndex();
        package.effectIndex = undo->GetCurrentIndex() + 1;
        package.blendSource = 0;
        undo->Add(state, startFrame, nullptr, info);
    }
    // Without both package frames (an inert stroke) there is nothing to blend.
    if (blendValue == 0 || !startFrame || !sourceFrame)
        return;
    IDaxenDrawer::IDataVideoList frames{startFrame, sourceFrame};
    SettingsCore blend;
    blend.effects.effects.push_back(BlendSettings::Create(Proc::SettingsEffectImageBlender(
        0, 0, blendValue, Proc::SettingsEffectImageBlender::BlendAlphaMode(1))));
    (void)drawer.ApplyEffect(frames, blend, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
    package.blendSource = blendValue;
    undo->Add(state, frames.front(), nullptr, info);
}

SP<Proc::IDataVideo> DaxenPainterEdgeRemove::GetVideo(bool drawColour) const
{
    // Naming the base makes this a non-virtual call; without the qualifier the method would call
    // itself.
    return DaxenPainterBrush::GetVideo(drawColour);
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
