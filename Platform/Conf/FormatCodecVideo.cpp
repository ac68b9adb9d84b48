/*
 * Implements the video codec description as two separate property trees, one for parameters and
 * one for metadata. A new codec starts from its id alone, while a stored description is checked
 * and then split into the two trees. GetDescription of the base class joins them again, so a
 * description can be stored, read back and stored once more in the same form.
 */
#include "Platform/Conf/FormatCodecVideo.h"

#include <stdexcept>

namespace Kelvor {
namespace Conf {

const std::string IFormatCodecVideo::TAG_WIDTH = "width";
const std::string IFormatCodecVideo::TAG_HEIGHT = "height";
const std::string IFormatCodecVideo::TAG_ASPECTX = "aspectX";
const std::string IFormatCodecVideo::TAG_ASPECTY = "aspectY";
const std::string IFormatCodecVideo::TAG_MAX_I_FRAME_INTERVAL = "maxIFrameInterval";
const std::string IFormatCodecVideo::TAG_DPI = "dpi";
const std::string IFormatCodecVideo::TAG_MIN_LIMIT_WIDTH = "minLimitWidth";
const std::string IFormatCodecVideo::TAG_MIN_LIMIT_HEIGHT = "minLimitHeight";
const std::string IFormatCodecVideo::TAG_MAX_B_FRAME_SEQUENCE = "maxBFrameSequence";

const std::string IFormatCodecVideo::CODEC_ID_MJPEG = "mjpeg";
const std::string IFormatCodecVideo::CODEC_ID_BMP = "bmp";
const std::string IFormatCodecVideo::CODEC_ID_PNG = "png";
const std::string IFormatCodecVideo::CODEC_ID_TIFF = "tiff";
const std::string IFormatCodecVideo::CODEC_ID_PBM = "pbm";
const std::string IFormatCodecVideo::CODEC_ID_PGM = "pgm";
const std::string IFormatCodecVideo::CODEC_ID_PPM = "ppm";
const std::string IFormatCodecVideo::CODEC_ID_PNM = "pnm";
const std::string IFormatCodecVideo::CODEC_ID_WEBP = "webp";

namespace {

class FormatCodecVideoImpl : public IFormatCodecVideo, public RefCountImpl {
public:
    explicit FormatCodecVideoImpl(const std::string& codecId)
    {
        m_properties.MakeObject();
        m_properties[TAG_CODEC_ID].SetString(codecId);
        m_metadata.MakeObject();
    }

    // properties and metadata as checked by Create.
    FormatCodecVideoImpl(Core::Property properties, Core::Property metadata)
        : m_properties(std::move(properties)), m_metadata(std::move(metadata))
    {
    }

    // Hands out the live tree, so an edit through the reference changes this codec at once.
    // Metadata is returned by value instead and changes only through SetMetadataValue.
    Core::Property& GetProperties() override { return m_properties; }
    const Core::Property& GetProperties() const override { return m_properties; }

    Core::Property GetMetadataProperties() const override { return m_metadata; }

    void SetMetadataValue(const std::string& kind, const std::string& block, const std::string& tag,
                          const std::string& value) override
    {
        // The three parts become one flat key: kind "exif", block "ifd0" and tag "Model" are
        // stored under "exif.ifd0.Model", not as nested objects.
        m_metadata[kind + "." + block + "." + tag].SetString(value);
    }

private:
    Core::Property m_properties;
    Core::Property m_metadata;
};

// Being noreturn, it lets Create use a pointer or value straight after the check that refuses a
// bad one, with no else branch.
[[noreturn]] void Refuse(const std::string& what)
{
    BOOST_THROW_EXCEPTION(AddStack(Core::PropertyException("stored codec description: " + what)));
}

} // namespace

SP<IFormatCodecVideo> FormatCodecVideo::Create(const Core::Property& description)
{
    if (!description.IsObject())
        Refuse("not an object");
    const Core::Property* codecId = description.Find(IFormatCodec::TAG_CODEC_ID);
    // The order matters: a missing entry is a null pointer, and the type must be known to be text
    // before GetString is called below.
    if (!codecId || codecId->GetType() != Core::Property::Type::String)
        Refuse("no text under \"" + IFormatCodec::TAG_CODEC_ID + "\"");
    if (codecId->GetString().empty())
        Refuse("an empty codec id");
    Core::Property metadata;
    metadata.MakeObject();
    if (const Core::Property* stored = description.Find(IFormatCodec::TAG_METADATA)) {
        if (!stored->IsObject())
            Refuse("\"" + IFormatCodec::TAG_METADATA + "\" is not an object");
        for (std::size_t i = 0; i < stored->GetChildCount(); ++i) {
            const Core::Property& value = stored->GetChild(i);
            // A property can have a type and children at once, so the type alone does not prove a
            // plain text value.
            if (value.GetType() != Core::Property::Type::String || value.GetChildCount() > 0)
                Refuse("the metadata value \"" + value.GetName() + "\" is not text");
            metadata.Add(value);
        }
    }
    // The description is const, so the split works on a copy. Only the id and the metadata are
    // checked; other parameters, such as a width, are carried over as they stand.
    Core::Property properties = description;
    properties.RemoveChildren(IFormatCodec::TAG_METADATA);
    return MakeSP<FormatCodecVideoImpl>(std::move(properties), std::move(metadata));
}

SP<IFormatCodecVideo> FormatCodecVideo::Create(const std::string& codecId)
{
    // An empty id here is a mistake of the calling code, hence std::invalid_argument and not the
    // PropertyException that bad stored data raises.
    if (codecId.empty())
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument("FormatCodecVideo: empty codec id")));
    return MakeSP<FormatCodecVideoImpl>(codecId);
}

} // namespace Conf
} // namespace Kelvor
