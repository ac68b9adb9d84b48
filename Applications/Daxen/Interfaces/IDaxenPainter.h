// IDaxenPainter: the painter of one stroke, created by the engine for the tool of the painter
// settings, fed the stroke's points, saved once and destroyed when the stroke ends.
#pragma once

#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

#include <functional>
#include <memory>

namespace Kelvor {
namespace Core {
class IProgressController;
}
namespace Daxen {

class EffectsSettings;
class ICacheInfo;
class IDaxenBrush;
class IDaxenUndo;
class IPainterJobs;
class ISettingsPainter;
class StatisticSettings;

// The engine owns the painter through a plain owning pointer and calls it on one thread at a
// time; the painter's own worker threads, where it has any, are its own to join.
class IDaxenPainter {
public:
    // What the factory builds a painter from. The brush, the undo store, the blenders factory,
    // the mask and the cache refer to members of the engine, so a painter that keeps a
    // reference sees the engine's later changes (the brush painters read the brush member at
    // each step, which the engine sets to the current brush before each). The settings and the
    // progress controller are the stroke's, read as it starts: a painter keeps a copy. The
    // drawer is the engine itself, borrowed: the engine owns its painter and outlives it, so a
    // painter never holds the engine alive.
    struct Initializer {
        const SP<const ISettingsPainter>& settings;
        SP<IDaxenBrush>& brush;
        SP<IDaxenUndo>& undo;
        IDaxenDrawer& drawer;
        SP<Blender::IBlendersFactory>& blendersFactory;
        // The starting mask given to PaintInit; null for none. The engine clears it after Start.
        SP<Proc::IDataVideo>& mask;
        SP<Core::IProgressController>& progressController;
        // A slot a painter may fill for the stroke; the engine resets it when the stroke ends.
        std::shared_ptr<ICacheInfo>& cache;
        // PaintStart was given no point.
        bool noStartPoint;
        // The engine's painter worker, borrowed like the drawer; null where a painter is made
        // without an engine (the painter then does that work on the calling thread).
        IPainterJobs* jobs = nullptr;

        // The blender of the settings' own blender description when they give one, else the
        // palette blender (mask type 0, black).
        SP<Blender::IBlender> CreateBlender() const;
    };

    // Intermediate pictures of an effect run.
    using FrameCallback = std::function<void(SP<Proc::IDataVideo>)>;

    virtual ~IDaxenPainter() = default;

    // The stroke begins at (x, y); called once, right after construction.
    virtual void Start(int x, int y) = 0;
    // The pointer moved to (x, y); the region of the displayed picture that changed.
    virtual IDaxenDrawer::PaintPatch PaintXY(int x, int y) = 0;
    virtual void PaintEffect(const EffectsSettings& effects, const FrameCallback& callback,
                             bool flag) = 0;
    virtual void Invert() = 0;
    virtual void Clear() = 0;
    // Ends the preview work still under way, before the engine takes the history for Save: a
    // handler of a preview frame may run history commands, which would wait for the history
    // while Save waited for the preview. Painters whose previews need no end leave it.
    virtual void EndPreviews() {}
    // Commits the stroke's result to the history; force commits even an unchanged stroke.
    virtual void Save(bool force) = 0;
    // Whether Save does heavy work, so the host may show a wait state.
    virtual bool IsSaveSlow() const = 0;
    // The whole picture as the stroke shows it; null: the engine shows the history's picture.
    virtual SP<Proc::IDataVideo> GetVideo(bool drawColour) const = 0;
    virtual Core::Property GetStatistic() const = 0;
    virtual const StatisticSettings& GetStatisticSettings() const = 0;
};

} // namespace Daxen
} // namespace Kelvor
