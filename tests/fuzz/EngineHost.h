// What the programs that drive a whole engine as a host does share (the command fuzz target and
// the concurrent host driver): choices drawn from a source of bytes, the catalogue's effects,
// tools, frames and shapes made from them, the host's stop controller and shape renderer, where
// the history stands as a host sees it, and which exceptions a host can name. Public headers
// only, as a host has no others.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/CollageInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/GroupInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RectangleInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TranscalableImageInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/IShapeRenderer.h"
#include "Applications/Daxen/Interfaces/PainterClassIds.h"
#include "Applications/Daxen/Interfaces/Reflection.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Conf/FrameInfo.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Quessa/FormatHelper.h"

#include <boost/exception_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Kelvor {
namespace EngineHost {

// The current step, where a step index is asked for.
constexpr unsigned CURRENT = 0xFFFFFFFF;
constexpr int NO_POINT = Daxen::IDaxenDrawerPainter::MAX_POS;

// Small choices over a Source of bytes (its Byte()), so that a fuzzer's input and a seeded
// generator make the same kinds of values.
template <class Source>
class Choices : public Source {
public:
    using Source::Byte;
    using Source::Source;

    std::uint32_t Pick(std::uint32_t count) { return count == 0 ? 0 : Byte() % count; }
    bool Flag() { return (Byte() & 1) != 0; }
    std::uint32_t Word()
    {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word = (word << 8) | Byte();
        return word;
    }

    // A frame size of 1 to limit pixels a side, the width read first.
    Conf::FrameInfo Size(int limit)
    {
        const int width = 1 + int(Pick(std::uint32_t(limit)));
        const int height = 1 + int(Pick(std::uint32_t(limit)));
        return Conf::FrameInfo(width, height, 1, 1);
    }

    // A coordinate along a side of the picture: inside, on either edge, just off it, far off
    // it, at the ends of the int range (unless nearOnly), or no point.
    int Coordinate(int side, bool nearOnly = false)
    {
        switch (Pick(8)) {
        case 0:
        case 1:
        case 2:
            return int(Pick(std::uint32_t(side)));
        case 3:
            return side - 1;
        case 4:
            return Flag() ? -1 : side;
        case 5:
            return Flag() ? -100000 : 100000 + side;
        case 6:
            if (nearOnly)
                return Flag() ? -1000 : 1000 + side;
            return Flag() ? std::numeric_limits<int>::min() : NO_POINT - 1;
        default:
            return NO_POINT;
        }
    }

    double Value()
    {
        static const double values[] = {0.0,
                                        0.5,
                                        1.0,
                                        -1.0,
                                        0.25,
                                        90.0,
                                        1e-7,
                                        1e9,
                                        -1e9,
                                        std::numeric_limits<double>::max(),
                                        -std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::denorm_min(),
                                        std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        -0.0};
        return values[Pick(std::size(values))];
    }

    std::int64_t Integer()
    {
        static const std::int64_t values[] = {0,
                                              1,
                                              2,
                                              3,
                                              -1,
                                              7,
                                              100,
                                              255,
                                              256,
                                              1000,
                                              -50,
                                              4096,
                                              65535,
                                              std::numeric_limits<int>::max(),
                                              std::numeric_limits<int>::min()};
        return values[Pick(std::size(values))];
    }
};

// Empty when a public header names the kind of the exception thrown, else what it was. A host
// handles the engine's reports by the kinds it knows: the base library's exceptions (the
// engine's own among them) and the bad cast of a settings object of another class.
inline std::string UnnamedKind(const std::exception_ptr& thrown)
{
    if (!thrown)
        return std::string();
    try {
        std::rethrow_exception(thrown);
    } catch (const Exception&) {
    } catch (const std::bad_cast&) {
    } catch (const std::exception& error) {
        return std::string(typeid(error).name()) + ": " + error.what();
    } catch (...) {
        return "an exception of no known kind";
    }
    return std::string();
}

// The same for an exception a core event carries.
inline std::string UnnamedKind(const boost::exception_ptr& carried)
{
    if (!carried)
        return std::string();
    try {
        boost::rethrow_exception(carried);
    } catch (...) {
        return UnnamedKind(std::current_exception());
    }
}

// Runs call; empty when it returned or threw a kind a host can name, else what it threw.
template <class Call>
std::string UnnamedThrow(Call&& call)
{
    try {
        call();
    } catch (...) {
        return UnnamedKind(std::current_exception());
    }
    return std::string();
}

// The host's progress controller: asks every application to stop once told to.
class StopController : public Core::IProgressController, public RefCountImpl {
public:
    KELVOR_MAKE_SP_FRIEND;
    void Notify(NotifyEvent) override {}
    void SetMaximum(long long) override {}
    void SetProgress(long long) override {}
    void IncProgress(long long) override {}
    bool CheckForStop() const override { return stop.load(); }
    void RequestStop()
    {
        stop.store(true);
        PerformForEachEventHandler([](Core::IProgressObserver& observer) { observer.Stop(true); });
    }
    std::atomic<bool> stop{false};

private:
    StopController() = default;
    ~StopController() override = default;
};

// Draws every shape by darkening a row of the picture, or draws nothing.
class Renderer : public Daxen::IShapeRenderer {
public:
    explicit Renderer(bool draws) : m_draws(draws) {}
    Rendered Render(const SP<Proc::IDataVideo>& picture, const Daxen::ShapeInfo&) const override
    {
        if (!m_draws || !picture)
            return {};
        const SP<Proc::IDataVideo> drawn = picture->Copy(Proc::IDataVideo::COPY_DEEP);
        const Conf::FrameInfo& info = drawn->GetFrameInfo();
        return {drawn, Daxen::ROI(0, 0, info.width, 1)};
    }

private:
    bool m_draws;
};

inline const std::vector<std::string>& EffectClassIds()
{
    using namespace Daxen;
    static const std::vector<std::string> ids = {
#define DAXEN_EFFECT(Name, P, Layer, Empty) Name::RegistryClassId(),
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.def"
#undef DAXEN_EFFECT
    };
    return ids;
}

inline const std::vector<std::string>& ToolClassIds()
{
    static const std::vector<std::string> ids(std::begin(Daxen::PainterClassIds::ALL),
                                              std::end(Daxen::PainterClassIds::ALL));
    return ids;
}

// One effect of the catalogue with a few of its parameters set from the choices; said, when
// given, receives the class id and the values set.
template <class In>
SP<Daxen::IEffectSettings> MakeEffect(In& in, std::string* said = nullptr)
{
    const std::vector<std::string>& ids = EffectClassIds();
    const SP<Daxen::IEffectSettings> effect =
        Daxen::IEffectSettings::CreateEffectSettings(ids[in.Pick(ids.size())]);
    if (said)
        *said += effect->GetEffectSettings().GetClassId();
    const std::shared_ptr<Daxen::Reflection::IMetaClass> meta =
        Daxen::GetReflectionContainer()->GetMetaClass(effect->GetEffectSettings().GetClassId());
    if (!meta)
        return effect;
    const std::vector<std::string> names = meta->GetProperties();
    for (std::uint32_t n = in.Pick(3); n > 0 && !names.empty(); --n) {
        const std::string& name = names[in.Pick(names.size())];
        const Daxen::Reflection::TypeHint hint = meta->GetTypeHint(name);
        Proc::Settings& settings = effect->GetEffectSettingsRef();
        std::string value;
        if (hint == Daxen::Reflection::TypeHints::DOUBLE ||
            hint == Daxen::Reflection::TypeHints::DOUBLE_ALTERNATIVE) {
            const double number = in.Value();
            value = std::to_string(number);
            meta->SetDouble(settings, name, number);
        } else if (hint == Daxen::Reflection::TypeHints::STRING) {
            value = in.Flag() ? "" : "x";
            meta->SetString(settings, name, value);
        } else {
            const std::int64_t number = in.Integer();
            value = std::to_string(number);
            meta->SetInt64(settings, name, number);
        }
        if (said)
            *said += " " + name + "=" + value;
    }
    return effect;
}

template <class In>
Daxen::EffectsSettings MakeEffects(In& in, std::string* said = nullptr)
{
    Daxen::EffectsSettings request;
    for (std::uint32_t n = 1 + in.Pick(2); n > 0; --n) {
        if (said && !request.effects.empty())
            *said += ", ";
        request.effects.push_back(MakeEffect(in, said));
    }
    return request;
}

template <class In>
SP<Proc::IDataVideo> MakeFrame(In& in, PixFmt format, int width, int height)
{
    const SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(format, Conf::FrameInfo(width, height, 1, 1));
    const std::uint8_t seed = in.Byte();
    for (int plane = 0; plane < Proc::GetPlanesCount(*frame); ++plane) {
        const Proc::PlaneView view = frame->GetPlane(plane);
        for (int row = 0; row < view.GetRows(); ++row)
            for (std::int64_t x = 0; x < view.GetRowBytes(); ++x)
                view.GetOffsetPtr(0, row)[x] = std::uint8_t(seed + 13 * x + 7 * row);
    }
    return frame;
}

template <class In>
PixFmt MakeFormat(In& in)
{
    static const PixFmt formats[] = {PIX_FMT_BGRA, PIX_FMT_BGR24, PIX_FMT_RGBA, PIX_FMT_RGB24,
                                     PIX_FMT_GRAY8};
    return formats[in.Pick(std::size(formats))];
}

// One shape of any kind with a few extreme values set through its setters; the setters may
// refuse them.
template <class In>
Daxen::ShapeInfo MakeShape(In& in)
{
    using namespace Daxen;
    const ShapeInfoBase::CreatorList& kinds = ShapeInfoBase::GetCreators();
    const ShapeInfoBase::CreatorItem& kind = kinds[in.Pick(kinds.size())];
    const SP<ShapeInfoBase> item = kind.creator(IToolsId::Value(int(in.Pick(30)) - 1));
    for (std::uint32_t n = in.Pick(4); n > 0; --n) {
        const double v = in.Value();
        try {
            switch (in.Pick(10)) {
            case 0:
                item->Position().SetX(v);
                break;
            case 1:
                item->Position().SetY(v);
                break;
            case 2:
                item->Position().SetAngle(v);
                break;
            case 3:
                item->SetZValue(v);
                break;
            case 4:
                item->Shift({v, in.Value()});
                break;
            case 5:
                item->SetVisible(in.Flag());
                break;
            case 6:
                if (auto* text = dynamic_cast<TextInfo*>(item.get())) {
                    text->GetRenderingType().SetFontSize(int(in.Integer()));
                    text->GetRenderingType().SetText(in.Flag() ? "\xff\xfe" : "text");
                }
                break;
            case 7:
                if (auto* group = dynamic_cast<GroupInfo*>(item.get()))
                    group->GetRenderingType().AddItem(*ArrowInfo::Create(IToolsId::SHAPE_ARROW));
                else if (auto* lasso = dynamic_cast<LassoInfo*>(item.get()))
                    lasso->GetRenderingType().Lassos().push_back(
                        {{{int(in.Integer()), int(in.Integer()), false}, {3, 4, true}}, in.Flag()});
                break;
            case 8:
                if (auto* collage = dynamic_cast<CollageInfo*>(item.get()))
                    collage->GetRenderingType().Grid().rows = int(in.Integer());
                else if (auto* rectangle = dynamic_cast<RectangleInfo*>(item.get()))
                    rectangle->GetRenderingType().SetWidth(v);
                break;
            default:
                if (auto* image = dynamic_cast<TranscalableImageInfo*>(item.get()))
                    image->GetRenderingType().SetImageCenterPoint({v, in.Value()});
                else if (auto* line = dynamic_cast<LineInfo*>(item.get()))
                    line->GetRenderingType().SetLength(v);
                break;
            }
        } catch (const DaxenException&) {
            // Refused where the host sets it.
        }
    }
    return ShapeInfo(*item);
}

// Synchronous save settings of a writable image format picked by in, for the file stem with the
// format's extension.
template <class In>
Daxen::SettingsSave ImageSave(In& in, const std::filesystem::path& stem)
{
    static const std::pair<const std::string*, const char*> formats[] = {
        {&Conf::IFormatCodecVideo::CODEC_ID_MJPEG, "jpg"},
        {&Conf::IFormatCodecVideo::CODEC_ID_PNG, "png"},
        {&Conf::IFormatCodecVideo::CODEC_ID_BMP, "bmp"},
        {&Conf::IFormatCodecVideo::CODEC_ID_TIFF, "tif"},
        {&Conf::IFormatCodecVideo::CODEC_ID_PGM, "pgm"},
    };
    const auto& format = formats[in.Pick(std::size(formats))];
    Daxen::SettingsSave settings;
    settings.fileName = stem.string() + "." + format.second;
    settings.fileExtension = format.second;
    settings.codecId = *format.first;
    settings.saveThumbnail = in.Flag();
    return settings;
}

// Synchronous save settings of a project archive.
inline Daxen::SettingsSave ProjectSave(const std::filesystem::path& file)
{
    Daxen::SettingsSave settings;
    settings.fileName = file.string();
    settings.fileExtension = "dxp";
    settings.codecId = Quessa::FormatHelper::FORMAT_PROJECT;
    return settings;
}

// What a host sees of where the history stands.
struct Position {
    unsigned index = 0;
    bool undo = false;
    bool redo = false;
    unsigned shapes = 0;
    bool mask = false;
    Conf::FrameInfo frame;

    bool operator==(const Position& other) const
    {
        return index == other.index && undo == other.undo && redo == other.redo &&
               shapes == other.shapes && mask == other.mask && frame == other.frame;
    }
    std::string Text() const
    {
        return "step " + std::to_string(index) + (undo ? " undo" : "") + (redo ? " redo" : "") +
               ", " + std::to_string(shapes) + " shapes" + (mask ? ", a mask" : "") + ", " +
               std::to_string(frame.width) + "x" + std::to_string(frame.height);
    }
};

// Consistent only while nothing else changes the history.
inline Position Where(Daxen::IDaxen& engine)
{
    Position where;
    where.index = engine.GetCurrentIndex();
    where.undo = engine.IsUndoEnabled();
    where.redo = engine.IsRedoEnabled();
    where.shapes = engine.GetShapeActiveItemCount(Daxen::ShapeType::ALL);
    where.mask = bool(engine.GetMask(CURRENT));
    where.frame = engine.GetVideoInfo(CURRENT);
    return where;
}

} // namespace EngineHost
} // namespace Kelvor
