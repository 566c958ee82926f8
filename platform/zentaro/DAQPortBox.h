#pragma once
// The input-port chooser of the DAQ edit windows (the "daq" condition, the "External" trigger):
// when the DAQ device pool lists inputs of the kinds asked, the port is chosen from them (each item
// carries its kind as data); a current port the pool no longer lists is shown first with kind -1,
// so that the window can refuse it until another is chosen. Without a pool, or when the pool lists
// none (or cannot list them), the port is typed in.
#include "platform/framework/CString.h"

#include <vector>

class QComboBox;

namespace tessaro {

class DAQDevicePool;

// Fills the empty box and selects `current`; true when the pool listed the ports. `pool` may be
// null; it is only read here.
bool FillDAQPortBox(QComboBox& box, DAQDevicePool* pool, const std::vector<int>& kinds,
                    const CString& current);

} // namespace tessaro
