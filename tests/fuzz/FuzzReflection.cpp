// The reflection setters of every registered effect class, then the stored form they feed.
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"
#include "Platform/Core/Property.h"
#include "Platform/Quessa/SerializerProperty.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

using Creator = SP<IEffectSettings> (*)();

// The table expands from the catalogue, in its order, and the first input byte indexes it, so
// adding or moving a catalogue entry changes which effect an existing input reaches.
const std::vector<Creator>& Creators()
{
    static const std::vector<Creator> creators = {
#define DAXEN_EFFECT(Name, P, Layer, Empty) &Name::CreateBase,
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.def"
#undef DAXEN_EFFECT
    };
    return creators;
}

// Reads the input from the front: a byte to pick, eight bytes for a number, the rest as text.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_offset >= m_size; }
    // Past the end this gives 0 and leaves the offset alone, so callers need no length check.
    std::uint8_t Byte() { return Empty() ? 0 : m_data[m_offset++]; }
    // First byte ends up highest, and missing bytes count as 0: a remainder of 01 02 gives
    // 0x0102000000000000.
    std::uint64_t Word()
    {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i)
            word = word << 8 | Byte();
        return word;
    }
    std::string Text()
    {
        const std::size_t length =
            std::min<std::size_t>(Byte(), m_size - std::min(m_offset, m_size));
        std::string text(reinterpret_cast<const char*>(m_data + m_offset), length);
        m_offset += length;
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    const SP<IEffectSettings> effect = Creators()[input.Byte() % Creators().size()]();
    Proc::Settings& settings = effect->GetEffectSettingsRef();
    const auto metaClass = GetReflectionContainer()->GetMetaClass(settings.GetClassId());
    if (!metaClass)
        return 0;
    const std::vector<std::string> properties = metaClass->GetProperties();
    // Each pass takes at least the byte that picks the property, so the loop ends; the second test
    // also keeps the modulo from dividing by zero.
    while (!input.Empty() && !properties.empty()) {
        const std::string& name = properties[input.Byte() % properties.size()];
        // Guarded per setter: a refused value ends only this step, and the next one reads on from
        // where the input stands.
        Fuzz::Expect([&] {
            switch (input.Byte() % 3) {
            case 0: {
                // The bits are copied unchanged, so infinities and NaN reach the setter too: 7F F0
                // followed by zeros is positive infinity.
                const std::uint64_t bits = input.Word();
                double value;
                std::memcpy(&value, &bits, sizeof value);
                metaClass->SetDouble(settings, name, value);
                break;
            }
            case 1:
                metaClass->SetInt64(settings, name, static_cast<long long>(input.Word()));
                break;
            default:
                metaClass->SetString(settings, name, input.Text());
                break;
            }
        });
    }
    // One guard spans both halves: if writing throws, nothing is read back. The clone gives the
    // reader a separate target made from the same effect.
    Fuzz::Expect([&] {
        Core::Property tree;
        CoreUtil::SerializerHelper::SerializeSettingsReflection(
            Quessa::SerializerProperty::Create(tree), settings);
        const SP<IEffectSettings> again = effect->Clone();
        CoreUtil::SerializerHelper::DeserializeSettingsReflection(
            Quessa::SerializerProperty::Create(tree), again->GetEffectSettingsRef());
    });
    return 0;
}
