/*
 * Moves the choices of a save request to and from a serializer, with the format settings list
 * handled by the shared helpers. The extension loses its leading dot in both directions and is
 * also checked on reading. Reading fills locals first, so a refused value leaves the request
 * unchanged.
 */
#include "Applications/Daxen/CoreSettings/SettingsSave.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Platform/Quessa/FormatHelper.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string FILE_NAME = "FormatSaveFileName";
const std::string FILE_EXTENSION = "FormatSaveFileExtension";
const std::string CODEC_ID = "FormatSaveCodecID";
const std::string SAVE_THUMBNAIL = "FormatSaveSaveThumbnail";

// Drops one dot at most: ".jpg" and "jpg" both give "jpg", and an empty text stays empty.
std::string WithoutDot(const std::string& extension)
{
    return !extension.empty() && extension.front() == '.' ? extension.substr(1) : extension;
}

// The extension is appended to a file name, so a stored one must not reach another folder.
std::string CheckedExtension(const std::string& stored)
{
    const std::string extension = WithoutDot(stored);
    // The length 3 is needed to include the null character, at which the literal would otherwise
    // end.
    if (extension.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        DAXEN_THROW(DaxenException("stored '" + FILE_EXTENSION + "' (" + QuoteStoredText(stored) +
                                   ") is not a file extension"));
    return extension;
}

} // namespace

bool SettingsSave::IsEncodeMode() const
{
    // Any codec id other than the project format counts as encoding, even an unknown one.
    return codecId != Quessa::FormatHelper::FORMAT_PROJECT;
}

void SettingsSave::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteString(FILE_NAME, fileName);
    serializer->WriteString(FILE_EXTENSION, WithoutDot(fileExtension));
    serializer->WriteString(CODEC_ID, codecId);
    serializer->WriteBool(SAVE_THUMBNAIL, saveThumbnail);
    SerializeFormatSettings(*serializer, formatSettings);
}

void SettingsSave::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    std::string readFileName = serializer->ReadString(FILE_NAME, fileName);
    // The check applies to stored text only; without the key the current extension is kept as it
    // is.
    std::string readExtension = serializer->HasKey(FILE_EXTENSION)
                                    ? CheckedExtension(serializer->ReadString(FILE_EXTENSION, ""))
                                    : fileExtension;
    std::string readCodecId = serializer->ReadString(CODEC_ID, codecId);
    const bool readThumbnail = serializer->ReadBool(SAVE_THUMBNAIL, saveThumbnail);
    // An empty stored array gives an empty list that clears the settings, while nullopt keeps
    // them.
    std::optional<FormatSettingsList> list = DeserializeFormatSettings(*serializer);

    fileName = std::move(readFileName);
    fileExtension = std::move(readExtension);
    codecId = std::move(readCodecId);
    saveThumbnail = readThumbnail;
    // Replaced, not appended to, so reading a record twice does not double its entries.
    if (list)
        formatSettings = std::move(*list);
}

} // namespace Daxen
} // namespace Kelvor
