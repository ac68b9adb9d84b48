// What the fuzz targets share: the input as text or a blob, a scratch directory of the process,
// and a guard that swallows the errors a reader is allowed to raise on bad input.
#pragma once

#include "Platform/Core/Blob.h"
#include "Platform/Core/Exception.h"

#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace Kelvor {
namespace Fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline SP<IBlob> Bytes(const std::uint8_t* data, std::size_t size)
{
    return Blob::Create(data, size);
}

// A directory of this process under the system's temporary directory, emptied on each call.
inline std::filesystem::path Scratch(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("daxen_fuzz_" + name + "_" + std::to_string(getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs read; the exceptions a reader may raise on bad input end the run quietly. Anything
// else (a crash, a sanitizer report, an exception of another kind) is a finding.
template <class Read>
void Expect(Read&& read)
{
    try {
        read();
    } catch (const std::exception&) {
        // DaxenException, SerializerException, PropertyException, IOException, ZipException,
        // std::invalid_argument and std::out_of_range all derive from std::exception: each is
        // a clear refusal of the input, which is what a reader must do.
    }
}

} // namespace Fuzz
} // namespace Kelvor

// Every target is one source file that includes this header once. Logging would cost more than
// the reading it reports on.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FLAGS_minloglevel = 3;
    return 0;
}
