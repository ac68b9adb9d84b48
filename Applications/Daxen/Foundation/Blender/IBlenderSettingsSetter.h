// The blender settings that a painting tool provides, and may be given, for the blender of its
// strokes.
#pragma once

#include "Applications/Daxen/Foundation/Blender/IBlender.h"

namespace Kelvor {
namespace Daxen {
namespace Blender {

class IBlenderSettingsProvider {
public:
    // Unless a class knows better: DefaultInitializer().
    virtual const IBlender::Initializer& GetBlenderInitializer() const;
    virtual ~IBlenderSettingsProvider() = default;

    // The frame blender in a translucent blue: mask type 1, colour (31, 132, 204, 120), honest
    // alpha off, opacity 255, range 0 to 255. Built once, on first use.
    static const IBlender::Initializer& DefaultInitializer();

protected:
    IBlenderSettingsProvider() = default;
    IBlenderSettingsProvider(const IBlenderSettingsProvider&) = default;
    IBlenderSettingsProvider& operator=(const IBlenderSettingsProvider&) = default;
};

class IBlenderSettingsSetter : public virtual IBlenderSettingsProvider {
public:
    virtual void SetBlenderInitializer(const IBlender::Initializer& initializer) = 0;

protected:
    IBlenderSettingsSetter() = default;
    IBlenderSettingsSetter(const IBlenderSettingsSetter&) = default;
    IBlenderSettingsSetter& operator=(const IBlenderSettingsSetter&) = default;
};

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor
