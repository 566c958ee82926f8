#pragma once
// GetFrameRateUI: asks for the frame rate of a video clip, in whole frames per second from 1 to
// 100, starting at the proposal (brought into that range). The dialog runs through ModalRunner;
// its spin box is named "FrameRate". User-interface thread only.

namespace tessaro {

// 1 with the chosen rate in `rate`, or 0 (rate untouched) when the user cancelled.
int GetFrameRateUI(int& rate, int proposal);

} // namespace tessaro
