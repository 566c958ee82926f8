#pragma once
// Command ids of the image sequence player pane (ImageSequenceDialog): its buttons and the
// commands of its Playback menu; the pane is their only target.
#include "platform/framework/CommandTarget.h"

namespace tessaro {

inline constexpr CommandId IDC_PLAY = 107;
inline constexpr CommandId IDC_STOP = 108;
inline constexpr CommandId IDC_OPTIONS = 109;
inline constexpr CommandId IDC_FIRST = 110;
inline constexpr CommandId IDC_PREVIOUS = 111;
inline constexpr CommandId IDC_LAST = 113;
inline constexpr CommandId IDC_NEXT = 442;
inline constexpr CommandId ID_PLAYBACK_DELAY = 33254;
inline constexpr CommandId ID_PLAYBACK_FRAME_RATE = 33255;
inline constexpr CommandId ID_PLAYBACK_BACKWARD = 33256;
inline constexpr CommandId ID_PLAYBACK_AUTO_REPEAT = 33257;
inline constexpr CommandId ID_PLAYBACK_FIRST = 33258;
inline constexpr CommandId ID_PLAYBACK_NEXT = 33259;
inline constexpr CommandId ID_PLAYBACK_PREVIOUS = 33260;
inline constexpr CommandId ID_PLAYBACK_LAST = 33261;
inline constexpr CommandId ID_PLAYBACK_ORIGINAL_SPEED = 33264;
inline constexpr CommandId ID_PLAYBACK_SHOW_EDITOR = 33266;

} // namespace tessaro
