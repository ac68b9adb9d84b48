// SettingsEffectFacePackage: the engine's own processing settings of a face package, one effect
// per detected face, and the index of the face being edited.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Platform/Proc/Face.h"
#include "Platform/Proc/Settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT SettingsEffectFacePackage : public Proc::SettingsT<SettingsEffectFacePackage> {
public:
    static const std::string CLASS_ID;

    // One face and the effect applied to it. Every copy holds its own clone of the effect, so
    // no two packages share an effect object; a null effect stays null.
    struct FaceItem {
        FaceItem() = default;
        FaceItem(const Proc::Face& face, const IEffectSettings::Ptr& effect);
        FaceItem(const FaceItem& other);
        FaceItem& operator=(const FaceItem& other);
        FaceItem(FaceItem&&) noexcept = default;
        FaceItem& operator=(FaceItem&&) noexcept = default;
        ~FaceItem() = default;

        Proc::Face face;
        IEffectSettings::Ptr effect;
    };

    // The index is not checked against the items here; the stored form checks it when read.
    explicit SettingsEffectFacePackage(unsigned long currentIndex = 0,
                                       const std::vector<FaceItem>& items = {});

    std::uint64_t GetCurrentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(std::uint64_t index) { m_currentIndex = index; }
    const std::vector<FaceItem>& GetItems() const { return m_items; }
    std::vector<FaceItem>& GetItems() { return m_items; }
    void SetItems(const std::vector<FaceItem>& items) { m_items = items; }

    // The current index plays no part.
    bool IsEmpty() const override { return m_items.empty(); }

    // Equal indices and items pairwise equal: faces by value, effects by IEffectSettings::Equals.
    bool operator==(const SettingsEffectFacePackage& other) const;
    bool operator!=(const SettingsEffectFacePackage& other) const { return !(*this == other); }

private:
    std::uint64_t m_currentIndex = 0;
    std::vector<FaceItem> m_items;
};

} // namespace Daxen
} // namespace Kelvor
