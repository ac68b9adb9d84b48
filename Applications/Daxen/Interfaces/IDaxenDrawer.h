// IDaxenDrawer: the drawing side of the engine the host sees: tools, effect application, the
// history's settings and masks, pictures, shapes, outlines, copy-paste and painting.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawerContour.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawerCopyPaste.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawerPainter.h"
#include "Applications/Daxen/Interfaces/IDaxenShape.h"
#include "Applications/Daxen/Interfaces/IDaxenVideoProvider.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/IToolsId.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Daxen {

class CustomFrameSettings;
class EffectsSettings;
class IDaxenBackground;
class IDebug;
class IDrawable;
class MaskInfo;
class ResetSettings;
class SettingsCore;

// Step indices are unsigned; 0xFFFFFFFF stands for the current step. The tool operations come
// from the primary base IToolsId and lead the slot order after the destructors.
class DAXEN_EXPORT IDaxenDrawer : public IToolsId,
                                  public virtual IDaxenVideoProvider,
                                  public virtual IDaxenShape,
                                  public virtual IDaxenDrawerContour,
                                  public virtual IDaxenDrawerCopyPaste,
                                  public virtual IDaxenDrawerPainter {
protected:
    ~IDaxenDrawer() override = default;

public:
    // Frames held by the caller and changed in place; the first one receives the result.
    using IDataVideoList = std::vector<SP<Proc::IDataVideo>>;
    // The shape items an application produced, each with its frame (which may be null).
    using ShapeFrameList = std::vector<std::pair<ShapeInfo, SP<Proc::IDataVideo>>>;
    // The event name and parameters of the last application's statistics.
    using CachedStatistics = std::pair<std::string, std::map<std::string, std::string>>;

    // Whether the synchronous application passes its first frame through the output converter.
    enum class ApplyEffectMode : std::int32_t {
        UNCONVERTED = 0,
        CONVERTED = 1,
    };

    // Synchronous application of every effect of settings to frames.
    virtual ShapeFrameList ApplyEffect(IDataVideoList& frames, SettingsCore& settings,
                                       ApplyEffectMode mode) = 0;
    // Wraps effects into a default SettingsCore and forwards to the overload above.
    virtual ShapeFrameList ApplyEffect(IDataVideoList& frames, EffectsSettings& effects,
                                       ApplyEffectMode mode);
    // Wraps one clone of settings into an EffectsSettings and forwards to the overload above.
    virtual ShapeFrameList ApplyEffect(IDataVideoList& frames, SP<const IEffectSettings> settings,
                                       ApplyEffectMode mode);
    // Asynchronous application; priorities sort the effects by class id.
    virtual void ApplyEffect(const SettingsCore& request,
                             const std::map<std::string, int>& priorities) = 0;
    virtual void ApplyEffect(const EffectsSettings& request,
                             const std::map<std::string, int>& priorities) = 0;
    virtual CachedStatistics GetCachedStatistics() const = 0;
    virtual bool HasChange() const = 0;
    // drawable is borrowed; null removes it.
    virtual void SetDrawable(IDrawable* drawable) = 0;
    virtual void SetCustomFrame(const SP<CustomFrameSettings>& settings,
                                std::vector<ShapeInfo>&& shapes) = 0;
    virtual void ResetCustomFrame(const ResetSettings& settings) = 0;
    virtual const SettingsCore& GetSettings(unsigned index) const = 0;
    // The nearest step at or before index, following resets back, whose effects are no reset.
    virtual unsigned GetSettingsNoResetIndex(unsigned index) const = 0;
    // 0xFFFFFFFF unless the current step carries custom-frame settings of that name.
    virtual unsigned GetCustomFrameIndex(const std::string& settingsName) = 0;
    // Null when the current step has no effect of that class id.
    virtual SP<const IEffectSettings> GetSettingsEffect(const std::string& classId) const = 0;
    virtual unsigned GetPackageIndex(const std::string& packageName) const = 0;
    virtual unsigned GetCurrentIndex() const = 0;
    virtual unsigned GetCurrentMaskIndex() const = 0;
    virtual SP<Proc::IDataVideo> GetMask(unsigned index) const = 0;
    // A black one-byte mask of the current frame's size; it is not stored.
    virtual SP<Proc::IDataVideo> CreateEmptyMask() const = 0;
    virtual const MaskInfo& GetMaskInfo(unsigned index) const = 0;
    virtual IDaxenBackground& GetBackgroundEngine() = 0;
    virtual IDebug& GetDebug() = 0;
    // The asynchronous application, for a painter whose stroke ends in one: false when the
    // request was dropped because another application runs, so the painter can keep its
    // stroke some other way. Made while the calling thread holds the history (a stroke's
    // commit), a synchronous request runs to its end inside that commit. The default forwards
    // to ApplyEffect and answers true.
    virtual bool ApplyStrokeEffect(const EffectsSettings& request,
                                   const std::map<std::string, int>& priorities);

    // The package name of an effect list that belongs to no package: the empty string.
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_NONE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_ADJUST;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_AUTO_ENHANCE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_AUTO_RESTORER;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_COPYPASTE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_DENOISE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_ENHANCE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_DENOISE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_EFFECTS;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_NOIR;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_REMOVE_BACKGROUND;
    // Marks a reset step.
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_RETOUCH;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_ROTATE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_TILTSHIFT;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_WHITE_BALANCE;
    // The settings name of a collage custom frame.
    static const std::string VAL_CUSTOM_FRAME_SETTINGS_NAME_COLLAGE;
};

} // namespace Daxen
} // namespace Kelvor
