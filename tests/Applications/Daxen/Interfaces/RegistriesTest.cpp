// After the library has loaded, every registry and static table holds exactly its listed rows.
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoBase.h"
#include "Applications/Daxen/Helpers/IOHelper.h"
#include "Applications/Daxen/Interfaces/Const.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Painters/Settings/Catalogue.h"
#include "Platform/Quessa/CompressionSettings.h"

#include <gtest/gtest.h>

#include <set>

using namespace Kelvor;
using namespace Kelvor::Daxen;

TEST(RegistriesAfterLoad, EffectSettingsHoldEveryCatalogueRowUnderADistinctKey)
{
    // Each catalogue row expands to the address of its RegistryClassId function, because the macro
    // is defined just before the .def is included. The array therefore follows the catalogue, and
    // a new row means changing both counts of 87 below.
    const std::string& (*const keys[])() = {
#define DAXEN_EFFECT(Name, P, Layer, Empty) &Name::RegistryClassId,
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.def"
#undef DAXEN_EFFECT
    };
    // 86 rows and the blend settings, registered so that stored lists holding one read back.
    ASSERT_EQ(std::size(keys), 87u);
    std::set<std::string> distinct;
    for (const auto key : keys) {
        distinct.insert(key());
        // The fatal ASSERT_TRUE after this call ends the test at the first key that makes no
        // object, before the result is dereferenced.
        const IEffectSettings::Ptr created = IEffectSettings::CreateEffectSettings(key());
        ASSERT_TRUE(created) << key();
        EXPECT_EQ(created->GetClassId(), key());
    }
    // Two rows sharing a key would both pass the loop, since each lookup still returns an object
    // with that key. Only the set size shows the clash, as 86 instead of 87.
    EXPECT_EQ(distinct.size(), 87u);
}

TEST(RegistriesAfterLoad, PainterSettingsHoldTheTwentyEightToolIds)
{
    // Only the first of the four row columns is used here: it picks the PainterClassId
    // instantiation whose address is stored.
    const std::string& (*const ids[])() = {
#define DAXEN_PAINTER(Settings, Family, ToolName, Painter) &PainterClassId<Settings>,
#include "Applications/Daxen/Painters/Settings/Catalogue.def"
#undef DAXEN_PAINTER
    };
    ASSERT_EQ(std::size(ids), 28u);
    // Each id makes an object reporting that same id, and no two rows share a key.
    std::set<std::string> distinct;
    for (const auto id : ids) {
        distinct.insert(id());
        EXPECT_EQ(ISettingsPainter::CreatePainterSettings(id())->GetClassId(), id());
    }
    EXPECT_EQ(distinct.size(), 28u);
    // An id without a row must throw here, whereas the effect test checks the returned pointer.
    // Any exception type is accepted.
    EXPECT_ANY_THROW(ISettingsPainter::CreatePainterSettings("typePaintEmpty"));
}

TEST(RegistriesAfterLoad, ShapeCreatorsHoldTheFifteenKindsInRowOrder)
{
    // Rows are compared by index, so their order matters; it is also the alphabetical order of the
    // names. SHAPED_ARROW is the one kind whose name has no "Info" ending.
    const std::pair<ShapeType, const char*> rows[] = {
        {ShapeType::ARROW, "ArrowInfo"},
        {ShapeType::BALLOON, "BalloonInfo"},
        {ShapeType::BORDER, "BorderInfo"},
        {ShapeType::COLLAGE, "CollageInfo"},
        {ShapeType::ELLIPSE, "EllipseInfo"},
        {ShapeType::FOREGROUND, "ForegroundInfo"},
        {ShapeType::GROUP, "GroupInfo"},
        {ShapeType::LASSO, "LassoInfo"},
        {ShapeType::LINE, "LineInfo"},
        {ShapeType::MARKER, "MarkerInfo"},
        {ShapeType::PIXMAP, "PixmapInfo"},
        {ShapeType::RECTANGLE, "RectangleInfo"},
        {ShapeType::SHAPED_ARROW, "ShapedArrow"},
        {ShapeType::TEXT, "TextInfo"},
        {ShapeType::TRANSCALABLE_IMAGE, "TranscalableImageInfo"},
    };
    const ShapeInfoBase::CreatorList& creators = ShapeInfoBase::GetCreators();
    // This check has to be fatal: the loop runs to creators.size() and indexes rows with it, so a
    // longer list would read past the end of rows.
    ASSERT_EQ(creators.size(), std::size(rows));
    for (std::size_t i = 0; i < creators.size(); ++i) {
        EXPECT_EQ(creators[i].type, rows[i].first) << i;
        EXPECT_EQ(creators[i].name, rows[i].second) << i;
        // The item made by a row is of that row's kind.
        EXPECT_EQ(creators[i].creator(IToolsId::NONE)->GetShapeType(), rows[i].first) << i;
    }
}

TEST(StaticTables, PaletteHoldsExactlyTheSixMaskColours)
{
    // A std::map sorts by key, so listing 88 after 92 makes no difference. Equality fails on a
    // missing, an extra or a changed entry alike.
    const std::map<unsigned char, Proc::Color> expected = {
        {89, Proc::Color(255, 255, 0, 0)}, {90, Proc::Color(18, 255, 46, 90)},
        {91, Proc::Color(255, 0, 0, 90)},  {92, Proc::Color(0, 159, 255, 90)},
        {88, Proc::Color(0, 0, 0, 0)},     {255, Proc::Color(0, 0, 0, 255)},
    };
    EXPECT_EQ(IDaxenBrush::GetPalette(), expected);
    // Among the six expected colours only entry 90 has this value, so together with the equality
    // above this ties INDEX_DEFAULT to 90.
    EXPECT_EQ(IDaxenBrush::GetPalette().at(IDaxenBrush::INDEX_DEFAULT),
              Proc::Color(18, 255, 46, 90));
    // One table, not a new copy per call.
    EXPECT_EQ(&IDaxenBrush::GetPalette(), &IDaxenBrush::GetPalette());
}

TEST(StaticTables, CorePixelFormatsAreRgbThenTheTwoBgrFormatsInOrder)
{
    // The formats are cast from plain numbers, so the test fixes the numeric values and their
    // order, not just the enumerator names.
    EXPECT_EQ(Const::CorePixelFormats, (std::vector<PixFmt>{PixFmt(2), PixFmt(28), PixFmt(123)}));
}

TEST(StaticTables, ExifCompressionMapsElevenCodesToTiffAlgorithms)
{
    namespace Tiff = Quessa::Settings::SaveOptions::Tiff;
    // Seven of the eleven codes share this algorithm, hence the short alias.
    const std::string& packBits = Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS;
    const std::map<int, std::string> expected = {
        {1, Tiff::VAL_COMPRESSION_ALGORITHM_RAW},
        {2, packBits},
        {5, Tiff::VAL_COMPRESSION_ALGORITHM_LZW},
        {32766, packBits},
        {32771, packBits},
        {32773, packBits},
        {32809, packBits},
        {32896, packBits},
        {32908, Tiff::VAL_COMPRESSION_ALGORITHM_LZW},
        {32946, Tiff::VAL_COMPRESSION_ALGORITHM_DEFLATE},
        {34676, packBits},
    };
    EXPECT_EQ(Helpers::IOHelper::s_exif2FFCompressionMapping, expected);
    // The four names must differ, or the table could not tell the algorithms apart.
    const std::set<std::string> names = {Tiff::VAL_COMPRESSION_ALGORITHM_RAW, packBits,
                                         Tiff::VAL_COMPRESSION_ALGORITHM_LZW,
                                         Tiff::VAL_COMPRESSION_ALGORITHM_DEFLATE};
    // The expected map is built from the same constants as the names here, so it would still match
    // if two of them held equal text. The set would then shrink to 3.
    EXPECT_EQ(names.size(), 4u);
}
