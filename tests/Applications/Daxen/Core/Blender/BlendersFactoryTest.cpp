/*
 * Checks that the factory picks the concrete blender by mask type, hands out one shared instance
 * for equal initializers and drops the least recently used one when its cache is full. Instances
 * are compared by pointer, so a cache hit shows as the same address. Each test builds its own
 * factory, which keeps cached blenders from passing between tests. One test runs a shared blender
 * on two threads, and the last covers the clamping helper with signed, unsigned and floating
 * values.
 */
#include "Applications/Daxen/Core/Blender/BlendersFactory.h"

#include "Applications/Daxen/Core/Blender/BlenderFrame.h"
#include "Applications/Daxen/Core/Blender/BlenderPalette.h"
#include "Applications/Daxen/Core/Blender/Saturate.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "BlenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

using namespace BlenderTest;
using Daxen::Blender::BlenderFrame;
using Daxen::Blender::BlenderPalette;
using Daxen::Blender::BlendersFactory;

const Initializer PALETTE(Initializer::MASK_TYPE_PALETTE, Proc::Color::Black(0), false);
const Initializer FRAME(Initializer::MASK_TYPE_FRAME, Proc::Color(31, 132, 204, 120), false);

} // namespace

TEST(BlendersFactory, MakesTheBlenderOfTheMaskType)
{
    const auto factory = BlendersFactory::Create(Effects());
    EXPECT_NE(dynamic_cast<BlenderPalette*>(factory->CreateBlender(PALETTE).get()), nullptr);
    EXPECT_NE(dynamic_cast<BlenderFrame*>(factory->CreateBlender(FRAME).get()), nullptr);
}

TEST(BlendersFactory, RefusesAMaskTypeWithoutABlender)
{
    const auto factory = BlendersFactory::Create(Effects());
    // The casts make enum values that name no blender, a small one and the largest 32-bit one;
    // both must throw rather than yield a null or default blender.
    for (const std::uint32_t type : {2u, 0xFFFFFFFFu}) {
        const Initializer unknown(static_cast<Initializer::MaskType>(type), Proc::Color(), false);
        EXPECT_THROW(factory->CreateBlender(unknown), Daxen::DaxenException) << type;
    }
}

TEST(BlendersFactory, EqualInitializersShareOneBlender)
{
    const auto factory = BlendersFactory::Create(Effects());
    const SP<Daxen::Blender::IBlender> first = factory->CreateBlender(PALETTE);
    // A copy is passed to show that the lookup compares the fields, not the address of the
    // initializer.
    EXPECT_EQ(factory->CreateBlender(Initializer(PALETTE)), first);
    // Another field, another blender; the first stays cached beside it.
    const auto honest = Initializer(PALETTE).SetHonestAlpha(true);
    EXPECT_NE(factory->CreateBlender(honest), first);
    EXPECT_EQ(factory->CreateBlender(PALETTE), first);
    // Another factory keeps its own.
    EXPECT_NE(BlendersFactory::Create(Effects())->CreateBlender(PALETTE), first);
}

TEST(BlendersFactory, ForgetsTheLeastRecentlyUsedBlenderBeyondItsCache)
{
    const auto factory = BlendersFactory::Create(Effects());
    // One place is left for the blender under test, so that it and the others together fill the
    // cache exactly.
    const std::size_t others = BlendersFactory::CACHE_SIZE - 1;
    // Counts on across all the calls below so that each asks for a key not yet used; being a byte,
    // it would wrap to 0 after 256 of them.
    std::uint8_t opacity = 0;
    const auto addOthers = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            factory->CreateBlender(Initializer(FRAME).SetOpacity(opacity++));
    };
    const SP<Daxen::Blender::IBlender> first = factory->CreateBlender(FRAME);
    addOthers(others);
    EXPECT_EQ(factory->CreateBlender(FRAME), first) << "the cache holds exactly its size";
    addOthers(others);
    EXPECT_EQ(factory->CreateBlender(FRAME), first) << "asking again made it the newest";
    // One more than before makes a full cache of newer keys, which leaves no place for the first
    // blender.
    addOthers(others + 1);
    // `first` still holds the old blender alive, so a new one cannot land on its address and pass
    // for it.
    EXPECT_NE(factory->CreateBlender(FRAME), first);
}

TEST(BlendersFactory, OneSharedBlenderServesTwoThreads)
{
    // A render thread and a painting thread may get the same cached blender.
    const auto factory = BlendersFactory::Create(Effects());
    const SP<Proc::IDataVideo> base = Filled(Proc::Color(1, 2, 3, 255), 64, 64);
    const SP<Proc::IDataVideo> mask =
        MaskOf(std::vector<std::vector<std::uint8_t>>(64, std::vector<std::uint8_t>(64, 255)));
    // Each thread asks the factory itself, so the lookup runs concurrently as well as the
    // processing.
    const auto run = [&] {
        const auto blender = factory->CreateBlender(PALETTE);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(
                At(blender->Process(base, mask, Proc::CropInfo(0, 64, 0, 64), nullptr, false, 0, 0),
                   5, 5),
                Proc::Color(0, 0, 0, 255));
    };
    std::thread other(run);
    run();
    // The lambda captures the factory and the frames by reference, so the thread must end before
    // they go out of scope.
    other.join();
}

TEST(Saturate, ClampsIntoTheRange)
{
    using Daxen::Blender::Saturate;
    EXPECT_EQ(Saturate<int>(5, 0, 3), 3);
    EXPECT_EQ(Saturate<int>(-1, 0, 3), 0);
    EXPECT_EQ(Saturate<int>(2, 0, 3), 2);
    EXPECT_EQ(Saturate<unsigned int>(0, 1, 4), 1u);
    // Compared as a signed number this value would be -1 and clamp to 1 instead of 4.
    EXPECT_EQ(Saturate<unsigned int>(0xFFFFFFFFu, 1, 4), 4u);
    EXPECT_EQ(Saturate<double>(1.5, 0.0, 1.0), 1.0);
    EXPECT_EQ(Saturate<double>(-0.5, 0.0, 1.0), 0.0);
    EXPECT_EQ(Saturate<double>(0.25, 0.0, 1.0), 0.25);
    // NaN is neither below nor above a bound, so it must come through instead of turning into one
    // of them.
    EXPECT_TRUE(std::isnan(Saturate<double>(std::nan(""), 0.0, 1.0)));
}
