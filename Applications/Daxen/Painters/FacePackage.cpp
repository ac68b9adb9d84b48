/*
 * Retouches one face of a picture and records the result in a single effect that holds an item for
 * each face. The constructor clones the settings and checks the face index, which the later steps
 * rely on. Start prepares the start frame, Save swaps it for the picture under a package that was
 * reset, and ApplyOnSave renders the effects and adds the step to the history. These three compare
 * packageIndex with the history's current index: when the two differ, a package already lies above
 * the picture at packageIndex.
 */
#include "Applications/Daxen/Painters/FacePackage.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/FacePackageSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectFacePackage.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Helpers/AlphaHelper.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterFace.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

#include <algorithm>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace Painters {
namespace {

// Clones before casting, so the check is made on the very copy the painter keeps. Settings of
// another class cast to null and are refused. The >= test refuses an empty face list too, as index
// 0 is not below size 0.
SP<SettingsPainterFace> FaceSettingsOf(const IDaxenPainter::Initializer& init)
{
    SP<SettingsPainterFace> face =
        boost::dynamic_pointer_cast<SettingsPainterFace>(init.settings->Clone());
    if (!face)
        DAXEN_THROW(DaxenException("The face package painter needs face settings"));
    if (face->GetCurrentIndex() >= face->GetFaces().size())
        DAXEN_THROW(DaxenException("The current face " + std::to_string(face->GetCurrentIndex()) +
                                   " is not one of the " + std::to_string(face->GetFaces().size()) +
                                   " faces"));
    return face;
}

} // namespace

IDaxenPainter* DaxenPainterFacePackage::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterFacePackage(init);
}

// DaxenPainterImpl is a virtual base, so the most derived class has to initialise it; the call
// inside the package base does not count here.
DaxenPainterFacePackage::DaxenPainterFacePackage(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterEffectsPackageOneInput(init),
      faceSettings(FaceSettingsOf(init))
{
}

DaxenPainterFacePackage::~DaxenPainterFacePackage()
{
    // Has to run in this destructor: once its body ends, faceSettings is destroyed and virtual
    // calls stop reaching this class's overrides.
    waitForReadyToDelete();
}

void DaxenPainterFacePackage::Start(int /*x*/, int /*y*/)
{
    Init();
    Effects().clear();
    if (packageIndex != undo->GetCurrentIndex()) {
        SP<Proc::IDataVideo> under =
            undo->GetVideo(packageIndex)->Copy(Proc::IDataVideo::COPY_SHARED);
        startFrame = frame->Copy(Proc::IDataVideo::COPY_CLONE);
        // Indexed without a test because FaceSettingsOf has already refused an index outside the
        // faces.
        const Proc::Face& face = faceSettings->GetFaces()[faceSettings->GetCurrentIndex()];
        const Proc::Face::Frame box = face.GetFullFramePoints();
        // Clips the box to the picture, with the second corner exclusive. In a 640x480 picture a
        // box from (-20, 30) to (100, 500) becomes x 0 to 100 and y 30 to 480, so a 100x450 crop
        // is copied back to (0, 30).
        const std::int64_t x0 = std::max<std::int64_t>(box.first.X, 0);
        const std::int64_t y0 = std::max<std::int64_t>(box.first.Y, 0);
        const std::int64_t x1 = std::min<std::int64_t>(under->GetFrameInfo().width, box.second.X);
        const std::int64_t y1 = std::min<std::int64_t>(under->GetFrameInfo().height, box.second.Y);
        // A box wholly outside the picture restores nothing.
        if (x0 < x1 && y0 < y1) {
            under->Crop(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                        static_cast<int>(y1 - y0));
            Proc::CopyDataVideo(*under, *startFrame, static_cast<int>(x0), static_cast<int>(y0));
        }
    } else {
        startFrame = undo->GetVideo(packageIndex)->Copy(Proc::IDataVideo::COPY_CLONE);
    }
    // Comes after the box is restored, so the alpha is saved from the finished start frame;
    // ApplyOnSave hands its result to RestoreAlpha of the same helper.
    if (faceSettings->GetRestoreAlpha())
        alphaHelper->SaveAlpha(startFrame);
}

void DaxenPainterFacePackage::Save(bool force)
{
    if (reset && packageIndex != undo->GetCurrentIndex()) {
        // A preview of a request from another thread may still read the start frame.
        const PreviewsHeld held(*this);
        startFrame = undo->GetVideo(packageIndex)->Copy(Proc::IDataVideo::COPY_CLONE);
    }
    DaxenPainterEffectsPackageBase::Save(force);
}

void DaxenPainterFacePackage::ApplyOnSave(SP<Proc::IDataVideo>& frame,
                                          const SettingsCore& step) const
{
    if (Effects().empty())
        return;
    // Works on a copy; the caller's frame, a parameter that hides the member of the same name, is
    // left as it was.
    SP<Proc::IDataVideo> result = frame->Copy(Proc::IDataVideo::COPY_CLONE);
    for (const SP<const IEffectSettings>& effect : Effects())
        ApplyImpl(result, effect);
    alphaHelper->RestoreAlpha(result);

    const std::uint64_t current = faceSettings->GetCurrentIndex();
    const SP<IEffectSettings> faceEffect = (*Effects().begin())->Clone();
    const SettingsCore currentStep = undo->CopySettings(CURRENT_STEP);
    const SP<const IEffectSettings> existing =
        IEffectSettings::Find(IEffectSettings::ToConstList(currentStep.effects.effects),
                              SettingsEffectFacePackage::CLASS_ID);

    std::vector<SettingsEffectFacePackage::FaceItem> items;
    // Without a package to continue, every face gets an item: with three faces and current 1,
    // items 0 and 2 take the other faces' effect and item 1 takes faceEffect. A later commit for
    // face 2 goes through the else branch, keeps items 0 and 1 and replaces item 2.
    if (packageIndex == undo->GetCurrentIndex() || !existing) {
        const std::vector<Proc::Face>& faces = faceSettings->GetFaces();
        for (std::size_t i = 0; i < faces.size(); ++i)
            items.emplace_back(faces[i],
                               i == current ? faceEffect : faceSettings->GetOtherFacesEffect());
    } else {
        items = dynamic_cast<const SettingsEffectFacePackage&>(existing->GetEffectSettings())
                    .GetItems();
        // The index was checked against this painter's faces, but the stored package can hold
        // another number of items. The throw comes before undo->Add, so the history gets no step.
        if (current >= items.size())
            DAXEN_THROW(DaxenException("The current face " + std::to_string(current) +
                                       " is not one of the " + std::to_string(items.size()) +
                                       " faces of the package"));
        items[current].effect = faceEffect;
    }

    // The caller's step with its effect list replaced: the effects already rendered into result
    // are represented by the one face-package effect.
    SettingsCore committed(step);
    committed.effects.effects.clear();
    committed.effects.effects.push_back(
        FacePackageSettings::Create(SettingsEffectFacePackage(current, items)));
    undo->Add(committed, result, nullptr, MaskInfo());
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
