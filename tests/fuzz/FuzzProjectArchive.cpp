// Project archives: extraction into a scratch directory, which must be the only place written.
#include "Applications/Daxen/CoreUtil/ProjectArchiveReader.h"
#include "Platform/Quessa/BlobDeserializerZip.h"
#include "Platform/Quessa/SaltPassword.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// The product whose password the seed archives were written with.
const char* const PRODUCT = "DaxenExample";

std::size_t CountFiles(const std::filesystem::path& dir)
{
    std::size_t count = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(dir);
         it != std::filesystem::recursive_directory_iterator(); ++it)
        ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // root holds the extraction directory; nothing may appear beside it.
    const std::filesystem::path root = Fuzz::Scratch("archive");
    const std::filesystem::path target = root / "extract";
    // Derived once: the derivation is slow on purpose, and the same for every input.
    static const std::string password = Quessa::SaltPassword(PRODUCT);
    Fuzz::Expect([&] {
        const auto archive = Quessa::BlobDeserializerZip::Create(Fuzz::Bytes(data, size), password);
        CoreUtil::ProjectArchiveReaderSettings limits;
        limits.maxTotalBytes = std::uint64_t(64) << 20;
        CoreUtil::ProjectArchiveReader(limits).Extract(*archive, ioPath(target.string()),
                                                       "session");
    });
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (entry.path().filename() != "extract") {
            std::fprintf(stderr, "written outside the extraction directory: %s\n",
                         entry.path().c_str());
            std::abort();
        }
    }
    if (std::filesystem::exists(target) && CountFiles(target) > 4096)
        std::abort();
    return 0;
}
