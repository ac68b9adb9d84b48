/*
 * Stores the lassos of a shape item with the active lasso and point, and reads them back. The
 * stored form is nested: an array of lassos, each with its minus flag and an array of points.
 * Reading builds the full new state first and moves it in at the end. The active indices are plain
 * numbers not tied to the lists, so code that changes the lassos has to update them as well.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"

#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

namespace Kelvor {
namespace Daxen {
namespace LassoInfoDetails {

namespace Keys = SerializeNames::RenderingTypeLassoInfo;
namespace PositionKeys = SerializeNames::PositionType;

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    RenderingTypeBase::Serialize(serializer);
    serializer->WriteInt(Keys::ACTIVE_LASSO, m_activeLasso);
    serializer->WriteInt(Keys::ACTIVE_POINT, m_activePoint);
    // Created even when there are no lassos: an empty array clears the reader's list, while a
    // missing one keeps it.
    const SP<Quessa::ISerializerArray> lassos = serializer->CreateArray(Keys::LASSO_ITEMS);
    for (const Lasso& lasso : m_lassos) {
        const SP<Quessa::ISerializer> element = lassos->AddItem();
        element->WriteBool(Keys::LASSO_IS_MINUS, lasso.isMinus);
        const SP<Quessa::ISerializerArray> points = element->CreateArray(Keys::POINTS);
        for (const Point& point : lasso.points) {
            const SP<Quessa::ISerializer> stored = points->AddItem();
            stored->WriteInt(PositionKeys::POSITION_X, point.x);
            stored->WriteInt(PositionKeys::POSITION_Y, point.y);
            stored->WriteBool(Keys::IS_BUTTON, point.isButton);
        }
    }
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    RenderingType read(*this);
    read.RenderingTypeBase::Deserialize(serializer);
    read.m_activeLasso = ReadStoredInt(*serializer, Keys::ACTIVE_LASSO, m_activeLasso);
    read.m_activePoint = ReadStoredInt(*serializer, Keys::ACTIVE_POINT, m_activePoint);
    if (const SP<const Quessa::ISerializerArray> lassos = serializer->GetArray(Keys::LASSO_ITEMS)) {
        // The copy still holds the current lassos, which would otherwise stay ahead of the stored
        // ones.
        read.m_lassos.clear();
        for (std::size_t i = 0; i < lassos->GetCount(); ++i) {
            const SP<const Quessa::ISerializer> element = lassos->GetItem(i);
            Lasso lasso;
            // A new lasso has no earlier value to fall back on, so missing keys take fixed
            // defaults here, unlike the indices above.
            lasso.isMinus = element->ReadBool(Keys::LASSO_IS_MINUS, false);
            if (const SP<const Quessa::ISerializerArray> points = element->GetArray(Keys::POINTS)) {
                for (std::size_t p = 0; p < points->GetCount(); ++p) {
                    const SP<const Quessa::ISerializer> stored = points->GetItem(p);
                    lasso.points.emplace_back(
                        ReadStoredInt<std::int32_t>(*stored, PositionKeys::POSITION_X, 0),
                        ReadStoredInt<std::int32_t>(*stored, PositionKeys::POSITION_Y, 0),
                        stored->ReadBool(Keys::IS_BUTTON, false));
                }
            }
            read.m_lassos.push_back(std::move(lasso));
        }
    }
    *this = std::move(read);
}

void RenderingType::Reset()
{
    // Both go back to none because the lassos they point into are removed.
    m_activeLasso = -1;
    m_activePoint = -1;
    m_lassos.clear();
    RenderingTypeBase::Reset();
}

// The selection counts too: the same lassos with another active point are unequal. Lassos and
// points are compared in order.
bool RenderingType::operator==(const RenderingType& other) const
{
    return RenderingTypeBase::operator==(other) && m_activeLasso == other.m_activeLasso &&
           m_activePoint == other.m_activePoint && m_lassos == other.m_lassos;
}

} // namespace LassoInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(LassoInfo)

} // namespace Daxen
} // namespace Kelvor
