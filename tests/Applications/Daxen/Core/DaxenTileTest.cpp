// The tile effect as an application runs it: the sizes of the picture each list sees, where each
// cell lands on the canvas, a cell effect that declines, and grids the sizes cannot be computed
// for.
#include "Applications/Daxen/CoreSettings/EffectsSettings/TileSettings.h"
#include "Applications/Daxen/CoreSettings/HelperSettings.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <list>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// Effects under catalogue class ids that note the size of every frame they get and add their
// delta to every byte of it.
class SizeLab {
public:
    // The factory keeps its own copies of the class id and delta. A delta of 0 logs sizes without
    // changing the picture.
    void Register(const std::string& classId, int delta)
    {
        m_registrations.emplace_back(Proc::EffectInputKind::ONE, classId, Proc::ImplNames::DEFAULT,
                                     [this, classId, delta](const Proc::EffectArgument&) {
                                         return MakeSP<Effect>(*this, classId, delta);
                                     });
    }
    // "classId WxH" for every run, in order.
    std::vector<std::string> Runs() const
    {
        // The log is copied under the lock, so a caller can compare it while effects go on adding
        // to it.
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_runs;
    }

private:
    class Effect : public Proc::IOneInputEffectVideo, public RefCountImpl {
    public:
        Effect(SizeLab& lab, std::string classId, int delta)
            : m_lab(lab), m_classId(std::move(classId)), m_delta(delta)
        {
        }
        // Keeps a clone, so the effect does not depend on the caller's object. GetSettings
        // dereferences it and therefore needs this call first.
        void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
        const Proc::Settings& GetSettings() const override { return *m_settings; }
        void SetProgressController(const SP<Core::IProgressController>&) override {}
        Core::Property GetStatistics() const override { return {}; }
        void Process(SP<Proc::IDataVideo>& frame) override
        {
            const Conf::FrameInfo& info = frame->GetFrameInfo();
            {
                // The lock covers the log only; the pixels are changed outside it.
                const std::lock_guard<std::mutex> lock(m_lab.m_mutex);
                m_lab.m_runs.push_back(m_classId + " " + std::to_string(info.width) + "x" +
                                       std::to_string(info.height));
            }
            // Only plane 0 is changed, which is the whole picture for the GRAY8 frames used here.
            const Proc::PlaneView plane = frame->GetPlane(0);
            for (int row = 0; row < plane.GetRows(); ++row) {
                std::uint8_t* bytes = plane.GetOffsetPtr(0, row);
                // Rows are reached through their own pointers, so any padding between them is left
                // alone. The cast wraps the sum: 250 plus 10 is stored as 4.
                for (std::int64_t x = 0; x < plane.GetRowBytes(); ++x)
                    bytes[x] = static_cast<std::uint8_t>(bytes[x] + m_delta);
            }
        }

    private:
        SizeLab& m_lab;
        const std::string m_classId;
        const int m_delta;
        std::unique_ptr<Proc::Settings> m_settings;
    };

    mutable std::mutex m_mutex; // guards m_runs
    std::vector<std::string> m_runs;
    // A list builds the registrations in place and does not move them when it grows. Being
    // declared last, they are removed before the log and the mutex go.
    std::list<Proc::ScopedEffectRegistration> m_registrations;
};

// Must give the same text as SizeLab's Process writes: class id A at 40 by 30 reads "A 40x30".
std::string Size(const std::string& classId, int width, int height)
{
    return classId + " " + std::to_string(width) + "x" + std::to_string(height);
}

SP<IEffectSettings> Effect(const std::string& classId)
{
    return IEffectSettings::CreateEffectSettings(classId);
}

class DaxenTile : public ApplyTest {
protected:
    // Runs the tile synchronously on frame; the frame the list holds afterwards.
    SP<Proc::IDataVideo> Apply(const SP<TileSettings>& tile, SP<Proc::IDataVideo> frame)
    {
        SettingsCore step;
        step.effects.effects = {tile};
        step.effects.synchronous = true;
        // The list is a member and not a local, so a test can still look at it after ApplyEffect
        // has thrown.
        frames = {std::move(frame)};
        engine->ApplyEffect(frames, step, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
        // The effect may put another frame into the list, so the result is read from there and not
        // from the argument.
        return frames.front();
    }

    SizeLab sizes;
    IDaxenDrawer::IDataVideoList frames;
};

struct SizeCase {
    const char* name;
    int width, height, columns, rows;
    int preWidth, preHeight;   // what the pre list sees
    int cellWidth, cellHeight; // what every cell sees
};

// The log shows which size each stage works on: the pre list the picture or its reduced form, the
// cells their share of the canvas, and the post list the picture's own size again.
TEST_F(DaxenTile, TheGridFitsIn8192ASideAndComesBackAtThePicturesSize)
{
    sizes.Register(EFFECT_A(), 0);
    sizes.Register(EFFECT_B(), 0);
    sizes.Register(EFFECT_C(), 0);
    const SizeCase cases[] = {
        // 12000 x 6000 becomes 8192 x 4096; cells 2730 x 2048, the canvas 8190 x 4096.
        {"3x2 on 4000x3000", 4000, 3000, 3, 2, 4000, 3000, 2730, 2048},
        {"1x1 on 4000x3000", 4000, 3000, 1, 1, 4000, 3000, 4000, 3000},
        // The fitted 8192 x 4096 is smaller than the picture, which is scaled down first.
        {"1x1 on 10000x5000", 10000, 5000, 1, 1, 8192, 4096, 8192, 4096},
        // 3000 x 12000 becomes 2048 x 8192, again smaller than the picture.
        {"1x2 on 3000x6000", 3000, 6000, 1, 2, 2048, 8192, 2048, 4096},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tile = MakeSP<TileSettings>(c.columns, c.rows);
        tile->preEffects.push_back(Effect(EFFECT_A()));
        tile->postEffects.push_back(Effect(EFFECT_C()));
        for (auto& row : tile->grid)
            for (auto& cell : row)
                cell.push_back(Effect(EFFECT_B()));
        // The log grows over the cases, so each compares only what it added. For 3x2 that is 1 pre
        // run, 6 cells and 1 post run.
        const std::size_t before = sizes.Runs().size();

        // GRAY8 keeps the large pictures small in memory.
        const SP<Proc::IDataVideo> result =
            Apply(tile, FilledFrame(PIX_FMT_GRAY8, c.width, c.height, 9));

        ASSERT_TRUE(result);
        EXPECT_EQ(result->GetFrameInfo().width, c.width);
        EXPECT_EQ(result->GetFrameInfo().height, c.height);
        EXPECT_EQ(result->GetPixelFormat(), PIX_FMT_GRAY8);
        std::vector<std::string> expected{Size(EFFECT_A(), c.preWidth, c.preHeight)};
        for (int cell = 0; cell < c.columns * c.rows; ++cell)
            expected.push_back(Size(EFFECT_B(), c.cellWidth, c.cellHeight));
        // The post list runs after the canvas has been scaled back; in the 3x2 case it sees 4000 x
        // 3000 and not 8190 x 4096.
        expected.push_back(Size(EFFECT_C(), c.width, c.height));
        const std::vector<std::string> runs = sizes.Runs();
        EXPECT_EQ(std::vector<std::string>(runs.begin() + before, runs.end()), expected);
    }
}

TEST_F(DaxenTile, TheFitIsComputedIn64BitsForAGridBeyond524288PixelsASide)
{
    // 263 x 263 tiles of 2000 x 2000 make 526000 a side: times 8192 that is past 32 bits.
    sizes.Register(EFFECT_A(), 0);
    sizes.Register(EFFECT_B(), 0);
    const auto tile = MakeSP<TileSettings>(263, 263);
    tile->preEffects.push_back(Effect(EFFECT_A()));
    // Only one of the 69169 cells has an effect, which keeps the expected log to two entries.
    tile->grid[0][0].push_back(Effect(EFFECT_B()));

    const SP<Proc::IDataVideo> result = Apply(tile, FilledFrame(PIX_FMT_GRAY8, 2000, 2000, 9));

    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetFrameInfo().width, 2000);
    EXPECT_EQ(result->GetFrameInfo().height, 2000);
    // 8192 divided by 263 is 31.1, cut down to 31. The picture is smaller than the fitted canvas,
    // so the pre list sees it unscaled.
    EXPECT_EQ(sizes.Runs(),
              (std::vector<std::string>{Size(EFFECT_A(), 2000, 2000), Size(EFFECT_B(), 31, 31)}));
}

TEST_F(DaxenTile, EachCellLandsInItsPlaceWithItsOwnEffects)
{
    // The deltas 1, 2 and 4 give a different sum for every combination, so a pixel tells which
    // effects reached it.
    sizes.Register(EFFECT_A(), 1);
    sizes.Register(EFFECT_B(), 2);
    sizes.Register(EFFECT_C(), 4);
    const auto tile = MakeSP<TileSettings>(2, 2);
    tile->grid[0][0] = {Effect(EFFECT_A())};
    tile->grid[0][1] = {Effect(EFFECT_B())};
    tile->grid[1][0] = {Effect(EFFECT_C())};
    tile->grid[1][1] = {Effect(EFFECT_A()), Effect(EFFECT_B())};
    const SP<Proc::IDataVideo> picture = FilledFrame(PIX_FMT_GRAY8, 40, 30, 10);

    const SP<Proc::IDataVideo> result = Apply(tile, picture);

    ASSERT_TRUE(result);
    const auto at = [&](int x, int y) {
        return static_cast<const Proc::IDataVideo&>(*result).GetPlane(0).GetOffsetPtr(x, y)[0];
    };
    // The 80 x 60 canvas comes back at 40 x 30, so each cell covers 20 x 15. The points lie near
    // the middle of the cells, away from the edges where scaling could mix neighbours.
    EXPECT_EQ(at(10, 7), 11) << "row 0, column 0";
    EXPECT_EQ(at(30, 7), 12) << "row 0, column 1";
    EXPECT_EQ(at(10, 22), 14) << "row 1, column 0";
    // The picture's 10 plus 1 from EFFECT_A plus 2 from EFFECT_B.
    EXPECT_EQ(at(30, 22), 13) << "row 1, column 1, both effects in order";
    EXPECT_EQ(static_cast<const Proc::IDataVideo&>(*picture).GetPlane(0).GetOffsetPtr(10, 7)[0], 10)
        << "the cells work on copies";
}

// The first cell runs and the second declines. The tile then gives up as a whole: no half-filled
// canvas and no post list, just the picture as it came.
TEST_F(DaxenTile, ACellEffectThatDeclinesEndsTheTileWithoutTheCanvas)
{
    sizes.Register(EFFECT_A(), 1);
    sizes.Register(EFFECT_C(), 4);
    const auto tile = MakeSP<TileSettings>(2, 1);
    tile->grid[0][0] = {Effect(EFFECT_A())};
    const SP<IEffectSettings> declining = Effect(EFFECT_A());
    // Added with |= so that the mode's other bits stay as they were.
    declining->HelperSetting().applyMode |= HelperSettings::APPLY_SKIP_RUN;
    tile->grid[0][1] = {declining};
    tile->postEffects.push_back(Effect(EFFECT_C()));

    const SP<Proc::IDataVideo> result = Apply(tile, FilledFrame(PIX_FMT_GRAY8, 40, 30, 10));

    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetFrameInfo().width, 40);
    EXPECT_EQ(static_cast<const Proc::IDataVideo&>(*result).GetPlane(0).GetOffsetPtr(5, 5)[0], 10)
        << "the first frame is the picture, not the canvas";
    // Two tiles make 80 x 30, well within the limit, so the cell is seen at full size. The
    // declining cell has the same class id, and a run of it would show as a second entry.
    EXPECT_EQ(sizes.Runs(), std::vector<std::string>{Size(EFFECT_A(), 40, 30)})
        << "neither the second cell nor the post list ran";
}

struct GridCase {
    const char* name;
    std::size_t columns, rows;
    bool shortenSecondRow;
    const char* message;
};

// Such grids must be refused before any work starts. The application throws to its caller, reports
// the failure once to the core handler and leaves the caller's frame in the list.
TEST_F(DaxenTile, AGridWithoutARowOrAColumnOrWithUnequalRowsFailsTheApplication)
{
    sizes.Register(EFFECT_A(), 1);
    const GridCase cases[] = {
        {"no row", 3, 0, false, "the tile effect's grid has no row"},
        {"no column", 0, 2, false, "the tile effect's grid has no column"},
        {"unequal rows", 3, 2, true, "the tile effect's grid row 1 has 2 cells, the first row 3"},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tile = MakeSP<TileSettings>(c.columns, c.rows);
        // Gives the pre list something to run, so a check made only after that list would show up
        // in the log.
        tile->preEffects.push_back(Effect(EFFECT_A()));
        // Takes one cell from row 1, counted from 0, which leaves 2 cells beside the 3 of the
        // first row.
        if (c.shortenSecondRow)
            tile->grid[1].pop_back();
        const SP<Proc::IDataVideo> picture = FilledFrame(PIX_FMT_GRAY8, 40, 30, 10);
        const std::size_t events = core.ThrowEvents().size();

        try {
            Apply(tile, picture);
            ADD_FAILURE() << "the tile effect passed";
        } catch (const DaxenException& error) {
            // Searched for as a part, since the exception's text may hold more than this message.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        // Compares the frame objects, so a replacement with equal pixels would fail too.
        EXPECT_EQ(frames.front(), picture) << "the picture is left as it was";
        EXPECT_EQ(core.ThrowEvents().size(), events + 1) << "the failure is reported once";
    }
    // The log is not cleared between the cases, so this one check covers them all.
    EXPECT_TRUE(sizes.Runs().empty()) << "nothing ran";
}

} // namespace
