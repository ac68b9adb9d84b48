// Quessa::WriteZipAesEntry: encrypts one entry's bytes straight into their place in the archive,
// in the stored form of a WinZip AES-256 entry: salt, verifier, ciphertext, MAC.
#pragma once

#include "Platform/Quessa/ChunkedBytes.h"

#include <string>
#include <vector>

namespace Kelvor {
namespace Quessa {

// out must hold SizeOf(plain) + ZipAesLayout::OVERHEAD_BYTES bytes. Raises ZipException when
// OpenSSL fails.
void WriteZipAesEntry(const std::string& password, const std::vector<ByteSpan>& plain,
                      unsigned char* out);

} // namespace Quessa
} // namespace Kelvor
