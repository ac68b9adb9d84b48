// MetadataSettings: the image metadata and encoder format settings of a picture, kept by the
// engine for the open picture and carried by each save request; with the stored form of the
// format settings list that both save records share.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/Path.h"
#include "Platform/Proc/ImageMetadata.h"
#include "Platform/Quessa/FormatSettings.h"
#include "Platform/Quessa/Serializer.h"

#include <optional>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

using FormatSettingsList = std::vector<SP<Quessa::IFormatSettings>>;

// Writes the list as the array IFormatSettings::FORMAT_SETTINGS, also when it is empty, one
// element per entry holding it under IFormatSettings::FORMAT_SETTING. Null entries have no
// stored form and are left out.
DAXEN_EXPORT void SerializeFormatSettings(Quessa::ISerializer& serializer,
                                          const FormatSettingsList& list);

// The stored list, or nullopt when the array is absent. An element without its object, or with
// a class name the format settings factory does not know, is a DaxenException.
DAXEN_EXPORT std::optional<FormatSettingsList>
DeserializeFormatSettings(const Quessa::ISerializer& serializer);

class DAXEN_EXPORT MetadataSettings : public virtual Quessa::ISerializable {
public:
    MetadataSettings() = default;
    // Copies share the format settings objects and hold a clone of the image metadata.
    MetadataSettings(const MetadataSettings& other);
    MetadataSettings& operator=(const MetadataSettings& other);
    MetadataSettings(MetadataSettings&&) noexcept = default;
    MetadataSettings& operator=(MetadataSettings&&) noexcept = default;
    ~MetadataSettings() override = default;

    // The metadata read from the image file; a failure keeps the metadata held before.
    void CreateMetadata(const ioPath& path, const SP<const Conf::IFormatCodecVideo>& codec);
    // Adds width, height and codec id of the codec to the base information, and the codec's
    // own metadata values unless EXIF is already present. Nothing for a null codec or without
    // metadata; a failure leaves the metadata as it was.
    void SetFormatCodecParameters(const SP<const Conf::IFormatCodecVideo>& codec);
    // Removes the EXIF tags named in keys and every COMMENT, IPTC, XMP, XMP packet and ICC
    // profile value.
    void ClearMetadata(const std::vector<std::string>& keys);

    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Afterwards imageMetadata is never null. A stored array replaces formatSettings; an
    // absent one keeps it. Any failure leaves the record as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    FormatSettingsList formatSettings;
    SP<Proc::IImageMetadata> imageMetadata;
};

} // namespace Daxen
} // namespace Kelvor
