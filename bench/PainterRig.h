// The engine's members a painter is built over (a fake drawer on a fixed picture, a history
// holding that picture, the blenders and a brush), for the programs that time one painter
// without an engine around it.
#pragma once

#include "Applications/Daxen/Core/Blender/BlendersFactory.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreUtil/DaxenBrush.h"
#include "Applications/Daxen/Interfaces/IDaxenPainter.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "tests/Applications/Daxen/CoreUtil/FakeDrawer.h"

#include <memory>
#include <string>

namespace DaxenBench {

struct PainterRig {
    using CreatePainter =
        Kelvor::Daxen::IDaxenPainter* (*)(const Kelvor::Daxen::IDaxenPainter::Initializer&);

    // create makes the painter of settingsClassId; the brush is brushSize pixels across.
    PainterRig(const Kelvor::SP<Kelvor::Proc::IDataVideo>& picture,
               const std::string& settingsClassId, int brushSize, CreatePainter create)
        : settings(Kelvor::Daxen::ISettingsPainter::CreatePainterSettings(settingsClassId)),
          m_create(create)
    {
        drawer.picture = picture;
        undo = Kelvor::Daxen::IDaxenUndo::Create(Kelvor::ioPath(),
                                                 [] { return std::string("frame.raw"); });
        undo->Add(Kelvor::Daxen::SettingsCore(), picture, nullptr, Kelvor::Daxen::MaskInfo());
        blenders = Kelvor::Daxen::Blender::BlendersFactory::Create(
            Kelvor::Core::CoreManager::Instance()->GetEffectFactory());
        Kelvor::Daxen::SettingsBrush brushSettings;
        brushSettings.size = brushSize;
        brush = Kelvor::Daxen::CoreUtil::DaxenBrush::Create(brushSettings);
    }

    std::unique_ptr<Kelvor::Daxen::IDaxenPainter> Painter()
    {
        const Kelvor::Daxen::IDaxenPainter::Initializer init{
            settings, brush, undo, drawer, blenders, mask, progress, cache, false};
        return std::unique_ptr<Kelvor::Daxen::IDaxenPainter>(m_create(init));
    }

    DaxenTest::FakeDrawer drawer;
    Kelvor::SP<const Kelvor::Daxen::ISettingsPainter> settings;
    Kelvor::SP<Kelvor::Daxen::IDaxenBrush> brush;
    Kelvor::SP<Kelvor::Daxen::IDaxenUndo> undo;
    Kelvor::SP<Kelvor::Daxen::Blender::IBlendersFactory> blenders;
    Kelvor::SP<Kelvor::Proc::IDataVideo> mask;
    Kelvor::SP<Kelvor::Core::IProgressController> progress;
    std::shared_ptr<Kelvor::Daxen::ICacheInfo> cache;

private:
    CreatePainter m_create;
};

} // namespace DaxenBench
