// EffectsSettings: the unit of one effect application: an ordered list of effects with its
// package description, statistics data and synchronous flag; copies never share an effect.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectsSettingsPackage.h"
#include "Applications/Daxen/CoreSettings/StatisticSettings.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Quessa/Serializer.h"

#include <vector>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT EffectsSettings : public virtual IRefCountable,
                                     public virtual Quessa::ISerializable,
                                     public RefCountImpl {
public:
    KELVOR_SP_ALIASES(EffectsSettings);

    EffectsSettings();
    // One clone of effect; a null effect gives an empty list.
    explicit EffectsSettings(const SP<const IEffectSettings>& effect);
    // Every member but the count; the list holds clones of other's effects.
    EffectsSettings(const EffectsSettings& other);
    // As the copy; a failure while cloning leaves this list as it was.
    EffectsSettings& operator=(const EffectsSettings& other);
    ~EffectsSettings() override;

    // Package name, preset name, package index and the effects pairwise in order; the drawing
    // tool, effect index, blend amount, tool, statistics and synchronous flag do not count.
    virtual bool operator==(const EffectsSettings& other) const;
    bool operator!=(const EffectsSettings& other) const { return !(*this == other); }

    // The very entries of the list, not copies.
    IEffectSettings::ConstList EffectsConst() const;
    // The list becomes clones of list; a null entry is a DaxenException that keeps the list.
    void SetEffectsConst(const IEffectSettings::ConstList& list);

    // The reset package name, or a single empty effect, or a single mask blender that would
    // change nothing.
    bool IsReset() const;
    // IsReset with no tool.
    bool IsResetAll() const;

    // The package under "tagEffectSettingsPackage" and the list as "keyEffectsCollection"; the
    // statistics data and synchronous flag are not stored.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // A node without the array empties the list. A failure (an unknown effect class id, a
    // refused value) leaves the object as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    EffectsSettingsPackage package;
    // Application order; never holds a null entry.
    IEffectSettings::List effects;
    StatisticSettings statistic;
    // True: the host's apply call returns only when the application has ended. Asked for
    // inside the caller's own transaction, the application runs there: its step is one of the
    // transaction's, kept by the commit and reverted by the rollback. False: the call returns
    // at once; inside a transaction the application starts once the transaction has ended, and
    // is no part of it.
    bool synchronous = true;
};

} // namespace Daxen
} // namespace Kelvor
