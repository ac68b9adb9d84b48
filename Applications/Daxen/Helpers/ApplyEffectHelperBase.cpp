/*
 * Gives the hooks around an effect's run empty defaults, so a derived helper overrides only the
 * steps it needs. The CheckException pair is the exception: it never returns normally, and the
 * caller must be inside a catch block.
 */
#include "Applications/Daxen/Helpers/ApplyEffectHelperBase.h"

#include <stdexcept>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

ApplyEffectHelperBase::ApplyEffectHelperBase(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
    : m_timer(timer), m_undo(undo)
{
}

void ApplyEffectHelperBase::PrepareEffect(const IDaxenDrawer::IDataVideoList&, IEffectSettings::Ptr,
                                          SettingsCore&) const
{
}

void ApplyEffectHelperBase::PrepareFrames(IDaxenDrawer::IDataVideoList&, IEffectSettings::ConstPtr,
                                          const SettingsCore&)
{
}

void ApplyEffectHelperBase::Postprocess(SP<Proc::IDataVideo>&) {}

void ApplyEffectHelperBase::PostprocessEffect(SettingsCore&, const SP<Proc::IEffect>&) {}

void ApplyEffectHelperBase::ProcessShape(IDaxenShape&, const SP<const Proc::IDataVideo>&,
                                         IEffectSettings::Ptr)
{
}

// A bare rethrow outside a handler would terminate the process, so that misuse is reported.
void ApplyEffectHelperBase::CheckException(Exception&) const
{
    // Rethrows the exception being handled, not the argument, so its dynamic type and attached
    // error information are kept.
    if (std::current_exception())
        throw;
    BOOST_THROW_EXCEPTION(AddStack(std::logic_error("CheckException called outside a handler")));
}

void ApplyEffectHelperBase::CheckException(std::exception&) const
{
    // The same rule for failures caught as std::exception; the argument is not looked at here
    // either.
    if (std::current_exception())
        throw;
    BOOST_THROW_EXCEPTION(AddStack(std::logic_error("CheckException called outside a handler")));
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
