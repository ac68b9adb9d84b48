// Conf::IPreset: the keys every stored preset carries, whatever kind of settings it holds.
#pragma once

#include <string>

namespace Kelvor {
namespace Conf {

class IPreset {
public:
    // The kind of settings a preset was saved from; settings built from a preset keep it.
    static const std::string KEY_TYPE_ID;
};

} // namespace Conf
} // namespace Kelvor
