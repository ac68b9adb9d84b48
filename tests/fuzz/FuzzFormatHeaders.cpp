// The resolution readers and writers of BMP, JPEG and PNG headers, over bytes and over a file.
#include "Applications/Daxen/Helpers/FormatHelper.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/OpenCV/JpegDensity.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>

using namespace Kelvor;
using namespace Kelvor::Daxen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path file = Fuzz::Scratch("headers") / "input";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out || std::fwrite(data, 1, size, out) != size)
            std::abort();
        std::fclose(out);
    }
    for (const std::string& codec :
         {Conf::IFormatCodecVideo::CODEC_ID_BMP, Conf::IFormatCodecVideo::CODEC_ID_MJPEG,
          Conf::IFormatCodecVideo::CODEC_ID_PNG}) {
        Fuzz::Expect([&] {
            // Patching works on a copy that the header writer may change in place.
            const auto patched = Helpers::FormatHelper::Create(codec, Fuzz::Bytes(data, size));
            patched->SetResolution({300, 299});
            (void)Helpers::FormatHelper::Create(codec, ioPath(file.string()))->GetResolution();
        });
    }
    Fuzz::Expect([&] { (void)Proc::OpenCV::GetJpegDensity(ioPath(file.string())); });
    return 0;
}
