#include "Applications/Daxen/CoreUtil/ProjectArchiveWriter.h"

#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/CoreUtil/ProjectArchiveReader.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/BlobSerializerZip.h"
#include "Platform/Quessa/SaltPassword.h"
#include "Platform/Quessa/ScopedPassword.h"
#include "Platform/Quessa/SerializerProperty.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

// Frames go into entries named by their file names. A reader extracts those entries into the
// temporary directory and refuses names that could leave it, so such a name fails here, where
// the save still can report it, instead of giving an archive that never opens.
IDataOutputable::DataOutputCreator EntryCreator(const SP<Quessa::BlobSerializerZip>& archive)
{
    return [archive](const ioPath&, const ioPath& fileName) {
        const std::string name = fileName.utf8string();
        if (!IsPlainFileName(name))
            DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE,
                                       "Frame file name is not a plain file name"));
        return archive->CreateEntry(name);
    };
}

} // namespace

ICoreEventHandler::SavedEvent ProjectArchiveWriter::Save(const SP<const ISettingsSave>& settings,
                                                         const std::string& session,
                                                         const SP<IDaxenUndo>& undo)
{
    if (!undo)
        DAXEN_THROW(DaxenException("No history to save as a project"));
    return ICoreEventHandler::SavedEvent(Write(session, *undo, *undo), settings, true);
}

SP<IBlob> ProjectArchiveWriter::Write(const std::string& session,
                                      const Quessa::ISerializableBase& store,
                                      IDataOutputable& outputs)
{
    Core::Property tree{std::string()};
    Core::PropertySerializer::Deserialize(tree, Core::DataInputString::Create(&session), true);
    // A history section left in the text would keep its place (the first write of a key wins)
    // and describe frames that are not in the archive.
    tree.RemoveChildren(Settings::UNDO);
    const SP<Quessa::ISerializer> serializer = Quessa::SerializerProperty::Create(tree);

    const std::string productId = serializer->ReadString(Settings::PRODUCT_ID, std::string());
    if (productId.empty())
        DAXEN_THROW(DaxenException("The session names no product id; a project archive needs "
                                   "one to be protected"));
    SP<Quessa::BlobSerializerZip> archive;
    {
        const Quessa::ScopedPassword password(Quessa::SaltPassword(productId));
        // Frames are stored: their pixels barely shrink for the time deflate takes.
        archive = Quessa::BlobSerializerZip::Create(password.Get(), ioPath(),
                                                    {Quessa::ZipCompression::Store, 0});
    }

    // Sync mode: every frame entry exists before the session entry is written.
    outputs.SetSyncMode(true);
    outputs.SetDataOutputCreator(EntryCreator(archive));
    serializer->WriteObject(Settings::UNDO, store);

    Core::PropertySerializer::Serialize(
        tree, archive->CreateEntry(Settings::SESSION, {Quessa::ZipCompression::Deflate, 0}), true);
    return archive->Finish();
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
