// A host built against libdaxen.so alone, through public headers only: each check fails when a
// symbol, a vtable or the type information it needs did not cross the library boundary.
// Prints one line per failed check and exits non-zero when any failed.
// It includes the host's one header alone, so a type that header leaves out fails its build.
#include "Applications/Daxen/Daxen.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

int g_failures = 0;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::printf("FAILED: %s\n", what);
        ++g_failures;
    }
}

// A made effect answers through its vtable in the library, and the host's dynamic_cast to the
// concrete class finds the library's type information.
void CheckEffectSettings()
{
    const IEffectSettings::Ptr blur =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectBlur::CLASS_ID);
    Check(blur != nullptr, "an effect made by class id");
    if (!blur)
        return;
    Check(blur->GetEffectSettings().GetClassId() == Proc::SettingsEffectBlur::CLASS_ID,
          "the made effect holds the settings of its class id");
    Check(dynamic_cast<BlurSettings*>(blur.get()) != nullptr, "dynamic_cast to BlurSettings");
    Check(dynamic_cast<CropSettings*>(blur.get()) == nullptr, "no dynamic_cast to CropSettings");

    const IEffectSettings::Ptr copy = blur->Clone();
    Check(copy != blur && IEffectSettings::Equals(copy, blur), "a clone equals its original");
    const IEffectSettings::List list{
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectCrop::CLASS_ID), blur};
    Check(IEffectSettings::Find(list, Proc::SettingsEffectBlur::CLASS_ID) == blur,
          "Find over an effect list");

    const std::string stored = CoreUtil::SerializerHelper::SerializeToString(*blur);
    Check(stored.find("DevX") != std::string::npos, "the stored form holds a reflected key");
}

// Every accessor of every processing settings class of the table, each set to what it reads:
// an accessor declared in an installed header but not exported by either library fails the
// link of this host, whichever library defines it.
#define HOST_CALL(r, data, field) DAXEN_PS_DISPATCH(HOST_CALL_, field)
#define HOST_CALL_BOTH(kind, T, N, D) settings.Set##N(settings.Get##N());
#define HOST_CALL_PLAIN HOST_CALL_BOTH
#define HOST_CALL_NEAR HOST_CALL_BOTH
#define HOST_CALL_LIB_SET HOST_CALL_BOTH
#define HOST_CALL_OWN_SET HOST_CALL_BOTH
#define HOST_CALL_LIB_BOTH HOST_CALL_BOTH
#define HOST_CALL_ENGINE HOST_CALL_BOTH
#define HOST_CALL_BY_VALUE HOST_CALL_BOTH
#define HOST_CALL_NONE(kind)

void CheckProcessingSettingsAccessors()
{
#define DAXEN_SETTINGS(Class, Types, Compare, Members, EmptyWhen, ...)                             \
    {                                                                                              \
        Proc::Class settings;                                                                      \
        DAXEN_PS_FOR_FIELDS(HOST_CALL, ~, __VA_ARGS__)                                             \
        Check(settings == Proc::Class() && settings.GetClassId() == Proc::Class::CLASS_ID,         \
              #Class " reads back what its accessors were given");                                 \
    }
#include "Platform/Proc/EffectSettings/SettingsTable.def"
#undef DAXEN_SETTINGS
    // The classes written by hand, each through an accessor of its own.
#define HOST_HANDWRITTEN(Class, Compare)                                                           \
    Check(Proc::Class().Clone()->GetClassId() == Proc::Class::CLASS_ID, #Class " clones");
    DAXEN_HANDWRITTEN_PROC_SETTINGS(HOST_HANDWRITTEN)
#undef HOST_HANDWRITTEN
    Proc::SettingsEffectFishEye fishEye;
    fishEye.SetDeviation(fishEye.GetDeviation());
    Proc::SettingsEffectOilPaint oilPaint;
    Check(oilPaint.GetRadius() == Proc::SettingsEffectOilPaint().GetRadius(), "oil paint radius");
    Proc::SettingsEffectDeepRestorer restorer;
    restorer.SetModelPath(restorer.GetModelPath());
}

// Every effect settings class of the catalogue, made and asked through its own class: the
// members its row or its own code defines are called directly, not through the interface.
void CheckEffectSettingsClasses()
{
#define DAXEN_EFFECT(Name, P, Layer, Empty)                                                        \
    {                                                                                              \
        Name object;                                                                               \
        const SP<IEffectSettings> clone = object.Name::Clone();                                    \
        Check(clone&& object.Name::GetClassId() == Name::RegistryClassId() &&                      \
                  object.Name::GetEffectSettings().GetClassId() ==                                 \
                      clone->GetEffectSettings().GetClassId(),                                     \
              #Name " made and cloned through its own class");                                     \
        static_cast<void>(object.Name::IsEmpty());                                                 \
        static_cast<void>(object.Name::GetInputType());                                            \
        static_cast<void>(object.Name::GetImplName());                                             \
        Core::Property stored;                                                                     \
        object.Name::Serialize(Quessa::SerializerProperty::Create(stored));                        \
    }
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.def"
#undef DAXEN_EFFECT
}

// The records of the editing state, the save and the render requests.
void CheckRecords()
{
    const auto stores = [](const Quessa::ISerializable& record) {
        Core::Property stored;
        record.Serialize(Quessa::SerializerProperty::Create(stored));
        return true;
    };
    SettingsCore core;
    Check(stores(core), "SettingsCore");
    SettingsSave save;
    Check(stores(save) && save.IsEncodeMode(), "SettingsSave");
    Check(stores(MetadataSettings()), "MetadataSettings");
    Check(stores(MaskInfo()), "MaskInfo");
    Check(stores(HelperSettings()), "HelperSettings");
    Check(stores(PassThroughSettings()), "PassThroughSettings");
    Check(stores(GeneralFrameSettings()), "GeneralFrameSettings");
    Check(stores(BackgroundSettings()), "BackgroundSettings");
    Check(stores(CustomFrameSettings()), "CustomFrameSettings");
    Check(stores(EffectsSettings()) && EffectsSettings() == EffectsSettings(), "EffectsSettings");
    Check(stores(EffectsSettingsPackage()), "EffectsSettingsPackage");
    Check(stores(SettingsBrush()), "SettingsBrush");
    StatisticSettings statistics("EVENT", {});
    statistics.AddSetting("key", true);
    Check(statistics.params.size() == 1, "StatisticSettings");
    static_cast<void>(ResetSettings());
    static_cast<void>(MaskedVideoSettings());
}

void CheckPainterSettings()
{
    // Every tool a host can name.
    for (const char* classId : PainterClassIds::ALL) {
        const ISettingsPainter::Ptr settings = ISettingsPainter::CreatePainterSettings(classId);
        Check(settings && settings->Clone()->GetClassId() == classId,
              (std::string("painter settings ") + classId).c_str());
    }
    const ISettingsPainter::Ptr brush =
        ISettingsPainter::CreatePainterSettings("typePaintSelBrush");
    Check(brush != nullptr && brush->GetClassId() == "typePaintSelBrush",
          "painter settings made by class id");
    if (brush)
        Check(brush->Clone()->GetClassId() == "typePaintSelBrush", "a painter settings clone");
}

// The handle and the kinds are exported, and the library's bad-cast exception is caught by
// type in the host.
void CheckShapes()
{
    const ShapeInfo arrow(*ArrowInfo::Create(IToolsId::SHAPE_ARROW));
    Check(arrow->GetShapeType() == ShapeType::ARROW, "an arrow handle");
    Check(arrow.GetClassId() == "ArrowInfo", "the arrow's stored class name");
    Check(dynamic_cast<const ArrowInfo*>(arrow.GetImpl()) != nullptr, "dynamic_cast to ArrowInfo");
    bool caught = false;
    try {
        arrow->ToTextInfo();
    } catch (const DaxenShapeInfoBadCast&) {
        caught = true;
    }
    Check(caught, "DaxenShapeInfoBadCast caught in the host");

    const auto row = ShapeInfoBase::GetCreatorItem(ShapeType::TEXT);
    Check(row != ShapeInfoBase::GetCreators().end() &&
              dynamic_cast<TextInfo*>(row->creator(IToolsId::TEXT).get()) != nullptr,
          "the creator table makes a text item");
}

// Every shape kind is a complete type a host makes, hands out and casts back to.
void CheckShapeKinds()
{
#define HOST_SHAPE_KIND(Kind)                                                                      \
    {                                                                                              \
        const ShapeInfo handle(*Kind##Info::Create(IToolsId::NONE));                               \
        Check(dynamic_cast<const Kind##Info*>(handle.GetImpl()) != nullptr,                        \
              #Kind "Info made, handed to a ShapeInfo and cast back");                             \
    }
    DAXEN_SHAPE_KINDS(HOST_SHAPE_KIND)
#undef HOST_SHAPE_KIND
}

// The host's own renderer of the full picture.
class HostDrawable : public IDrawable {
public:
    explicit HostDrawable(SP<Proc::IDataVideo> picture) : m_picture(std::move(picture)) {}
    SP<Proc::IDataVideo> Render(const Proc::CropInfo&) override
    {
        ++renders;
        return m_picture;
    }
    int renders = 0;

private:
    SP<Proc::IDataVideo> m_picture;
};

// The host's drawing of shape items: it gives the picture back as it is, over the whole of it.
class HostShapeRenderer : public IShapeRenderer {
public:
    Rendered Render(const SP<Proc::IDataVideo>& picture, const ShapeInfo&) const override
    {
        ++drawn;
        const Conf::FrameInfo& info = picture->GetFrameInfo();
        return {picture->Copy(Proc::IDataVideo::COPY_DEEP), ROI(0, 0, info.width, info.height)};
    }
    mutable int drawn = 0;
};

// An engine on a frame the host made, through the interfaces it hands out and the ones a host
// implements for it, saved as a JPEG and as a project without a file.
void CheckEngine()
{
    IDaxen::Initializer initializer;
    initializer.productId = "host check";
    initializer.versionNumber = "1.0";
    initializer.frame = Proc::DataVideoFF::Create(PIX_FMT_BGR24, Conf::FrameInfo(16, 12));
    initializer.frame->FillPlane(0, 90);
    const SP<IDaxen> engine = IDaxen::Create(initializer);

    IDaxenTracker& tracker = engine->GetTrackerEngine();
    Check(tracker.GetProgramErrorParams().at("WIDTH") == "16", "the tracker's error parameters");
    IDebug& debug = engine->GetDebug();
    static_cast<void>(debug.GetDebugInfo());
    IDaxenBackground& background = engine->GetBackgroundEngine();
    bool refused = false;
    try {
        background.ApplyForeground();
    } catch (const DaxenException&) {
        refused = true;
    }
    Check(refused, "a foreground applied without a foreground item is refused");

    HostDrawable drawable(engine->GetVideoPure());
    engine->SetDrawable(&drawable);
    Check(engine->GetVideoFull(Proc::CropInfo()) != nullptr && drawable.renders == 1,
          "the full picture rendered by the host's drawable");
    engine->SetDrawable(nullptr);

    engine->SetShape(ShapeInfo(*RectangleInfo::Create(IToolsId::NONE)), nullptr);
    const HostShapeRenderer renderer;
    engine->ApplyShape(renderer);
    Check(renderer.drawn == 1, "the host's renderer drew the rectangle into the picture");

    SettingsSave jpeg;
    jpeg.codecId = Conf::IFormatCodecVideo::CODEC_ID_MJPEG;
    Quessa::IFormatSettings::SetFormatSetting(jpeg.formatSettings,
                                              MakeSP<Quessa::JpegFormatSettings>());
    const ICoreEventHandler::SavedEvent encoded =
        engine->GetIOEngine().Save(engine->GetVideoPure(), jpeg);
    Check(encoded.blob && encoded.blob->GetSize() > 0, "a JPEG encoded with its format settings");
    SettingsSave project;
    project.codecId = Quessa::FormatHelper::FORMAT_PROJECT;
    Check(!project.IsEncodeMode(), "the project codec id makes a project save");
}

void CheckReflection()
{
    const auto container = GetReflectionContainer();
    const auto meta =
        container ? container->GetMetaClass(Proc::SettingsEffectBlur::CLASS_ID) : nullptr;
    Check(meta != nullptr, "the blur's metaclass in the reflection container");
    if (!meta)
        return;
    Check(!meta->GetProperties().empty(), "the blur's properties");
    const IEffectSettings::Ptr blur =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectBlur::CLASS_ID);
    meta->SetDouble(blur->GetEffectSettingsRef(), "DevX", 2.5);
    Check(meta->GetDouble(blur->GetEffectSettings(), "DevX") == 2.5,
          "a property set and read through the metaclass");
    Check(container->FindMetaClass(blur->GetEffectSettings()) == Proc::SettingsEffectBlur::CLASS_ID,
          "FindMetaClass names the blur");
}

// The error a host receives: thrown in the library, caught by its own type, its base and
// std::exception, and carried through a core error event as an exception_ptr.
void CheckExceptions()
{
    bool caughtAsDaxen = false;
    try {
        IEffectSettings::CreateEffectSettings("NoSuchEffect");
    } catch (const DaxenException& error) {
        caughtAsDaxen = std::string(error.what()).find("NoSuchEffect") != std::string::npos;
    }
    Check(caughtAsDaxen, "DaxenException for an unknown class id, naming the id");

    try {
        IEffectSettings::CreateEffectSettings("NoSuchEffect");
    } catch (const std::exception& error) {
        Check(dynamic_cast<const DaxenException*>(&error) != nullptr,
              "dynamic_cast of the caught std::exception to DaxenException");
        Check(dynamic_cast<const Exception*>(&error) != nullptr,
              "dynamic_cast of the caught std::exception to the platform exception");
        Check(boost::get_error_info<TagDescription>(dynamic_cast<const boost::exception&>(error)) !=
                  nullptr,
              "the description travels as error information");
    }

    struct Handler : ICoreEventHandler {
        void HandleThrowEvent(const ThrowEvent& event) override
        {
            try {
                boost::rethrow_exception(event.exception);
            } catch (const DaxenException&) {
                rethrown = event.action == "APPLY";
            } catch (...) {
            }
        }
        void HandleSavedEvent(const SavedEvent&) override {}
        bool rethrown = false;
    } handler;
    try {
        IEffectSettings::CreateEffectSettings("NoSuchEffect");
    } catch (...) {
        ICoreEventHandler& asInterface = handler;
        asInterface.HandleThrowEvent(
            ICoreEventHandler::ThrowEvent(boost::current_exception(), "APPLY", {}));
    }
    Check(handler.rethrown, "a DaxenException rethrown from a core error event");
}

} // namespace

int main()
{
    CheckEffectSettings();
    CheckProcessingSettingsAccessors();
    CheckEffectSettingsClasses();
    CheckRecords();
    CheckPainterSettings();
    CheckShapes();
    CheckShapeKinds();
    CheckEngine();
    CheckReflection();
    CheckExceptions();
    if (g_failures == 0)
        std::printf("host check passed\n");
    return g_failures == 0 ? 0 : 1;
}
