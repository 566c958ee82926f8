#pragma once
// Objects of higher subsystems that live exactly as long as the main frame (the registry of open
// diagram windows, for one). Each subsystem registers a maker under an id from a static
// initialiser; the main frame makes every registered companion at the end of its construction
// (in id order, each handed the frame) and deletes them, last first, when it is destroyed, while
// its panes still exist. User-interface thread only.
#include "platform/framework/CString.h"

#include <functional>
#include <memory>
#include <vector>

namespace tessaro {

class CMainFrame;

class MainFrameCompanion
{
public:
    virtual ~MainFrameCompanion() = default;
};

class MainFrameCompanions
{
public:
    using Maker = std::function<std::unique_ptr<MainFrameCompanion>(CMainFrame& frame)>;

    // Registers a maker; false (and logged) when the id is taken or the maker empty.
    static bool AddMaker(const CString& id, Maker make);

    // Makes every registered companion for the frame.
    explicit MainFrameCompanions(CMainFrame& frame);
    ~MainFrameCompanions();
    MainFrameCompanions(const MainFrameCompanions&) = delete;
    MainFrameCompanions& operator=(const MainFrameCompanions&) = delete;

    std::size_t GetCount() const { return m_companions.size(); }

private:
    std::vector<std::unique_ptr<MainFrameCompanion>> m_companions;
};

} // namespace tessaro
