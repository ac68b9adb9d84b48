// The class templates that pair a processing settings class P with the effect settings base:
// EffectSettingsImpl holds the P and implements the interface, and thin layers over it fix the
// number of input frames and, where wanted, the stored form by reflection. A concrete class S
// derives from one layer over P and itself.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettings.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"

#include <cstdint>
#include <string>
#include <typeinfo>

namespace Kelvor {
namespace Daxen {

// A class that overrides Add(const S&) or operator==(const S&) brings the interface's overload
// back into its scope with a using-declaration, or calls through IEffectSettings would not find
// it from S.
template <class P, class S>
class EffectSettingsImpl : public EffectSettings {
public:
    using ProcessingSettings = P;

    // The registry's creator: a new S holding a default P.
    static SP<IEffectSettings> CreateBase() { return MakeSP<S>(); }
    static SP<IEffectSettings> Create(const P& settings) { return MakeSP<S>(settings); }
    // The key of the class's registry row, which is also its stored class name.
    static const std::string& RegistryClassId() { return P::CLASS_ID; }

    EffectSettingsImpl() = default;
    explicit EffectSettingsImpl(const P& settings) : m_settings(settings) {}
    EffectSettingsImpl(const EffectSettingsImpl&) = default;
    EffectSettingsImpl& operator=(const EffectSettingsImpl&) = default;

    const std::string& GetClassId() const override { return P::CLASS_ID; }
    // Does nothing; additive classes override it.
    virtual void Add(const S& other) { static_cast<void>(other); }
    // The operator== of P.
    virtual bool operator==(const S& other) const
    {
        return m_settings == static_cast<const EffectSettingsImpl&>(other).m_settings;
    }

    SP<IEffectSettings> Clone() const override { return MakeSP<S>(dynamic_cast<const S&>(*this)); }
    const Proc::Settings& GetEffectSettings() const override { return m_settings; }
    Proc::Settings& GetEffectSettingsRef() override { return m_settings; }
    const P& GetTypedSettings() const { return m_settings; }
    P& GetTypedSettings() { return m_settings; }

    // Settings of another class than P are a std::bad_cast and change nothing.
    void SetEffectSettings(const Proc::Settings& settings) override
    {
        m_settings = dynamic_cast<const P&>(settings);
    }
    // Another class than S is a std::bad_cast, also where Add(const S&) does nothing.
    void Add(const IEffectSettings& other) override { Add(dynamic_cast<const S&>(other)); }
    // Another class id is false without an exception; an object that reports P's class id
    // without being an S is a std::bad_cast.
    bool operator==(const IEffectSettings& other) const override
    {
        if (other.GetEffectSettings().GetClassId() != P::CLASS_ID)
            return false;
        return *this == dynamic_cast<const S&>(other);
    }

protected:
    ~EffectSettingsImpl() override = default;

    // The reflection layers' stored form: the base keys, then one key per registered parameter
    // of P.
    void SerializeByReflection(const SP<Quessa::ISerializer>& serializer) const
    {
        EffectSettings::Serialize(serializer);
        CoreUtil::SerializerHelper::SerializeSettingsReflection(serializer, m_settings);
    }
    // The parameters are read into a copy first, so a refused value leaves the object as it was.
    void DeserializeByReflection(const SP<const Quessa::ISerializer>& serializer)
    {
        P settings = m_settings;
        CoreUtil::SerializerHelper::DeserializeSettingsReflection(serializer, settings);
        EffectSettings::Deserialize(serializer);
        m_settings = settings;
    }

private:
    P m_settings;
};

template <class P, class S>
class EffectSettingsOneInput : public EffectSettingsImpl<P, S> {
public:
    using EffectSettingsImpl<P, S>::EffectSettingsImpl;
    std::int32_t GetInputType() const override { return 0; }
};

template <class P, class S>
class EffectSettingsOneInputReflection : public EffectSettingsOneInput<P, S> {
public:
    using EffectSettingsOneInput<P, S>::EffectSettingsOneInput;
    void Serialize(SP<Quessa::ISerializer> serializer) const override
    {
        this->SerializeByReflection(serializer);
    }
    void Deserialize(SP<const Quessa::ISerializer> serializer) override
    {
        this->DeserializeByReflection(serializer);
    }
};

template <class P, class S>
class EffectSettingsTwoInput : public EffectSettingsImpl<P, S> {
public:
    using EffectSettingsImpl<P, S>::EffectSettingsImpl;
    std::int32_t GetInputType() const override { return 1; }
};

template <class P, class S>
class EffectSettingsTwoInputReflection : public EffectSettingsTwoInput<P, S> {
public:
    using EffectSettingsTwoInput<P, S>::EffectSettingsTwoInput;
    void Serialize(SP<Quessa::ISerializer> serializer) const override
    {
        this->SerializeByReflection(serializer);
    }
    void Deserialize(SP<const Quessa::ISerializer> serializer) override
    {
        this->DeserializeByReflection(serializer);
    }
};

template <class P, class S>
class EffectSettingsVarInput : public EffectSettingsImpl<P, S> {
public:
    using EffectSettingsImpl<P, S>::EffectSettingsImpl;
    std::int32_t GetInputType() const override { return 2; }
};

} // namespace Daxen
} // namespace Kelvor
