// EffectSettings: the base of every effect settings class (implementation name, application
// settings, reference count, their stored form), and the stored form of effect lists.
#pragma once

#include "Applications/Daxen/CoreSettings/HelperSettings.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Platform/Core/RefCount.h"

#include <string>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT EffectSettings : public virtual IEffectSettings, public RefCountImpl {
public:
    // Copies get a count of their own; the application settings are copied member by member,
    // so the objects they hold by reference are shared.
    EffectSettings(const EffectSettings&) = default;
    EffectSettings& operator=(const EffectSettings&) = default;

    const std::string& GetImplName() const override { return m_implName; }
    void SetImplName(const std::string& implName) { m_implName = implName; }
    const HelperSettings& GetHelperSettings() const override { return m_helperSettings; }
    HelperSettings& HelperSetting() override { return m_helperSettings; }
    bool IsAdditive() const override { return false; }
    bool IsEmpty() const override { return false; }

    // Writes "implName" and "tagEffectSettingsHelper"; classes with keys of their own call it
    // first.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Reads both keys, each missing one keeping its value. A refused value leaves the object as
    // it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // Writes list under key as an array, one element per entry holding it under
    // IEffectSettings::EFFECT; the array exists even when the list is empty. A null entry is a
    // DaxenException raised before anything is written.
    static void Serialize(const SP<Quessa::ISerializer>& serializer, const std::string& key,
                          const IEffectSettings::List& list);
    static void Serialize(const SP<Quessa::ISerializer>& serializer, const std::string& key,
                          const IEffectSettings::ConstList& list);
    // Empties list, then appends one new object per array element, created from the class name
    // of its IEffectSettings::EFFECT child; an absent array leaves the list empty. An unknown
    // class id or an element without that child is a DaxenException; the entries read before
    // it stay in the list.
    static void Deserialize(const SP<const Quessa::ISerializer>& serializer, const std::string& key,
                            IEffectSettings::List& list);

    // Appends the same objects, null entries included.
    static void CopyList(const IEffectSettings::List& from, IEffectSettings::ConstList& to);
    // Replaces to with a clone of every entry of from, in order. A null entry is a
    // DaxenException and leaves to as it was.
    static void CloneList(const IEffectSettings::List& from, IEffectSettings::List& to);
    static void CloneList(const IEffectSettings::ConstList& from, IEffectSettings::List& to);

protected:
    EffectSettings();
    ~EffectSettings() override;

private:
    std::string m_implName;
    HelperSettings m_helperSettings;
};

} // namespace Daxen
} // namespace Kelvor
