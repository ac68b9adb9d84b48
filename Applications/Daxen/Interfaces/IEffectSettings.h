// IEffectSettings: the settings of one effect (its processing parameters, the implementation
// that runs it and how the engine applies it), with the factory that makes one from its class id
// and the lookups over effect lists.
#pragma once

#include "Applications/Daxen/CoreSettings/HelperSettings.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/Settings.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT IEffectSettings : public virtual IRefCountable,
                                     public virtual Quessa::ISerializableBase {
protected:
    ~IEffectSettings() override = default;

public:
    KELVOR_SP_ALIASES(IEffectSettings);
    using List = std::vector<Ptr>;
    using ConstList = std::vector<ConstPtr>;

    // Array key of the effect list of an effect package.
    static const std::string EFFECTS;
    // Key of the one effect object inside each element of an effect array.
    static const std::string EFFECT;
    // Object key of every effect's application settings.
    static const std::string HELPER_SETTINGS;
    // String key of every effect's implementation name.
    static const std::string IMPL_NAME;

    // A new, independent copy with a reference count of its own.
    virtual Ptr Clone() const = 0;
    virtual const std::string& GetImplName() const = 0;
    virtual const Proc::Settings& GetEffectSettings() const = 0;
    virtual Proc::Settings& GetEffectSettingsRef() = 0;
    virtual const HelperSettings& GetHelperSettings() const = 0;
    // 0 one input frame, 1 two, 2 a variable number.
    virtual std::int32_t GetInputType() const = 0;
    // The same member as GetHelperSettings, for the apply helpers to add their bits to.
    virtual HelperSettings& HelperSetting() = 0;
    // Whether Add combines two settings of this class.
    virtual bool IsAdditive() const = 0;
    // Whether applying the effect would change nothing.
    virtual bool IsEmpty() const = 0;
    virtual void SetEffectSettings(const Proc::Settings& settings) = 0;
    // Combines another settings object of the same class into this one.
    virtual void Add(const IEffectSettings& other) = 0;
    // Equality of the effect parameters: implementation names and application settings never
    // take part.
    virtual bool operator==(const IEffectSettings& other) const = 0;

    // A new default object of the class registered under classId (exact match). An unknown id
    // is a DaxenException whose description quotes the id with its unprintable bytes escaped
    // and its length cut, since the id comes from stored data.
    static Ptr CreateEffectSettings(const std::string& classId);

    // The first entry whose processing settings report classId, or null. Null entries are
    // passed over.
    static Ptr Find(const List& list, const std::string& classId);
    static ConstPtr Find(const ConstList& list, const std::string& classId);
    // True for one object (or two nulls) without comparing, false when only one is null, else
    // the first object's operator==.
    static bool Equals(const ConstPtr& a, const ConstPtr& b);
    // The same sizes and Equals pairwise in order.
    static bool Equal(const ConstList& a, const ConstList& b);
    // The same objects in the same order, not copies.
    static ConstList ToConstList(const List& list);
};

} // namespace Daxen
} // namespace Kelvor
