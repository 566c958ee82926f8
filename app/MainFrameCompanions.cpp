/*
 * Keeps one process-wide table of makers, filled through AddMaker, from which each
 * MainFrameCompanions object builds its own list.
 */
#include "app/MainFrameCompanions.h"

#include "platform/dravune/KeyedRegistry.h"

namespace tessaro {

namespace {
KeyedRegistry<MainFrameCompanions::Maker>& Makers()
{
    // Constructed on first call, so static initialisers elsewhere can register in any order.
    static KeyedRegistry<MainFrameCompanions::Maker> registry("Main frame companion");
    return registry;
}
} // namespace

bool MainFrameCompanions::AddMaker(const CString& id, Maker make)
{
    if (!make)
        return false;
    return Makers().Add(id, std::move(make));
}

MainFrameCompanions::MainFrameCompanions(CMainFrame& frame)
{
    // A maker may return null; it is skipped, so GetCount can be below the number of makers.
    for (const CString& id : Makers().GetKeys())
        if (const Maker make = Makers().Find(id))
            if (std::unique_ptr<MainFrameCompanion> companion = make(frame))
                m_companions.push_back(std::move(companion));
}

MainFrameCompanions::~MainFrameCompanions()
{
    // The vector's own destructor guarantees no element order, hence the explicit popping.
    while (!m_companions.empty())
        m_companions.pop_back();
}

} // namespace tessaro
