#pragma once
// SequenceWaitIndicator: the main frame's progress indicator as the sequence uses it for long
// walks over its frames (order checks of 101 frames or more). The document layer installs the
// one over the opening road's wait box at start-up (InstallOpeningWaitBox), so that opening and
// the checks it runs share one "Buffering..." box; without an indicator the sequence shows no
// progress. User-interface thread only.
#include "platform/framework/CString.h"

#include <memory>

namespace tessaro {

class SequenceWaitIndicator
{
public:
    virtual ~SequenceWaitIndicator() = default;
    // Shows the indicator with the (translated) text.
    virtual void BeginWait(const CString& text) = 0;
    // Sets the position in percent (0 to 100); 100 ends the wait.
    virtual void UpdateWait(int percent) = 0;

    // The installed indicator, or null.
    static std::shared_ptr<SequenceWaitIndicator> Current();
    // Installs the indicator (null removes it).
    static void Install(std::shared_ptr<SequenceWaitIndicator> indicator);
    // Installs the indicator that shows the walks in the wait box of the registered image
    // opening (ImageOpening::Current, looked up at each call); it shows nothing while none is
    // registered.
    static void InstallOpeningWaitBox();
};

} // namespace tessaro
