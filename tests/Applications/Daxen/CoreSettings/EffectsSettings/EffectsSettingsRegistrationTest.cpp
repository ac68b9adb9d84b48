// The registrations from acid to the colour channel mixer: what each metaclass holds, a
// round trip of every class through the session text, and the by-name edge cases.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Quessa/SerializerProperty.h"

#include "tests/Applications/Daxen/CoreSettings/EffectsSettings/RegistrationTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <typeinfo>
#include <variant>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using Reflection::TypeHint;

namespace {

using namespace RegistrationTable;

// Each row pairs a class id and its factory with the property values to be written, and the same
// table serves the round trip and the by-name tests, so a row removed here also takes its class
// away from RegistrationOf. Within a row the properties stand in ascending name order. A class
// without registered properties still has its row, with an empty list.
const std::vector<Registration>& Registrations()
{
    using namespace Proc;
    // Built on the first call and kept for the rest of the run, so references into it stay valid
    // and the CLASS_ID values are read while a test runs, not during static initialisation.
    // Several values lie outside a usual range on purpose, such as a KernelLength of -11 or an
    // Angle of 720, since nothing clamps them. Hue is the exception that wraps, and its -179
    // already lies inside the range, so it comes back unchanged. Values such as 0.1 and 33.3 have
    // no exact binary form, which makes them a harder test of the text than 2.25.
    static const std::vector<Registration> table = {
        {SettingsEffectAcid::CLASS_ID,
         Create<SettingsEffectAcid>,
         {{"Radius", I, -12LL}, {"Sigma", D, 2.25}}},
        {SettingsEffectAlphaExtractor::CLASS_ID, Create<SettingsEffectAlphaExtractor>, {}},
        {SettingsEffectAutoEnhance::CLASS_ID,
         Create<SettingsEffectAutoEnhance>,
         {{"Intensity", D, 37.5}}},
        {SettingsEffectBalanceLuma::CLASS_ID,
         Create<SettingsEffectBalanceLuma>,
         {{"AutoContrast", B, 1LL},
          {"Exposure", I, -40LL},
          {"Highlights", I, 25LL},
          {"Shadows", I, -15LL}}},
        {SettingsEffectBiColorToning::CLASS_ID,
         Create<SettingsEffectBiColorToning>,
         {{"ColorFirst", U, 0x80402010LL}, {"ColorSecond", U, 0xFF00FF00LL}}},
        {SettingsEffectBlackWhite::CLASS_ID,
         Create<SettingsEffectBlackWhite>,
         {{"Black", U, 0xFF112233LL}, {"Threshold", D, 0.125}, {"White", U, 0xF0E0D0C0LL}}},
        {SettingsEffectImageBlender::CLASS_ID,
         Create<SettingsEffectImageBlender>,
         {{"Alpha", I, 128LL}, {"PositionX", I, -20LL}, {"PositionY", I, 4000LL}}},
        {SettingsEffectBlurAdaptive::CLASS_ID,
         Create<SettingsEffectBlurAdaptive>,
         {{"Radius", D, 4.5}, {"Sigma", D, 0.1}}},
        {SettingsEffectBlurBokeh::CLASS_ID,
         Create<SettingsEffectBlurBokeh>,
         {{"BokehGain", D, 1.5},
          {"BokehThreshold", D, 0.25},
          {"ImageGain", D, 2.5},
          {"ImageThreshold", D, 0.375},
          {"Size", D, 12.5},
          {"Strength", D, 0.625},
          {"Threshold", D, 0.875}}},
        {SettingsEffectBlurMotion::CLASS_ID,
         Create<SettingsEffectBlurMotion>,
         {{"Angle", D, 33.3}, {"Radius", I, 9LL}, {"Sigma", D, 1.75}}},
        {SettingsEffectBlurRadial::CLASS_ID,
         Create<SettingsEffectBlurRadial>,
         {{"Angle", D, 720.0}, {"Strength", D, 0.4}, {"X", D, 0.25}, {"Y", D, 0.75}}},
        {SettingsEffectBlur::CLASS_ID,
         Create<SettingsEffectBlur>,
         {{"Algorithm", E, 4294967295LL},
          {"DevX", D, 2.5},
          {"DevY", D, 3.5},
          {"Iterations", I, 3LL},
          {"KernelLength", I, -11LL},
          {"PixelFormat", E, 26LL},
          {"PlanesMask", I, 7LL}}},
        {SettingsEffectCharcoal::CLASS_ID,
         Create<SettingsEffectCharcoal>,
         {{"Radius", I, 6LL}, {"Sigma", D, 2.5}}},
        {SettingsEffectColorBalanceAuto::CLASS_ID,
         Create<SettingsEffectColorBalanceAuto>,
         {{"Exposure", I, 12LL}, {"LightBalance", B, 1LL}, {"WhiteBalance", B, 1LL}}},
        {SettingsEffectColorBalance::CLASS_ID,
         Create<SettingsEffectColorBalance>,
         {{"Brightness", I, 10LL},
          {"Contrast", I, -20LL},
          {"Gamma", I, 30LL},
          {"GammaBlue", I, 5LL},
          {"GammaGreen", I, 6LL},
          {"GammaRed", I, 7LL},
          {"GammaWeight", I, 50LL},
          {"Hue", I, -179LL},
          {"Saturation", I, 40LL}}},
        {SettingsEffectColorChannelMixer::CLASS_ID,
         Create<SettingsEffectColorChannelMixer>,
         {{"AA", D, 0.5},
          {"AB", D, -0.25},
          {"AG", D, 0.75},
          {"AR", D, 1.5},
          {"BA", D, -1.5},
          {"BB", D, 2.5},
          {"BG", D, 0.3},
          {"BR", D, -0.3},
          {"GA", D, 0.7},
          {"GB", D, -0.7},
          {"GG", D, 3.25},
          {"GR", D, -3.25},
          {"RA", D, 0.9},
          {"RB", D, -0.9},
          {"RG", D, 4.5},
          {"RR", D, -4.5}}},
    };
    return table;
}

// Binds the shared lookup to this file's table, so the tests need to pass just the class id. The
// result refers into the static table and may be kept.
const Registration& RegistrationOf(const std::string& classId)
{
    return RegistrationTable::RegistrationOf(Registrations(), classId);
}

// Every registered value of settings, read as a double (exact for every value type here).
std::vector<double> Snapshot(const Proc::Settings& settings)
{
    // The metaclass comes from the object itself, not from the one under test. The refusal test
    // passes objects of a foreign class, and their values can be read only through their own
    // metaclass.
    const std::shared_ptr<Reflection::IMetaClass> meta = MetaClassOf(settings.GetClassId());
    std::vector<double> values;
    // The values carry no names, so two snapshots compare position by position and rely on
    // GetProperties giving the same order both times.
    for (const std::string& name : meta->GetProperties())
        values.push_back(meta->GetDouble(settings, name));
    return values;
}

} // namespace

TEST(EffectsSettingsRegistration, EveryClassRoundTripsThroughTheSessionText)
{
    for (const Registration& registration : Registrations()) {
        // One test covers the whole table, so the trace is what tells which class a failure inside
        // the shared helper belongs to.
        SCOPED_TRACE(registration.classId);
        ExpectRoundTripThroughSessionText(registration);
    }
}

// Each case writes one property of a new object through one kind of value and reads it back
// through another, so conversions on the way in and on the way out are both pinned down.
TEST(EffectsSettingsRegistration, ByNameEdgeCases)
{
    using namespace Proc;
    using T = std::string;
    struct Case {
        // A reference, not a copy: it is bound to the class's own CLASS_ID, which outlives the
        // array.
        const std::string& classId;
        const char* property;
        Channel written;
        // Serves twice: its kind selects how the property is read, and its value is what must come
        // back. Writing 3.0 instead of 3LL therefore changes which getter is tested.
        Channel read;
    };
    // The hue moves by whole turns: 181 - 360 = -179 and -181 + 360 = 179. Written as 180 it stays
    // 180, yet 540, which is one turn more, ends at -180. The double 190.7 is first cut to 190 and
    // then wrapped to -170; wrapping a rounded 191 would give -169.
    const std::string& hue = SettingsEffectColorBalance::CLASS_ID;
    // Writing -1 to a 32-bit code or colour keeps the low 32 bits, which read as 4294967295 and
    // not as -1. A flag is compared with zero before any truncation: 0.5 gives 1, though cut to an
    // integer it would be 0. Doubles turn into text with six decimals, so 1.25 reads as 1.250000.
    // The colour 0xFF0000FF reads as the decimal text 4278190335.
    const Case cases[] = {
        // The hue wraps into [-180, 180) with 180 kept, through every channel.
        {hue, "Hue", 180LL, 180LL},
        {hue, "Hue", 181LL, -179LL},
        {hue, "Hue", -180LL, -180LL},
        {hue, "Hue", -181LL, 179LL},
        {hue, "Hue", 359LL, -1LL},
        {hue, "Hue", 360LL, 0LL},
        {hue, "Hue", 540LL, -180LL},
        {hue, "Hue", 190.7, -170LL},
        {hue, "Hue", T("-190"), 170LL},
        // Enumerations are unsigned 32-bit codes, undefined ones included.
        {SettingsEffectBlur::CLASS_ID, "Algorithm", -1LL, 4294967295LL},
        {SettingsEffectBlur::CLASS_ID, "Algorithm", -1LL, 4294967295.0},
        {SettingsEffectBlur::CLASS_ID, "Algorithm", -1LL, T("4294967295")},
        {SettingsEffectBlur::CLASS_ID, "Algorithm", 2.9, 2LL},
        {SettingsEffectBlur::CLASS_ID, "PixelFormat", T("28"), 28LL},
        // Integers truncate doubles toward zero; doubles take integers exactly.
        {SettingsEffectBlurMotion::CLASS_ID, "Radius", 2.9, 2LL},
        {SettingsEffectBlurMotion::CLASS_ID, "Radius", -2.9, -2LL},
        {SettingsEffectBlurMotion::CLASS_ID, "Sigma", 3LL, 3.0},
        {SettingsEffectCharcoal::CLASS_ID, "Radius", -2.9, -2LL},
        {SettingsEffectAcid::CLASS_ID, "Radius", 3.7, 3LL},
        {SettingsEffectAcid::CLASS_ID, "Radius", -3.7, -3LL},
        {SettingsEffectAcid::CLASS_ID, "Sigma", 1.25, T("1.250000")},
        // Nothing clamps.
        {SettingsEffectImageBlender::CLASS_ID, "Alpha", -5LL, -5LL},
        {SettingsEffectBlurRadial::CLASS_ID, "Angle", 720.0, 720.0},
        {SettingsEffectColorChannelMixer::CLASS_ID, "RR", -1e6, -1e6},
        // Flags and colours; a colour's text is its packed number (once empty and transparent).
        {SettingsEffectBalanceLuma::CLASS_ID, "AutoContrast", 0.5, 1LL},
        {SettingsEffectColorBalanceAuto::CLASS_ID, "WhiteBalance", -3LL, 1.0},
        {SettingsEffectBlackWhite::CLASS_ID, "Black", -1LL, 4294967295LL},
        {SettingsEffectBlackWhite::CLASS_ID, "White", 0x80000000LL, 2147483648.0},
        {SettingsEffectBiColorToning::CLASS_ID, "ColorFirst", 0xFF0000FFLL, T("4278190335")},
        {SettingsEffectBiColorToning::CLASS_ID, "ColorSecond", T("16777215"), 16777215LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classId + " " + c.property + " written as " + Describe(c.written));
        const std::shared_ptr<Reflection::IMetaClass> meta = MetaClassOf(c.classId);
        // The pointer is dereferenced below, so a missing metaclass must end the test here.
        ASSERT_NE(meta, nullptr);
        // A new object for each case keeps the result of one write from influencing the next,
        // which matters for the run of hue cases.
        const std::unique_ptr<Proc::Settings> settings = RegistrationOf(c.classId).create();
        Write(*meta, *settings, c.property, c.written);
        const Channel read = Read(*meta, *settings, c.property, c.read);
        EXPECT_EQ(read, c.read) << "read " << Describe(read);
    }
}

// Two refusals are told apart: a name the metaclass does not hold gives invalid_argument, and a
// known name used on an object of another class gives bad_cast. In both cases the object must keep
// its values.
TEST(EffectsSettingsRegistration, UnknownNamesAndForeignSettingsAreRefused)
{
    using namespace Proc;
    enum class Failure { InvalidProperty, BadCast };
    struct Case {
        const std::string& metaClassId;
        const char* property;
        // Class of the object handed to the metaclass; it differs from metaClassId in the BadCast
        // rows.
        const std::string& settingsClassId;
        Failure failure;
    };
    // The lower-case "alpha" and "hue" show that names are case-sensitive, and "Size" that a name
    // registered for another blur is not found. In the last row both classes have a Radius, one
    // set as a double and one as an integer, so sharing a property name does not make an object
    // acceptable.
    const Case cases[] = {
        {SettingsEffectBalanceLuma::CLASS_ID, "Radius", SettingsEffectBalanceLuma::CLASS_ID,
         Failure::InvalidProperty},
        {SettingsEffectImageBlender::CLASS_ID, "alpha", SettingsEffectImageBlender::CLASS_ID,
         Failure::InvalidProperty},
        {SettingsEffectBlurMotion::CLASS_ID, "Size", SettingsEffectBlurMotion::CLASS_ID,
         Failure::InvalidProperty},
        {SettingsEffectColorBalance::CLASS_ID, "hue", SettingsEffectColorBalance::CLASS_ID,
         Failure::InvalidProperty},
        {SettingsEffectAlphaExtractor::CLASS_ID, "Alpha", SettingsEffectAlphaExtractor::CLASS_ID,
         Failure::InvalidProperty},
        {SettingsEffectAcid::CLASS_ID, "Radius", SettingsEffectBalanceLuma::CLASS_ID,
         Failure::BadCast},
        {SettingsEffectBlurAdaptive::CLASS_ID, "Radius", SettingsEffectBlurMotion::CLASS_ID,
         Failure::BadCast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metaClassId + " " + c.property + " on " + c.settingsClassId);
        const std::shared_ptr<Reflection::IMetaClass> meta = MetaClassOf(c.metaClassId);
        ASSERT_NE(meta, nullptr);
        const std::unique_ptr<Proc::Settings> settings = RegistrationOf(c.settingsClassId).create();
        // Taken before the refused calls, so that the comparison at the end would reveal a
        // SetInt64 that stored its 3 before throwing.
        const std::vector<double> before = Snapshot(*settings);
        if (c.failure == Failure::InvalidProperty) {
            // Asking for the type of an unknown name is allowed and answers MISSING; reading or
            // writing by that name throws.
            EXPECT_EQ(meta->GetTypeHint(c.property), Reflection::TypeHints::MISSING);
            EXPECT_THROW(meta->GetDouble(*settings, c.property), std::invalid_argument);
            EXPECT_THROW(meta->SetInt64(*settings, c.property, 3), std::invalid_argument);
        } else {
            EXPECT_THROW(meta->GetDouble(*settings, c.property), std::bad_cast);
            EXPECT_THROW(meta->SetInt64(*settings, c.property, 3), std::bad_cast);
        }
        EXPECT_EQ(Snapshot(*settings), before);
    }
}

TEST(EffectsSettingsRegistration, MembersThatAreNotRegisteredKeepTheTargetsValues)
{
    using Blender = Proc::SettingsEffectImageBlender;
    // The position and alpha arguments are distinct, so a mix-up among them would show in the
    // getters below.
    Blender source(-3, 8, 77, Blender::BlendAlphaMode(0));
    Core::Property tree;
    CoreUtil::SerializerHelper::SerializeSettingsReflection(
        Quessa::SerializerProperty::Create(tree), source);
    // The mode has no registration, so it must leave no key behind; a key here would mean the
    // stored form has changed.
    EXPECT_EQ(tree.Find("BlendAlphaMode"), nullptr);

    Blender restored;
    // The cast makes overload resolution see a const tree, unlike the writing call above.
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(
        Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(tree)), restored);
    EXPECT_EQ(restored.GetPositionX(), -3);
    EXPECT_EQ(restored.GetPositionY(), 8);
    EXPECT_EQ(restored.GetAlpha(), 77);
    // Compared with a newly built object instead of a fixed value, so the check holds even if the
    // default mode changes.
    EXPECT_EQ(restored.GetBlendAlphaMode(), Blender().GetBlendAlphaMode());
}
