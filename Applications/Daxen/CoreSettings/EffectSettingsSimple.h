// EffectSettingsSimple: an effect settings class directly on the base, holding any processing
// settings object by shared pointer with an input type of its own; it is never equal to anything.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettings.h"
#include "Applications/Daxen/Foundation/Export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT EffectSettingsSimple : public EffectSettings {
public:
    KELVOR_SP_ALIASES(EffectSettingsSimple);

    static const std::string CLASS_ID;

    // What an object holds when no processing settings were given (CreateBase, reading a
    // stored list): a settings object without values whose class id is CLASS_ID, so that list
    // lookups and comparisons, which read every entry's processing settings, find a real one.
    class NoSettings : public Proc::Settings {
    public:
        const std::string& GetClassId() const override { return CLASS_ID; }
        std::unique_ptr<Proc::Settings> Clone() const override;
        bool IsEqualTo(const Proc::Settings& other) const override;
    };

    // A null settings pointer is replaced by a new NoSettings.
    explicit EffectSettingsSimple(std::shared_ptr<Proc::Settings> settings = nullptr,
                                  std::int32_t inputType = 0);
    EffectSettingsSimple(const EffectSettingsSimple&) = default;
    EffectSettingsSimple& operator=(const EffectSettingsSimple&) = default;

    // The registry's creator: a new object holding NoSettings, input type 0.
    static SP<IEffectSettings> CreateBase();
    static SP<IEffectSettings> Create(std::shared_ptr<Proc::Settings> settings,
                                      std::int32_t inputType);
    // The key of its registry row.
    static const std::string& RegistryClassId() { return CLASS_ID; }

    // A copy of the base part and the input type, sharing the processing settings object.
    SP<IEffectSettings> Clone() const override;
    const Proc::Settings& GetEffectSettings() const override { return *m_settings; }
    Proc::Settings& GetEffectSettingsRef() override { return *m_settings; }
    std::int32_t GetInputType() const override { return m_inputType; }
    // Neither replaces nor combines anything.
    void SetEffectSettings(const Proc::Settings& settings) override;
    void Add(const IEffectSettings& other) override;
    // Always false, also for the object itself: nothing is known about what it holds.
    bool operator==(const IEffectSettings& other) const override;

    const std::string& GetClassId() const override { return CLASS_ID; }
    virtual bool operator==(const EffectSettingsSimple& other) const;

    // The input type and the processing settings are not stored: the base pair serves.

private:
    std::int32_t m_inputType;
    // Never null.
    std::shared_ptr<Proc::Settings> m_settings;
};

} // namespace Daxen
} // namespace Kelvor
