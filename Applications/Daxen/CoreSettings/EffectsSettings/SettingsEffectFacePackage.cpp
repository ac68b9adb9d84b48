/*
 * Gives a list of faces, each with an optional effect, the behaviour of a value. An item clones
 * the effect it is built, copied or assigned from, so copying the items into a package duplicates
 * their effects too. Equality therefore goes through IEffectSettings::Equals, since clones differ
 * as pointers.
 */
#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectFacePackage.h"

namespace Kelvor {
namespace Daxen {

namespace {

IEffectSettings::Ptr CloneOrNull(const IEffectSettings::Ptr& effect)
{
    return effect ? effect->Clone() : nullptr;
}

} // namespace

const std::string SettingsEffectFacePackage::CLASS_ID = "SettingsEffectFacePackage";

SettingsEffectFacePackage::FaceItem::FaceItem(const Proc::Face& itemFace,
                                              const IEffectSettings::Ptr& itemEffect)
    : face(itemFace), effect(CloneOrNull(itemEffect))
{
}

SettingsEffectFacePackage::FaceItem::FaceItem(const FaceItem& other)
    : face(other.face), effect(CloneOrNull(other.effect))
{
}

SettingsEffectFacePackage::FaceItem&
SettingsEffectFacePackage::FaceItem::operator=(const FaceItem& other)
{
    if (this != &other) {
        // Cloning comes before any member changes, so if it throws, the item keeps its old face
        // and effect.
        IEffectSettings::Ptr copy = CloneOrNull(other.effect);
        face = other.face;
        effect = std::move(copy);
    }
    return *this;
}

SettingsEffectFacePackage::SettingsEffectFacePackage(unsigned long currentIndex,
                                                     const std::vector<FaceItem>& items)
    : m_currentIndex(currentIndex), m_items(items)
{
}

bool SettingsEffectFacePackage::operator==(const SettingsEffectFacePackage& other) const
{
    if (m_currentIndex != other.m_currentIndex || m_items.size() != other.m_items.size())
        return false;
    // The sizes match here, so one index serves both lists. Order counts: the same items
    // rearranged can compare unequal.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].face != other.m_items[i].face ||
            !IEffectSettings::Equals(m_items[i].effect, other.m_items[i].effect))
            return false;
    }
    return true;
}

} // namespace Daxen
} // namespace Kelvor
