/*
 * Wraps a video stream so that its frames pass through a list of effects on their way out. The
 * factory binds an effect factory and a source to each filter; steps are then added and run in
 * that order on frames obtained by seeking or by reading on. The source keeps the position, and
 * the filter itself holds only the steps.
 */
#include "Platform/Proc/Codec/VideoFilter.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace Kelvor {
namespace Proc {

namespace {

class VideoFilterImpl : public IVideoFilter, public RefCountImpl {
public:
    VideoFilterImpl(const SP<IEffectFactory>& effects, const SP<IVideoStream>& source,
                    const std::string& implName)
        : m_effects(effects), m_source(source), m_implName(implName)
    {
    }

    // The settings are cloned, so later changes by the caller do not reach the step.
    void AddStep(const Settings& settings) override { m_steps.push_back(settings.Clone()); }

    // A null frame pointer moves the source without fetching or filtering a picture. Otherwise the
    // result is set to null when the source gives no frame.
    bool Seek(std::int64_t position, SP<IDataVideo>* frame) override
    {
        SP<IDataVideo> sourceFrame;
        const bool moved = m_source->Seek(position, frame ? &sourceFrame : nullptr);
        if (frame)
            *frame = sourceFrame ? Filter(sourceFrame) : nullptr;
        return moved;
    }

    SP<IDataVideo> GetNextFrame() override
    {
        const SP<IDataVideo> frame = m_source->GetNextFrame();
        return frame ? Filter(frame) : nullptr;
    }

private:
    SP<IDataVideo> Filter(const SP<IDataVideo>& sourceFrame) const
    {
        // Without steps the source's own frame is handed out uncopied.
        if (m_steps.empty())
            return sourceFrame;
        // Effects change the frame in place, so they work on a deep copy and the source's frame
        // stays as it was.
        SP<IDataVideo> frame = sourceFrame->Copy(IDataVideo::COPY_DEEP);
        for (const std::unique_ptr<Settings>& step : m_steps) {
            const SP<IOneInputEffectVideo> effect =
                m_effects->CreateOneInputEffect(step->GetClassId(), m_implName);
            effect->SetSettings(*step);
            effect->Process(frame);
        }
        return frame;
    }

    SP<IEffectFactory> m_effects;
    SP<IVideoStream> m_source;
    std::string m_implName;
    std::vector<std::unique_ptr<Settings>> m_steps;
};

class FilterFactoryImpl : public IFilterFactory, public RefCountImpl {
public:
    explicit FilterFactoryImpl(const SP<IEffectFactory>& effects) : m_effects(effects) {}

    SP<IVideoFilter> CreateVideoFilter(const SP<IVideoStream>& source,
                                       const std::string& implName) const override
    {
        if (!source)
            BOOST_THROW_EXCEPTION(
                AddStack(std::invalid_argument("CreateVideoFilter: null source stream")));
        return MakeSP<VideoFilterImpl>(m_effects, source, implName);
    }

private:
    SP<IEffectFactory> m_effects;
};

} // namespace

SP<IFilterFactory> CreateFilterFactory(const SP<IEffectFactory>& effects)
{
    if (!effects)
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument("CreateFilterFactory: null effects")));
    return MakeSP<FilterFactoryImpl>(effects);
}

} // namespace Proc
} // namespace Kelvor
