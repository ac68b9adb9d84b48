/*
 * Fills closed outlines into a frame, choosing each colour from the direction in which the outline
 * runs. The PaintContours overload with a colour list does the work and the other two only supply
 * the list. It computes every signed area once, sorts by magnitude, and passes the outlines in
 * that order to one ContourPainter, whose effect is reused with new settings for each outline.
 */
#include "Applications/Daxen/CoreUtil/PaintContours.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

using Outline = std::vector<Proc::Geometry::Point<int>>;

const std::vector<Proc::Color>& DefaultContourColors()
{
    // The order matters: index 0 is for outer boundaries and 1 for holes, and PaintLasso picks
    // from it by index too.
    static const std::vector<Proc::Color> colors{Proc::Color::White(0), Proc::Color::Black(0)};
    return colors;
}

std::int64_t ContourDoubleArea(const Outline& outline)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const auto& a = outline[i];
        // The modulo joins the last point to the first, closing the outline.
        const auto& b = outline[(i + 1) % outline.size()];
        // For (0,0), (0,2), (2,2), (2,0) only the second edge counts, (2 + 2) * (2 - 0) = 8, twice
        // the area of 4.
        sum += (std::int64_t(a.Y) + b.Y) * (std::int64_t(b.X) - a.X);
    }
    return sum;
}

ContourPainter::ContourPainter(bool drawing)
    : m_effect(Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
          Proc::SettingsEffectDrawContours::CLASS_ID, Proc::ImplNames::DEFAULT)),
      m_mode(drawing ? 3 : 1)
{
}

void ContourPainter::Paint(const Outline& outline, const Proc::Color& color,
                           SP<Proc::IDataVideo>& frame)
{
    Proc::SettingsEffectDrawContours settings(outline, color);
    settings.SetMode(m_mode);
    m_effect->SetSettings(settings);
    m_effect->Process(frame);
}

void PaintContours(const std::vector<Outline>& outlines, SP<Proc::IDataVideo>& frame,
                   const std::vector<Proc::Color>& colors, bool drawing)
{
    if (colors.empty())
        DAXEN_THROW(DaxenException("PaintContours: no colour to draw outlines with"));
    ContourPainter painter(drawing);

    std::vector<std::pair<std::int64_t, const Outline*>> ordered;
    ordered.reserve(outlines.size());
    for (const Outline& outline : outlines)
        ordered.emplace_back(ContourDoubleArea(outline), &outline);
    // An outline lies inside the outlines around it and so has a smaller area than each.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        // Compares magnitudes, because holes have negative areas. Outlines of equal size keep the
        // caller's order.
        return std::llabs(a.first) > std::llabs(b.first);
    });

    for (const auto& [area, outline] : ordered) {
        // With a single colour the modulo maps both orientations to index 0.
        const std::size_t index = (area < 0 ? 1 : 0) % colors.size();
        painter.Paint(*outline, colors[index], frame);
    }
}

void PaintContours(const std::vector<Outline>& outlines, SP<Proc::IDataVideo>& frame, bool drawing)
{
    PaintContours(outlines, frame, DefaultContourColors(), drawing);
}

void PaintContours(const std::vector<Outline>& outlines, SP<Proc::IDataVideo>& frame,
                   const Proc::Color& color, bool drawing)
{
    PaintContours(outlines, frame, std::vector<Proc::Color>{color}, drawing);
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
