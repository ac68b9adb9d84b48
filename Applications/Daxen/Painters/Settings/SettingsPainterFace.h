// SettingsPainterFace: the face package, which applies its effects to one detected face.
#pragma once

#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"
#include "Platform/Proc/Face.h"

#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Daxen {

// The faces are stored in the face layout, one element each of "keyPainterFaceSettingsFaces";
// the other-faces effect is not stored.
class SettingsPainterFace : public virtual SettingsPainterEffectsPackage {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterFace)
    SettingsPainterFace() : ToolsId(IToolsId::NONE) {}
    static SP<SettingsPainterFace> Create();

    const std::vector<Proc::Face>& GetFaces() const { return m_faces; }
    void SetFaces(const std::vector<Proc::Face>& faces) { m_faces = faces; }
    // Stored as its low 32 bits. Reading refuses an index that is not below the count of a
    // non-empty face list, since the painter indexes the faces with it.
    std::uint64_t GetCurrentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(std::uint64_t index) { m_currentIndex = index; }
    // Applied to every face but the current one when set. Not stored; shared with clones.
    const SP<IEffectSettings>& GetOtherFacesEffect() const { return m_otherFacesEffect; }
    void SetOtherFacesEffect(const SP<IEffectSettings>& effect) { m_otherFacesEffect = effect; }

protected:
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override;
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override;

private:
    std::vector<Proc::Face> m_faces;
    std::uint64_t m_currentIndex = 0;
    SP<IEffectSettings> m_otherFacesEffect;
};

} // namespace Daxen
} // namespace Kelvor
