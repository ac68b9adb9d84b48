// IDaxenPainter: the painter of one stroke in progress, created by the engine for the tool of
// the painter settings and owned by it until the stroke ends.
#pragma once

namespace Kelvor {
namespace Daxen {

// The stroke operations come with the painters; the engine only owns and destroys one here.
class IDaxenPainter {
public:
    virtual ~IDaxenPainter() = default;
};

} // namespace Daxen
} // namespace Kelvor
