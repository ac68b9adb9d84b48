/*
 * Maps an effect's class id to the function that builds its helper. Create walks a fixed table,
 * calls the creator of the matching row with the shared timer and undo references, and falls back
 * to the general helper when no row matches. Effects that differ only in their mode flags need no
 * helper class: small adapter functions supply the flags.
 */
#include "Applications/Daxen/Helpers/ApplyEffectHelperFactory.h"

#include "Applications/Daxen/Helpers/AlphaHelper.h"
#include "Applications/Daxen/Helpers/ApplyEffectCopySettingsHelper.h"
#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"
#include "Applications/Daxen/Helpers/BlendHelper.h"
#include "Applications/Daxen/Helpers/BlurBokeHelper.h"
#include "Applications/Daxen/Helpers/CropHelper.h"
#include "Applications/Daxen/Helpers/DenoiseOvercompleteWaveletHelper.h"
#include "Applications/Daxen/Helpers/InpaintHelper.h"
#include "Applications/Daxen/Helpers/PopArtHelper.h"
#include "Applications/Daxen/Helpers/RemoveBackgroundHelper.h"
#include "Applications/Daxen/Helpers/ResizeHelper.h"
#include "Applications/Daxen/Helpers/SegmentationHelper.h"
#include "Applications/Daxen/Helpers/ShapeCropHelper.h"
#include "Applications/Daxen/Helpers/TransposeHelper.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <array>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

// A plain literal: the factory table below reads it only on first use.
const std::string IApplyEffectHelper::ALPHA_HELPER = "applyEffectAlphaHelper";

namespace {

using Row = ApplyEffectHelperFactory::Row;

// Creator takes just the timer and the undo store, so the flags become a template argument: each
// value yields its own function with the signature that a table row can point to.
template <HelperSettings::ApplySettings Value>
SP<IApplyEffectHelper> CreateGeneral(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
{
    return ApplyEffectHelper::Create(timer, undo, Value);
}

// Does for ShapeCropHelper what CreateGeneral does for the general helper: it fixes the third
// argument so that the function fits a row.
SP<IApplyEffectHelper> CreateRotate(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
{
    return ShapeCropHelper::Create(timer, undo, ApplyEffectHelper::s_applyWithMask_alphaStop);
}

constexpr HelperSettings::ApplySettings MASK_NO_ALPHA =
    ApplyEffectHelper::s_applyWithMask_alphaStop;

// Built on first use: the class ids are constants of other source files.
const std::array<Row, 19>& Table()
{
    // The size must match the number of rows, here and in the return type. Too many rows do not
    // compile, but with too few the remaining ones would hold null pointers, which Create
    // dereferences while searching. Initialisation of a local static is thread-safe, so concurrent
    // first calls build the table once.
    static const std::array<Row, 19> table{{
        {&IApplyEffectHelper::ALPHA_HELPER, &AlphaHelper::Create},
        {&Proc::SettingsEffectBlurBokeh::CLASS_ID, &BlurBokeHelper::Create},
        {&Proc::SettingsEffectCrop::CLASS_ID, &CropHelper::Create},
        {&Proc::SettingsEffectDeepAdjuster::CLASS_ID, &ApplyEffectCopySettingsHelper::Create},
        {&Proc::SettingsEffectDeepAligner::CLASS_ID, &ApplyEffectCopySettingsHelper::Create},
        {&Proc::SettingsEffectDenoiseOvercompleteWavelet::CLASS_ID,
         &DenoiseOvercompleteWaveletHelper::Create},
        {&Proc::SettingsEffectEmpty::CLASS_ID, &AlphaHelper::Create},
        {&Proc::SettingsEffectFaceDetection::CLASS_ID, &ApplyEffectCopySettingsHelper::Create},
        {&Proc::SettingsEffectImageBlender::CLASS_ID, &BlendHelper::Create},
        {&Proc::SettingsEffectInpaint::CLASS_ID, &InpaintHelper::Create},
        {&Proc::SettingsEffectPopArt::CLASS_ID, &PopArtHelper::Create},
        {&Proc::SettingsEffectRemoveBackground::CLASS_ID, &RemoveBackgroundHelper::Create},
        {&Proc::SettingsEffectSegmentation::CLASS_ID, &SegmentationHelper::Create},
        {&Proc::SettingsEffectTranspose::CLASS_ID, &TransposeHelper::Create},
        {&Proc::SettingsResizer::CLASS_ID, &ResizeHelper::Create},
        {&Proc::SettingsColorspaceConverter::CLASS_ID, &CreateGeneral<MASK_NO_ALPHA>},
        {&Proc::SettingsEffectAlphaExtractor::CLASS_ID,
         &CreateGeneral<HelperSettings::APPLY_NO_ALPHA_SAVE>},
        {&Proc::SettingsEffectFlip::CLASS_ID, &CreateGeneral<MASK_NO_ALPHA>},
        {&Proc::SettingsEffectRotate::CLASS_ID, &CreateRotate},
    }};
    return table;
}

} // namespace

ApplyEffectHelperFactory::ApplyEffectHelperFactory(Core::PerformanceTimer& timer,
                                                   SP<IDaxenUndo>& undo)
    : m_timer(timer), m_undo(undo)
{
}

SP<IApplyEffectHelper> ApplyEffectHelperFactory::Create(const std::string& classId) const
{
    // Compares the strings, not their addresses. "applyEffectAlphaHelper", for instance, matches
    // the first row and gives an AlphaHelper, although it is no effect's class id.
    for (const Row& row : Table())
        if (*row.classId == classId)
            return row.create(m_timer, m_undo);
    // An unlisted id is not an error, so an effect needs a row only when the general helper with
    // this flag does not suit it.
    return ApplyEffectHelper::Create(m_timer, m_undo, HelperSettings::APPLY_WITH_MASK);
}

// The pointer refers to the static table itself: callers must not free it, and count is the number
// of rows that may be read from it.
const ApplyEffectHelperFactory::Row* ApplyEffectHelperFactory::GetRows(std::size_t& count)
{
    count = Table().size();
    return Table().data();
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
