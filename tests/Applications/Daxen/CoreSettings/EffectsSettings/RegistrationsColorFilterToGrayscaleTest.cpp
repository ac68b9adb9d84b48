// The registrations from the colour filter to grayscale: what each metaclass holds, a round trip
// of every class through the session text, the scaled and narrowed properties, the crop and flip
// accessors, the text of 32-bit words and the restore of absent keys.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Quessa/SerializerProperty.h"

#include "tests/Applications/Daxen/CoreSettings/EffectsSettings/RegistrationTable.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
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

using T = std::string;

// Words with the top bit set go through the text channel, which must read back what it writes.
const std::vector<Registration>& Registrations()
{
    using namespace Proc;
    // Built on first use, when a test is already running, because the rows refer to the class id
    // strings and do not copy them. The literal's type selects the channel a value is written
    // through: 0.375 goes in as a double, -64LL as an integer and T("...") as text. Within a row
    // the names have to stay in byte order, since the round trip compares them with GetProperties.
    // Each value has to differ from that of a new object.
    static const std::vector<Registration> table = {
        {SettingsEffectColorFilter::CLASS_ID,
         Create<SettingsEffectColorFilter>,
         {{"Preset", E, T("4294967295")}}},
        {SettingsEffectColorMixBurn::CLASS_ID,
         Create<SettingsEffectColorMixBurn>,
         {{"Strength", D, 0.375}}},
        {SettingsEffectColorReduce::CLASS_ID,
         Create<SettingsEffectColorReduce>,
         {{"ReducedColor", E, 2147483648LL}, {"Threshold", D, 0.8125}}},
        {SettingsEffectColoredGlass::CLASS_ID,
         Create<SettingsEffectColoredGlass>,
         {{"Alpha", I, -64LL}, {"Color", U, T("2160124144")}}},
        {SettingsEffectCrop::CLASS_ID,
         Create<SettingsEffectCrop>,
         {{"Height", U, T("4294967295")},
          {"Width", U, 3000000000LL},
          {"X", U, 12LL},
          {"Y", U, T("2147483648")}}},
        {SettingsEffectDeepAdjuster::CLASS_ID,
         Create<SettingsEffectDeepAdjuster>,
         {{"ModelPath", S, T("/models/adjust.bin")}}},
        {SettingsEffectDeepAligner::CLASS_ID,
         Create<SettingsEffectDeepAligner>,
         {{"ModelPath", S, T("/models/align.bin")}}},
        {SettingsEffectDeepColorizer::CLASS_ID,
         Create<SettingsEffectDeepColorizer>,
         {{"ModelPath", S, T("/models/colorize.bin")}}},
        {SettingsEffectDeepDenoiser::CLASS_ID,
         Create<SettingsEffectDeepDenoiser>,
         {{"ModelPath", S, T("/models/denoise.bin")}}},
        {SettingsEffectDeepEnhancer::CLASS_ID,
         Create<SettingsEffectDeepEnhancer>,
         {{"ModelPath", S, T("/models/enhance.bin")}}},
        {SettingsEffectDeepRestorerEx::CLASS_ID,
         Create<SettingsEffectDeepRestorerEx>,
         {{"OverlapX", I, -16LL}, {"OverlapY", I, 48LL}}},
        {SettingsEffectDeepRestorer::CLASS_ID, Create<SettingsEffectDeepRestorer>, {}},
        {SettingsEffectDenoiseChromaLuma::CLASS_ID,
         Create<SettingsEffectDenoiseChromaLuma>,
         {{"ChromaStrength", D, 0.25},
          {"ChromaStrengthTemporal", D, 0.5},
          {"LumaStrength", D, 2.5},
          {"LumaStrengthTemporal", D, 0.75}}},
        {SettingsEffectDenoiseDCT::CLASS_ID,
         Create<SettingsEffectDenoiseDCT>,
         {{"BlockSizeBits", I, 5LL}, {"OverlapSize", I, 2LL}, {"Sigma", D, 17.5}}},
        {SettingsEffectDenoiseOvercompleteWavelet::CLASS_ID,
         Create<SettingsEffectDenoiseOvercompleteWavelet>,
         {{"ChromaStrength", D, 0.125}, {"Depth", I, -3LL}, {"LumaStrength", D, 3.5}}},
        {SettingsEffectDetailsEnhanceEx::CLASS_ID,
         Create<SettingsEffectDetailsEnhanceEx>,
         {{"Strength", D, 0.625}}},
        {SettingsEffectDetailsEnhance::CLASS_ID,
         Create<SettingsEffectDetailsEnhance>,
         {{"Strength", I, -7LL}}},
        {SettingsEffectDirectionalAreaDeformation::CLASS_ID,
         Create<SettingsEffectDirectionalAreaDeformation>,
         {{"FromX", I, -10LL},
          {"FromY", I, 20LL},
          {"Size", I, 30LL},
          {"Strength", D, 0.45},
          {"ToX", I, 40LL},
          {"ToY", I, -50LL}}},
        {SettingsEffectDreamscope::CLASS_ID,
         Create<SettingsEffectDreamscope>,
         {{"DenoiseBlurRadius", D, 2.5},
          {"DenoiseBlurSigma", I, 3LL},
          {"DenoiseChroma", I, 12LL},
          {"Model64Bit", B, 0LL},
          {"ModelName", S, T("starry night")},
          {"WorkingSize", I, 1024LL}}},
        {SettingsEffectEdgeDetect::CLASS_ID,
         Create<SettingsEffectEdgeDetect>,
         {{"HighThreshold", D, 0.9}, {"LowThreshold", D, 0.05}, {"Mode", E, 3LL}}},
        {SettingsEffectEmboss::CLASS_ID,
         Create<SettingsEffectEmboss>,
         {{"Colored", B, 1LL}, {"X", I, -2LL}, {"Y", I, 3LL}}},
        {SettingsEffectEyeExtending::CLASS_ID,
         Create<SettingsEffectEyeExtending>,
         {{"Strength", D, 0.35}}},
        {SettingsEffectFaceDetection::CLASS_ID, Create<SettingsEffectFaceDetection>, {}},
        {SettingsEffectFaceThinning::CLASS_ID,
         Create<SettingsEffectFaceThinning>,
         {{"Strength", D, 0.65}}},
        {SettingsEffectFishEye::CLASS_ID, Create<SettingsEffectFishEye>, {{"Deviation", D, 0.875}}},
        {SettingsEffectFlip::CLASS_ID,
         Create<SettingsEffectFlip>,
         {{"HorizontalFlip", B, 1LL}, {"VerticalFlip", B, 1LL}}},
        {SettingsEffectGradientPosterize::CLASS_ID,
         Create<SettingsEffectGradientPosterize>,
         {{"ColorCount", U8, 200LL}}},
        {SettingsEffectGrayscale::CLASS_ID,
         Create<SettingsEffectGrayscale>,
         {{"Method", E, 2147483649.0}}},
    };
    return table;
}

// Binds the shared lookup to this file's table, so tests can ask by class id alone. An id without
// a row throws std::logic_error, so a class used in a case below needs a row above.
const Registration& RegistrationOf(const std::string& classId)
{
    return RegistrationTable::RegistrationOf(Registrations(), classId);
}

// A new settings object of the row's class with every value of the row written.
std::unique_ptr<Proc::Settings> Filled(const Registration& registration)
{
    // The values go through the metaclass by name, as in the round trip. A row without properties,
    // such as the one for face detection, gives back the new object unchanged.
    const std::shared_ptr<Reflection::IMetaClass> meta = MetaClassOf(registration.classId);
    std::unique_ptr<Proc::Settings> settings = registration.create();
    for (const PropertyValue& property : registration.properties)
        Write(*meta, *settings, property.name, property.value);
    return settings;
}

// Every registered value of settings as text, which every value type has.
std::vector<std::string> Snapshot(const Proc::Settings& settings)
{
    // The metaclass is found from the object's own class id, so the result covers the object's
    // properties even when a test works on it through another class's metaclass. The order is that
    // of GetProperties, which lets two snapshots of one object be compared directly.
    const std::shared_ptr<Reflection::IMetaClass> meta = MetaClassOf(settings.GetClassId());
    std::vector<std::string> values;
    for (const std::string& name : meta->GetProperties())
        values.push_back(meta->GetString(settings, name));
    return values;
}

void Restore(const Core::Property& tree, Proc::Settings& settings)
{
    // Reads into the object passed in and does not create one, so a test can see which values stay
    // as they were.
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(
        Quessa::SerializerProperty::Create(tree), settings);
}

} // namespace

TEST(RegistrationsColorFilterToGrayscale, EveryClassRoundTripsThroughTheSessionText)
{
    // The shared check uses ASSERT, which returns from that function only. A failing class
    // therefore ends its own check and the loop goes on to the next one, with the trace telling
    // which class it was.
    for (const Registration& registration : Registrations()) {
        SCOPED_TRACE(registration.classId);
        ExpectRoundTripThroughSessionText(registration);
    }
}

TEST(RegistrationsColorFilterToGrayscale, ScaledDeviationAndNarrowedColourCount)
{
    using namespace Proc;
    // One row creates an object, optionally writes one property, and reads it back. The three
    // value channels can be mixed freely between the write and the read.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<Settings>()> create;
        const char* property;
        // Empty means that nothing is written and the object is read as it was created.
        std::optional<Channel> written;
        // Both the expected value and the choice of accessor: 1.5 reads through GetDouble, 1LL
        // through GetInt64 and a text through GetString.
        Channel read;
    };
    // Returns a factory so that each case creates its own object when it runs. The arguments are
    // captured by value because the factory outlives this call.
    const auto fishEye = [](double deviation, float factor) {
        return [=] { return std::make_unique<SettingsEffectFishEye>(deviation, factor); };
    };
    const auto posterize = [] { return std::make_unique<SettingsEffectGradientPosterize>(); };
    // With factor 0.5 a deviation of 3 reads as 1.5, or as 1 through the integer channel. A
    // written 5 is held as 5 and reads as 2.5. For the colour count 300 is 256 + 44, so 44
    // remains, 256 leaves 0, and -1 leaves 255. A fractional 255.9 loses its fraction first and
    // stays 255.
    const Case cases[] = {
        // Reads are factor x deviation; writes reach SetDeviation unchanged.
        {"default reads its deviation", Create<SettingsEffectFishEye>, "Deviation", {}, 0.3},
        {"factor 1 reads exactly", fishEye(0.1, 1.0f), "Deviation", {}, 0.1},
        {"half of 3", fishEye(3.0, 0.5f), "Deviation", {}, 1.5},
        {"half of 3, truncated", fishEye(3.0, 0.5f), "Deviation", {}, 1LL},
        {"half of 3, as text", fishEye(3.0, 0.5f), "Deviation", {}, T("1.500000")},
        {"double written, half read", fishEye(0.0, 0.5f), "Deviation", 5.0, 2.5},
        {"integer written, half read", fishEye(0.0, 0.5f), "Deviation", 5LL, 2.5},
        {"text written, half read", fishEye(0.0, 0.5f), "Deviation", T("-4"), -2.0},
        {"factor 0 reads 0", fishEye(7.0, 0.0f), "Deviation", {}, 0.0},
        // One unsigned byte: writes keep the low eight bits of the converted integer.
        {"300 keeps 44", posterize, "ColorCount", 300LL, 44LL},
        {"-1 keeps 255", posterize, "ColorCount", -1LL, 255LL},
        {"255.9 truncates", posterize, "ColorCount", 255.9, 255LL},
        {"256.0 wraps", posterize, "ColorCount", 256.0, 0LL},
        {"-1.0 through int", posterize, "ColorCount", -1.0, 255.0},
        {"text 300", posterize, "ColorCount", T("300"), 44LL},
        {"text -1 reads unsigned", posterize, "ColorCount", T("-1"), T("255")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", read as " + Describe(c.read));
        const std::unique_ptr<Settings> settings = c.create();
        const std::shared_ptr<Reflection::IMetaClass> meta = MetaClassOf(settings->GetClassId());
        ASSERT_NE(meta, nullptr);
        // The write has to precede the read, and the alternative held by the value picks the
        // setter, independently of the channel used for reading.
        if (c.written)
            Write(*meta, *settings, c.property, *c.written);
        const Channel read = Read(*meta, *settings, c.property, c.read);
        // Comparing two variants also compares which alternative they hold, so 1 as an integer
        // would not match 1.0 as a double.
        EXPECT_EQ(read, c.read) << "read " << Describe(read);
    }
}

TEST(RegistrationsColorFilterToGrayscale, CropAccessorsStoreEachValueInItsOwnField)
{
    using Crop = Proc::SettingsEffectCrop;
    using Values = std::array<unsigned int, 4>;
    // Collects the four values in the order of the constructor's arguments, so results can be
    // compared with the numbers passed in.
    const auto read = [](const Crop& crop) {
        return Values{crop.GetX(), crop.GetY(), crop.GetWidth(), crop.GetHeight()};
    };
    // The getters read the fields the constructor fills.
    EXPECT_EQ(read(Crop(1, 2, 3, 4)), (Values{1, 2, 3, 4}));

    struct Case {
        const char* setter;
        // The lambdas in the table capture nothing, which is what lets them convert to a plain
        // function pointer.
        void (*write)(Crop&);
        Values read;
    };
    // Each row expects the largest 32-bit value in one place and the original numbers in the other
    // three. A setter that writes to a neighbouring field, or to two fields, therefore fails.
    const Case cases[] = {
        {"SetX", [](Crop& c) { c.SetX(4294967295u); }, {4294967295u, 2, 3, 4}},
        {"SetY", [](Crop& c) { c.SetY(4294967295u); }, {1, 4294967295u, 3, 4}},
        {"SetWidth", [](Crop& c) { c.SetWidth(4294967295u); }, {1, 2, 4294967295u, 4}},
        {"SetHeight", [](Crop& c) { c.SetHeight(4294967295u); }, {1, 2, 3, 4294967295u}},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that one setter's value does not carry over into the next
        // case.
        Crop crop(1, 2, 3, 4);
        c.write(crop);
        EXPECT_EQ(read(crop), c.read) << c.setter;
    }

    // Starts from the default object and fills it with the setters alone. Equality with the
    // constructed crop shows that both ways lead to the same state.
    Crop assembled;
    assembled.SetX(10);
    assembled.SetY(20);
    assembled.SetWidth(30);
    assembled.SetHeight(40);
    EXPECT_EQ(assembled, Crop(10, 20, 30, 40));
}

TEST(RegistrationsColorFilterToGrayscale, FlipFlagsAreIndependent)
{
    using Flip = Proc::SettingsEffectFlip;
    // Runs through the four combinations of the two flags, so a setter that also changes the other
    // flag is caught in at least one of them.
    for (const bool horizontal : {false, true}) {
        for (const bool vertical : {false, true}) {
            SCOPED_TRACE(std::to_string(horizontal) + std::to_string(vertical));
            Flip flip;
            flip.SetHorizontalFlip(horizontal);
            flip.SetVerticalFlip(vertical);
            EXPECT_EQ(flip.GetHorizontalFlip(), horizontal);
            EXPECT_EQ(flip.GetVerticalFlip(), vertical);
            // The setters fill the fields the settings class itself reads.
            EXPECT_EQ(flip.IsEmpty(), !horizontal && !vertical);
        }
    }
    // A non-zero integer sets one flag and leaves the other.
    const std::shared_ptr<Reflection::IMetaClass> meta = MetaClassOf(Flip::CLASS_ID);
    // A separate object with neither flag set, so that the flag found set below comes from the
    // write by name.
    Flip flip;
    // Any non-zero integer counts as true. The 5 itself is not kept, and the text read back is
    // "1".
    meta->SetInt64(flip, "VerticalFlip", 5);
    EXPECT_TRUE(flip.GetVerticalFlip());
    EXPECT_FALSE(flip.GetHorizontalFlip());
    EXPECT_EQ(meta->GetString(flip, "VerticalFlip"), "1");
    EXPECT_EQ(meta->GetString(flip, "HorizontalFlip"), "0");
}

TEST(RegistrationsColorFilterToGrayscale, BaseClassPropertiesAndForeignSettings)
{
    using namespace Proc;
    // Accepted means the property can be written to the object. BadCast means the name is known
    // but the object is of an unsuitable class. InvalidProperty means that the metaclass does not
    // have the name at all.
    enum class Outcome { Accepted, BadCast, InvalidProperty };
    // Pairs the metaclass of one class with a settings object that may belong to another. What
    // counts is the class a property casts to, which can be a base class shared by several
    // effects.
    struct Case {
        const std::string& metaClassId;
        const char* property;
        const std::string& settingsClassId;
        Outcome outcome;
    };
    const Case cases[] = {
        // The model path casts to the neural base, so any neural settings object takes it.
        {SettingsEffectDeepAdjuster::CLASS_ID, "ModelPath", SettingsEffectDeepColorizer::CLASS_ID,
         Outcome::Accepted},
        {SettingsEffectDeepAdjuster::CLASS_ID, "ModelPath", SettingsEffectDeepRestorerEx::CLASS_ID,
         Outcome::Accepted},
        {SettingsEffectDeepDenoiser::CLASS_ID, "ModelPath", SettingsEffectDeepRestorer::CLASS_ID,
         Outcome::Accepted},
        {SettingsEffectDeepAligner::CLASS_ID, "ModelPath", SettingsEffectDenoiseDCT::CLASS_ID,
         Outcome::BadCast},
        // The overlaps need the processor base, which the denoiser and enhancer lack.
        {SettingsEffectDeepRestorerEx::CLASS_ID, "OverlapX", SettingsEffectDeepDenoiser::CLASS_ID,
         Outcome::BadCast},
        {SettingsEffectDeepRestorerEx::CLASS_ID, "OverlapY", SettingsEffectDeepEnhancer::CLASS_ID,
         Outcome::BadCast},
        {SettingsEffectDeepRestorerEx::CLASS_ID, "ModelPath",
         SettingsEffectDeepRestorerEx::CLASS_ID, Outcome::InvalidProperty},
        {SettingsEffectDeepRestorer::CLASS_ID, "ModelPath", SettingsEffectDeepRestorer::CLASS_ID,
         Outcome::InvalidProperty},
        {SettingsEffectFaceDetection::CLASS_ID, "Faces", SettingsEffectFaceDetection::CLASS_ID,
         Outcome::InvalidProperty},
        // The stored-form keys of the face effects are no properties.
        {SettingsEffectEyeExtending::CLASS_ID, "EYES", SettingsEffectEyeExtending::CLASS_ID,
         Outcome::InvalidProperty},
        {SettingsEffectFaceThinning::CLASS_ID, "FACE_OUTLINE", SettingsEffectFaceThinning::CLASS_ID,
         Outcome::InvalidProperty},
        // Same names in other classes are other properties.
        {SettingsEffectEyeExtending::CLASS_ID, "Strength", SettingsEffectFaceThinning::CLASS_ID,
         Outcome::BadCast},
        {SettingsEffectDenoiseChromaLuma::CLASS_ID, "ChromaStrength",
         SettingsEffectDenoiseOvercompleteWavelet::CLASS_ID, Outcome::BadCast},
        {SettingsEffectCrop::CLASS_ID, "X", SettingsEffectColorFilter::CLASS_ID, Outcome::BadCast},
        // Names are exact, letter case included.
        {SettingsEffectEmboss::CLASS_ID, "x", SettingsEffectEmboss::CLASS_ID,
         Outcome::InvalidProperty},
        {SettingsEffectFlip::CLASS_ID, "verticalFlip", SettingsEffectFlip::CLASS_ID,
         Outcome::InvalidProperty},
        {SettingsEffectDeepColorizer::CLASS_ID, "modelPath", SettingsEffectDeepColorizer::CLASS_ID,
         Outcome::InvalidProperty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metaClassId + " " + c.property + " on " + c.settingsClassId);
        const std::shared_ptr<Reflection::IMetaClass> meta = MetaClassOf(c.metaClassId);
        ASSERT_NE(meta, nullptr);
        // Filled with the row's values, so that a refused write which still resets or changes a
        // property is seen in the snapshot.
        const std::unique_ptr<Settings> settings = Filled(RegistrationOf(c.settingsClassId));
        const std::vector<std::string> before = Snapshot(*settings);
        switch (c.outcome) {
        case Outcome::Accepted:
            // The metaclass and the object belong to different classes here. The value is then
            // read from the neural base directly as well as by name, so the test does not depend
            // on the metaclass agreeing with itself.
            meta->SetString(*settings, c.property, "/models/shared.bin");
            EXPECT_EQ(dynamic_cast<const BaseSettingsNeural&>(*settings).GetModelPath(),
                      "/models/shared.bin");
            EXPECT_EQ(meta->GetString(*settings, c.property), "/models/shared.bin");
            // Skips the comparison at the end of the loop, as the model path has just been changed
            // on purpose.
            continue;
        case Outcome::BadCast:
            EXPECT_THROW(meta->GetDouble(*settings, c.property), std::bad_cast);
            // The text "1" is also a valid number, so for a numeric property the exception comes
            // from the class of the object and not from the conversion of the text.
            EXPECT_THROW(meta->SetString(*settings, c.property, "1"), std::bad_cast);
            break;
        case Outcome::InvalidProperty:
            // Asking for the hint of an unknown name answers MISSING without throwing, whereas
            // reading or writing the same name throws std::invalid_argument.
            EXPECT_EQ(meta->GetTypeHint(c.property), Reflection::TypeHints::MISSING);
            EXPECT_THROW(meta->GetString(*settings, c.property), std::invalid_argument);
            EXPECT_THROW(meta->SetInt64(*settings, c.property, 3), std::invalid_argument);
            break;
        }
        // Reached after a refusal, and expects the object to be just as it was before the attempt.
        EXPECT_EQ(Snapshot(*settings), before);
    }
}

// Every word property (unsigned, colour, enumeration) gives back through SetString what
// GetString wrote, top bit included; a colour's text is no longer empty.
TEST(RegistrationsColorFilterToGrayscale, TextOfEveryWordPropertyReadsBack)
{
    // The two ends of the 32-bit range and the two values on either side of the sign bit. A
    // conversion through a signed 32-bit integer would turn 0x80000000 and 0xFFFFFFFF into
    // negative numbers.
    const long long words[] = {0, 0x7FFFFFFF, 0x80000000LL, 0xFFFFFFFFLL};
    for (const Registration& registration : Registrations()) {
        const std::shared_ptr<Reflection::IMetaClass> meta = MetaClassOf(registration.classId);
        for (const PropertyValue& property : registration.properties) {
            if (property.hint != U && property.hint != E)
                continue;
            for (const long long word : words) {
                SCOPED_TRACE(registration.classId + " " + property.name + " " +
                             std::to_string(word));
                const std::unique_ptr<Proc::Settings> settings = registration.create();
                meta->SetInt64(*settings, property.name, word);
                const std::string text = meta->GetString(*settings, property.name);
                // The text has to be the unsigned decimal form, for example "4294967295" and not
                // "-1".
                EXPECT_EQ(text, std::to_string(word));
                // Replaces the word before the text is written back. Without this step the last
                // check would also pass if SetString did nothing. The 5 is not among the tested
                // words, so a leftover 5 always shows.
                meta->SetInt64(*settings, property.name, 5);
                meta->SetString(*settings, property.name, text);
                EXPECT_EQ(meta->GetInt64(*settings, property.name), word);
            }
        }
    }
}

// Unsigned, enumeration and colour text is a 64-bit integer whose low 32 bits are kept; text
// that is no number, or beyond 64 bits, is refused and leaves the value.
TEST(RegistrationsColorFilterToGrayscale, WordTextIsReadAsA64BitInteger)
{
    using namespace Proc;
    // Tells apart text without a leading number from a number that does not fit into a signed
    // 64-bit integer.
    enum class Failure { None, InvalidArgument, OutOfRange };
    struct Case {
        const std::string& classId;
        const char* property;
        const char* text;
        // Compared only when the text is accepted, so the rows that fail simply carry 0.
        long long read;
        Failure failure;
    };
    const std::string& glass = SettingsEffectColoredGlass::CLASS_ID;
    const std::string& crop = SettingsEffectCrop::CLASS_ID;
    // The number is parsed in 64 bits and then cut to its low 32. 4294967296 is 2^32 and leaves 0,
    // 4294967301 leaves 5, and -4294967295 leaves 1. Leading space and a plus sign are accepted,
    // and parsing stops at the first character after the digits, so " +16711680 px" is a number
    // while "x1" is not. 9223372036854775808 is one more than the largest signed 64-bit value and
    // is refused.
    const Case cases[] = {
        {glass, "Color", "4278190080", 4278190080LL, Failure::None},
        {glass, "Color", "-1", 4294967295LL, Failure::None},
        {glass, "Color", "4294967296", 0, Failure::None},
        {glass, "Color", " +16711680 px", 16711680, Failure::None},
        {glass, "Color", "transparent", 0, Failure::InvalidArgument},
        {glass, "Color", "", 0, Failure::InvalidArgument},
        {glass, "Color", "18446744073709551616", 0, Failure::OutOfRange},
        {crop, "Width", "4294967295", 4294967295LL, Failure::None},
        {crop, "Width", "-1", 4294967295LL, Failure::None},
        {crop, "Height", "3000000000", 3000000000LL, Failure::None},
        {crop, "X", "4294967301", 5, Failure::None},
        {crop, "Y", "-4294967295", 1, Failure::None},
        {crop, "Y", "9223372036854775808", 0, Failure::OutOfRange},
        {crop, "X", "x1", 0, Failure::InvalidArgument},
        {SettingsEffectGrayscale::CLASS_ID, "Method", "4294967295", 4294967295LL, Failure::None},
        {SettingsEffectColorReduce::CLASS_ID, "ReducedColor", "-2147483648", 2147483648LL,
         Failure::None},
        {SettingsEffectEdgeDetect::CLASS_ID, "Mode", "99999999999999999999", 0,
         Failure::OutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classId + " " + c.property + " from \"" + c.text + "\"");
        const std::shared_ptr<Reflection::IMetaClass> meta = MetaClassOf(c.classId);
        ASSERT_NE(meta, nullptr);
        // Starts from the row's values, so a refused text that sets the property to 0 is noticed
        // by the snapshot comparison below.
        const std::unique_ptr<Proc::Settings> settings = Filled(RegistrationOf(c.classId));
        const std::vector<std::string> before = Snapshot(*settings);
        if (c.failure == Failure::None) {
            meta->SetString(*settings, c.property, c.text);
            EXPECT_EQ(meta->GetInt64(*settings, c.property), c.read);
            // The snapshot comparison is meant for refused texts, and an accepted one may change
            // the value.
            continue;
        }
        // These are the two exception types that the standard string to integer conversions throw,
        // and callers get them unchanged in type.
        if (c.failure == Failure::InvalidArgument)
            EXPECT_THROW(meta->SetString(*settings, c.property, c.text), std::invalid_argument);
        else
            EXPECT_THROW(meta->SetString(*settings, c.property, c.text), std::out_of_range);
        EXPECT_EQ(Snapshot(*settings), before);
    }
}

TEST(RegistrationsColorFilterToGrayscale, AbsentKeysLeaveValuesAsTheyAre)
{
    // A tree without any keys, which stands for a session in which none of the properties were
    // stored.
    const Core::Property empty;
    for (const Registration& registration : Registrations()) {
        SCOPED_TRACE(registration.classId);
        // The values differ from those of a new object, so a restore that puts defaults in place
        // of absent keys would change the snapshot.
        const std::unique_ptr<Proc::Settings> settings = Filled(registration);
        const std::vector<std::string> before = Snapshot(*settings);
        Restore(empty, *settings);
        EXPECT_EQ(Snapshot(*settings), before);
    }

    // A scaled reading written back would shrink the deviation on every restore.
    using FishEye = Proc::SettingsEffectFishEye;
    // Holds deviation 3 and factor 0.5, and so reads as 1.5. If a restore wrote that reading back,
    // three rounds would take the deviation from 3 to 1.5, 0.75 and 0.375.
    FishEye halved(3.0, 0.5f);
    for (int restore = 0; restore < 3; ++restore)
        Restore(empty, halved);
    // Compared as whole objects, because the reading alone could not tell 3 times 0.5 from 1.5
    // times 1.
    EXPECT_EQ(halved, FishEye(3.0, 0.5f));

    // A present key is still read: the stored (scaled) reading becomes the deviation.
    Core::Property stored;
    // Stores what the metaclass reads, which is factor times deviation. The factor itself is not a
    // registered property, so this tree does not carry it.
    CoreUtil::SerializerHelper::SerializeSettingsReflection(
        Quessa::SerializerProperty::Create(stored), halved);
    // Asserted first, since the next line dereferences the result of the same lookup.
    ASSERT_NE(stored.Find("Deviation"), nullptr);
    EXPECT_EQ(stored.Find("Deviation")->GetDouble(), 1.5);
    FishEye restored;
    Restore(stored, restored);
    // The new object keeps its own factor of 1 and takes 1.5 as its deviation. The reading of 1.5
    // is thus preserved, although the original pair of 3 and 0.5 is not.
    EXPECT_EQ(restored, FishEye(1.5, 1.0f));

    // Only the keys present change.
    Core::Property widthOnly;
    // Written directly through the serializer, as storing a whole crop would give the tree its
    // other three keys too.
    Quessa::SerializerProperty::Create(widthOnly)->WriteInt("Width", 640);
    Proc::SettingsEffectCrop crop(1, 2, 3, 4);
    Restore(widthOnly, crop);
    // X, Y and the height keep 1, 2 and 4, so a stored form with some of the keys can be applied
    // on top of existing values.
    EXPECT_EQ(crop, Proc::SettingsEffectCrop(1, 2, 640, 4));
}
