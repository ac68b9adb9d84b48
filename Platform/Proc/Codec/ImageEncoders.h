// The built-in still-image encoders over OpenCV: BMP, PNG, JPEG and TIFF, and the binary grey
// map that selection masks are written as.
#pragma once

#include "Platform/Core/Blob.h"
#include "Platform/Core/Property.h"
#include "Platform/Proc/Codec/Encoder.h"
#include "Platform/Proc/DataVideo.h"

#include <string>

namespace Kelvor {
namespace Proc {

// Whether codecId names one of the built-in image codecs.
bool IsImageCodec(const std::string& codecId);

// The file bytes of frame in the codec's format. Packed pixel formats are accepted; alpha is
// kept by PNG and TIFF (marked there as unassociated) and dropped by BMP and JPEG. Parameters come
// from description (see EncoderTags); an unknown codec, an unknown TIFF compression or a frame
// OpenCV cannot encode raise CodecException.
SP<IBlob> EncodeImage(const IDataVideo& frame, const std::string& codecId,
                      const Core::Property& description);

// Registers an encoder for each built-in image codec.
void RegisterImageEncoders(ICodecFactory& factory);

} // namespace Proc
} // namespace Kelvor
