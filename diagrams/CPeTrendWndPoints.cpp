/*
 * Narrows the mixed trend window to spots by passing true to the base constructor, and overrides
 * MakeWindow so that a duplicate is again a point window.
 */
#include "diagrams/CPeTrendWndPoints.h"

#include "analysis/AnaPointObj.h"
#include "diagrams/CPeDiagramWindowFactory.h"
#include "platform/dravune/IIStream.h"

namespace tessaro {

namespace {
const CPeDiagramWindowFactory<CPeTrendWndPoints> s_factory(CPeTrendWndPoints::FactoryKey);
} // namespace

CPeTrendWndPoints::CPeTrendWndPoints(ThermoDoc& document) : CPeTrendWndMixed(document, true) {}

std::unique_ptr<CPeTrendWndMixed> CPeTrendWndPoints::MakeWindow(ThermoDoc& document) const
{
    return std::make_unique<CPeTrendWndPoints>(document);
}

bool CPeTrendWndPoints::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "point_index") {
        // Adds value 0 of the spot with this index to the choice already pending, without clearing
        // it.
        m_pending.SelectValue({AnaPointObj::Kind, in.ReadInt()}, 0);
        return true;
    }
    return CPeTrendWndMixed::LoadImpl(in, key);
}

} // namespace tessaro
