// A host built against libdaxen.so alone, through public headers only: each check fails when a
// symbol, a vtable or the type information it needs did not cross the library boundary.
// Prints one line per failed check and exits non-zero when any failed.
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <cstdio>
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

void CheckPainterSettings()
{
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
    CheckPainterSettings();
    CheckShapes();
    CheckReflection();
    CheckExceptions();
    if (g_failures == 0)
        std::printf("host check passed\n");
    return g_failures == 0 ? 0 : 1;
}
