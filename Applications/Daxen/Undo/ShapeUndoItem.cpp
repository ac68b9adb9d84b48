#include "Applications/Daxen/Undo/ShapeUndoItem.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"

#include <boost/format.hpp>

#include <utility>
#include <vector>

namespace Kelvor {
namespace Daxen {

namespace {

// The source this file's drawer events name: its fixed name in the tree, the same on every build.
const char* const EVENT_SOURCE = "Applications/Daxen/Undo/ShapeUndoItem";

ShapeInfo CloneOf(const ShapeInfo& state)
{
    return ShapeInfo(state.operator->());
}

} // namespace

ShapeUndoItem::ShapeUndoItem(FrameStorage* storage, std::string_view name)
    : TUndoImplTop<ShapeInfo, void*>(storage), m_name(name)
{
}

ShapeUndoItem::ShapeUndoItem(FrameStorage* storage, const ShapeInfo& shape)
    : TUndoImplTop<ShapeInfo, void*>(storage),
      m_name(MultiNameOf(static_cast<std::uint32_t>(shape->GetIndex())))
{
    // Entry 0 is what undoing the creation shows: nothing, and nothing to save.
    ShapeInfo hidden = CloneOf(shape);
    hidden->SetVisible(false);
    hidden->SetSaved(true);
    Push(hidden);
    Push(shape);
}

ShapeUndoItem::~ShapeUndoItem() = default;

std::string ShapeUndoItem::MultiNameOf(std::uint32_t id)
{
    return (boost::format("Item_%08d") % id).str();
}

bool ShapeUndoItem::Push(const ShapeInfo& state)
{
    ResizeToCurrent();
    if (m_items.size() >= 2 && !state->IsVisible() && !state->IsSaved() && !WasSaved()) {
        // Removing an item nobody has saved since it appeared leaves the picture as it was
        // saved. A marked clone is stored, so that the caller's handle keeps what it holds.
        ShapeInfo marked = CloneOf(state);
        marked->SetSaved(true);
        return TUndoImplTop<ShapeInfo, void*>::Push(marked);
    }
    return TUndoImplTop<ShapeInfo, void*>::Push(state);
}

bool ShapeUndoItem::WasSaved() const
{
    for (std::size_t i = m_items.size(); i-- > 0;) {
        const ShapeInfo& state = m_items[i].GetInfo();
        if (!state->IsVisible())
            break;
        if (state->IsSaved())
            return true;
    }
    return false;
}

void ShapeUndoItem::UndoImpl()
{
    if (!IsUndoEnabledImpl())
        return;
    // The tool of the change being undone, which the host shows again.
    const IToolsId::Value tool = GetCurrentState()->GetCurrentToolID();
    --m_currentIndex;
    UndoRedoImpl(IDrawerEventHandler::REASON_UNDO);
    ForEachDrawerHandler(*this, [&](IDrawerEventHandler& handler) {
        handler.HandleToolIdChange(IDrawerEventHandler::DrawerEventToolIdChange(
            tool, IDrawerEventHandler::DrawerEvent(EVENT_SOURCE, __LINE__)));
    });
}

void ShapeUndoItem::RedoImpl()
{
    if (!IsRedoEnabledImpl())
        return;
    ++m_currentIndex;
    UndoRedoImpl(IDrawerEventHandler::REASON_REDO);
    const IToolsId::Value tool = GetCurrentState()->GetCurrentToolID();
    ForEachDrawerHandler(*this, [&](IDrawerEventHandler& handler) {
        handler.HandleToolIdChange(IDrawerEventHandler::DrawerEventToolIdChange(
            tool, IDrawerEventHandler::DrawerEvent(EVENT_SOURCE, __LINE__)));
    });
}

void ShapeUndoItem::UndoRedoImpl(IDrawerEventHandler::EventFrameReason reason)
{
    const IDrawerEventHandler::DrawerEventShapeItem shapeEvent(
        GetCurrentState(), reason, IDrawerEventHandler::DrawerEvent(EVENT_SOURCE, __LINE__));
    ForEachDrawerHandler(
        *this, [&](IDrawerEventHandler& handler) { handler.HandleChangeShapeItem(shapeEvent); });
    const IDrawerEventHandler::DrawerEventChangeToSave saveEvent(
        IDrawerEventHandler::DrawerEvent(EVENT_SOURCE, __LINE__));
    ForEachDrawerHandler(
        *this, [&](IDrawerEventHandler& handler) { handler.HandleChangeToSave(saveEvent); });
}

void ShapeUndoItem::MultiUndo()
{
    if (m_items.empty() || m_currentIndex == 0)
        return;
    UndoImpl();
}

void ShapeUndoItem::MultiRedo()
{
    if (m_items.empty() || std::uint64_t(m_items.size()) - 1 <= std::uint64_t(m_currentIndex))
        return;
    RedoImpl();
}

const std::string& ShapeUndoItem::GetMultiName() const
{
    return m_name;
}

void ShapeUndoItem::Truncate()
{
    TruncateImpl();
    if (m_currentIndex == 0)
        m_items[0].SetFrameIndex(INDEX_NONE);
}

std::uint32_t ShapeUndoItem::GetLastActiveFrameIndex() const
{
    return GetLastActiveFrameIndexImpl();
}

const ShapeInfo& ShapeUndoItem::GetCurrentState() const
{
    return Get(INDEX_NONE).GetInfo();
}

bool ShapeUndoItem::IsVisible() const
{
    return GetCurrentState()->IsVisible();
}

bool ShapeUndoItem::IsSaved() const
{
    return GetCurrentState()->IsSaved();
}

void ShapeUndoItem::SetSaved(bool saved)
{
    // A clone, so that handles handed out earlier keep the state they were given.
    ShapeInfo marked = CloneOf(GetCurrentState());
    marked->SetSaved(saved);
    Get(INDEX_NONE).SetInfo(marked);
}

bool ShapeUndoItem::LocaleChanged(const std::string& /*locale*/)
{
    if (m_items.empty() || GetCurrentState()->GetShapeType() != ShapeType::TEXT)
        return false;
    // A text laid out in the old language must be measured again; the newest states without
    // text have nothing to measure and are cleared until one with text is met. A stored state
    // may be read meanwhile through the handles queries and events gave out, on any thread:
    // each is replaced by a cleared clone, never changed itself. The clones are made first, so
    // that a failure leaves every state as it was.
    std::vector<std::pair<std::size_t, ShapeInfo>> cleared;
    for (std::size_t i = m_items.size(); i-- > 0;) {
        const ShapeInfoBase& state = *m_items[i].GetInfo().GetImpl();
        if (state.GetShapeType() != ShapeType::TEXT)
            break;
        const auto& rendering = state.ToTextInfo().GetRenderingType();
        if (!rendering.GetText().empty())
            break;
        if (rendering.GetPixelWidth() == 0.0 && rendering.GetPixelHeight() == 0.0)
            continue;
        ShapeInfo clone(state);
        auto& layout = clone->ToTextInfo().GetRenderingType();
        layout.SetPixelWidth(0.0);
        layout.SetPixelHeight(0.0);
        cleared.emplace_back(i, std::move(clone));
    }
    for (const auto& entry : cleared)
        m_items[entry.first].SetInfo(entry.second);
    const auto& current = GetCurrentState()->ToTextInfo().GetRenderingType();
    if (IsNearZero(current.GetPixelWidth()) && IsNearZero(current.GetPixelHeight())) {
        const IDrawerEventHandler::DrawerEventShapeItem shapeEvent(
            GetCurrentState(), IDrawerEventHandler::REASON_LOCALE_CHANGED,
            IDrawerEventHandler::DrawerEvent(EVENT_SOURCE, __LINE__));
        ForEachDrawerHandler(*this, [&](IDrawerEventHandler& handler) {
            handler.HandleChangeShapeItem(shapeEvent);
        });
    }
    return !cleared.empty();
}

} // namespace Daxen
} // namespace Kelvor
