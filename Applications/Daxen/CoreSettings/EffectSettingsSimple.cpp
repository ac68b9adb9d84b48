/*
 * Carries a processing settings object of any class through the effect settings interface by
 * shared pointer. Clones share that object, so a change made through GetEffectSettingsRef on one
 * shows in the other.
 */
#include "Applications/Daxen/CoreSettings/EffectSettingsSimple.h"

namespace Kelvor {
namespace Daxen {

const std::string EffectSettingsSimple::CLASS_ID = "effectSettingsSimple";

std::unique_ptr<Proc::Settings> EffectSettingsSimple::NoSettings::Clone() const
{
    return std::make_unique<NoSettings>(*this);
}

bool EffectSettingsSimple::NoSettings::IsEqualTo(const Proc::Settings& other) const
{
    // Holding no values, any two are alike; another class is a std::bad_cast as everywhere.
    static_cast<void>(dynamic_cast<const NoSettings&>(other));
    return true;
}

// The getters dereference m_settings unchecked, so a null argument must be replaced here.
EffectSettingsSimple::EffectSettingsSimple(std::shared_ptr<Proc::Settings> settings,
                                           std::int32_t inputType)
    : m_inputType(inputType),
      m_settings(settings ? std::move(settings) : std::make_shared<NoSettings>())
{
}

SP<IEffectSettings> EffectSettingsSimple::CreateBase()
{
    return MakeSP<EffectSettingsSimple>();
}

SP<IEffectSettings> EffectSettingsSimple::Create(std::shared_ptr<Proc::Settings> settings,
                                                 std::int32_t inputType)
{
    return MakeSP<EffectSettingsSimple>(std::move(settings), inputType);
}

SP<IEffectSettings> EffectSettingsSimple::Clone() const
{
    return MakeSP<EffectSettingsSimple>(*this);
}

// Unlike EffectSettingsImpl, settings of another class raise no std::bad_cast here; the call is
// simply without effect.
void EffectSettingsSimple::SetEffectSettings(const Proc::Settings&) {}

void EffectSettingsSimple::Add(const IEffectSettings&) {}

// An EffectsSettings whose list holds such an entry therefore compares unequal even to itself.
bool EffectSettingsSimple::operator==(const IEffectSettings&) const
{
    return false;
}

bool EffectSettingsSimple::operator==(const EffectSettingsSimple&) const
{
    return false;
}

} // namespace Daxen
} // namespace Kelvor
