// Frames with known pixels and runners that go through the process-wide effect factory, as
// the engine does, for the tests of the built-in effects.
#pragma once

#include "Platform/Core/CoreManager.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/Color.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Proc/PixFmtDescription.h"

#include "tests/Support/Frames.h"

#include <cstdint>
#include <vector>

namespace EffectTest {

using namespace Kelvor;
using Bytes = std::vector<std::uint8_t>;

inline SP<Proc::IEffectFactory> Factory()
{
    return Core::CoreManager::Instance()->GetEffectFactory();
}

inline const Proc::IDataVideo& AsConst(const SP<Proc::IDataVideo>& frame)
{
    return *frame;
}

// A frame whose every byte differs from its neighbours: byte c of pixel (x, y) of plane p.
using Testing::PatternFrame;

inline SP<Proc::IDataVideo> Mask(int width, int height, const std::vector<const char*>& rows = {})
{
    const SP<Proc::IDataVideo> mask =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(width, height));
    // '#' is 255, a digit d is d, anything else 0.
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; rows[y][x] != '\0' && x < width; ++x) {
            const char c = rows[y][x];
            *mask->GetPlane(0).GetOffsetPtr(x, y) = c == '#'                 ? 255
                                                    : (c >= '0' && c <= '9') ? std::uint8_t(c - '0')
                                                                             : 0;
        }
    return mask;
}

// The pixel bytes of a plane, row after row, without padding.
inline Bytes PixelsOf(const SP<Proc::IDataVideo>& frame, int plane = 0)
{
    const Proc::ConstPlaneView view = AsConst(frame).GetPlane(plane);
    Bytes pixels;
    for (int row = 0; row < view.GetRows(); ++row) {
        const std::uint8_t* start = view.GetOffsetPtr(0, row);
        pixels.insert(pixels.end(), start, start + view.GetRowBytes());
    }
    return pixels;
}

inline std::uint8_t At(const SP<Proc::IDataVideo>& frame, int x, int y, int byte = 0, int plane = 0)
{
    return AsConst(frame).GetPlane(plane).GetOffsetPtr(x, y)[byte];
}

// The red, green, blue and alpha of a pixel of a packed format (alpha 255 without one).
inline Proc::Color ColorAt(const SP<Proc::IDataVideo>& frame, int x, int y)
{
    const auto& d = *Proc::PixFmtDescription::Find(frame->GetPixelFormat());
    const std::uint8_t* pixel = AsConst(frame).GetPlane(0).GetOffsetPtr(x, y);
    const auto byte = [&](std::int8_t offset, std::uint8_t fallback) {
        return offset == Proc::PixFmtDescription::NO_CHANNEL ? fallback : pixel[offset];
    };
    const std::uint8_t red = pixel[d.offsetR];
    return Proc::Color(red, byte(d.offsetG, red), byte(d.offsetB, red),
                       d.HasAlpha() ? pixel[d.offsetA] : 255);
}

template <class S>
SP<Proc::IDataVideo> RunOne(const S& settings, SP<Proc::IDataVideo> frame)
{
    const auto effect = Factory()->CreateOneInputEffect(S::CLASS_ID, Proc::ImplNames::DEFAULT);
    effect->SetSettings(settings);
    effect->Process(frame);
    return frame;
}

template <class S>
SP<Proc::IDataVideo> RunTwo(const S& settings, SP<Proc::IDataVideo> frame,
                            const SP<const Proc::IDataVideo>& second)
{
    const auto effect = Factory()->CreateTwoInputEffect(S::CLASS_ID, Proc::ImplNames::DEFAULT);
    effect->SetSettings(settings);
    effect->Process(frame, second);
    return frame;
}

// A controller whose stop comes at its poll number stopAt (from 1): the polls before it let a
// run go on. Polls counts them all, so that a run that goes on past the stop shows.
class StopAtPoll : public Core::IProgressController, public RefCountImpl {
public:
    explicit StopAtPoll(int stopAt) : m_stopAt(stopAt) {}
    void Notify(NotifyEvent) override {}
    void SetMaximum(long long) override {}
    void SetProgress(long long) override {}
    void IncProgress(long long) override {}
    bool CheckForStop() const override { return ++m_polls >= m_stopAt; }
    int Polls() const { return m_polls; }

private:
    const int m_stopAt;
    mutable int m_polls = 0;
};

} // namespace EffectTest
