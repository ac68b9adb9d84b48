// SettingsSave: one save request (target file, format, encoder settings, metadata to embed and
// the flags of the save worker), also kept by the engine as the save settings of the session.
#pragma once

#include "Applications/Daxen/CoreSettings/MetadataSettings.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/Settings.h"
#include "Platform/Quessa/Serializer.h"

#include <memory>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

// Copies copy every field; the two lists share their objects and metadataSettings clones its
// metadata. fileName is the user's own path: whoever logs a request should reduce it to its
// file name. Nothing secret belongs in a request, since the session stores it as plain text.
class DAXEN_EXPORT SettingsSave : public virtual Quessa::ISerializable {
public:
    SettingsSave() = default;
    SettingsSave(const SettingsSave&) = default;
    SettingsSave& operator=(const SettingsSave&) = default;
    SettingsSave(SettingsSave&&) noexcept = default;
    SettingsSave& operator=(SettingsSave&&) noexcept = default;
    ~SettingsSave() override = default;

    // True unless codecId is Quessa::FormatHelper::FORMAT_PROJECT: the picture is encoded as an
    // image rather than written as a project archive.
    bool IsEncodeMode() const;

    // Stores the file names, codec id, thumbnail flag and format settings only; the extension
    // without a leading dot.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Absent keys keep their values; a stored format settings array replaces formatSettings.
    // A stored extension loses a leading dot; one holding a path separator or a zero byte is a
    // DaxenException. Any failure leaves the request as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    std::string fileName;
    // Without the dot: "jpg".
    std::string fileExtension;
    std::string codecId;
    // The save worker embeds a thumbnail only when set (and only for JPEG).
    bool saveThumbnail = true;
    // Set: the save runs on the caller's thread, its file written when Save returns. Clear: Save
    // renders the picture and returns; the save worker encodes it and writes the file, then the
    // host hears the saved event (or a "SAVE" error event) from that worker.
    bool synchronous = true;
    // Whether the engine's picture shows a custom frame; for the host only.
    bool customFrameSet = false;
    // Added in order to the filter chain the saved frame is encoded through.
    std::vector<std::shared_ptr<Proc::Settings>> filterSettings;
    FormatSettingsList formatSettings;
    // Embedded in the saved image when it holds image metadata.
    MetadataSettings metadataSettings;
};

} // namespace Daxen
} // namespace Kelvor
