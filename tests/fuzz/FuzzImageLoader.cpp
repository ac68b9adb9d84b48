// Encoded picture bytes into the image loader, with their metadata.
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImageMetadata.h"
#include "Platform/Quessa/ImageLoader.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace Kelvor;

// Feeds every input to one loader that is built on the first run and kept for the whole process,
// while the codec and metadata handed to it are made new each time.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Quessa::ImageLoader loader(
        Proc::SettingsColorspaceConverter({PIX_FMT_BGRA, PIX_FMT_RGB24, PIX_FMT_GRAY8}));
    Fuzz::Expect([&] {
        SP<Conf::IFormatCodecVideo> codec;
        const SP<Proc::IImageMetadata> metadata = Proc::ImageMetadata::Create();
        loader.LoadFrame(Fuzz::Bytes(data, size), &codec, metadata);
    });
    return 0;
}
