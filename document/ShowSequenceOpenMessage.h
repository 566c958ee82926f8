#pragma once
// ShowSequenceOpenMessage: the message boxes of the road that opens images into the document.
// Codes: 0 unrecognized image type, 1 images that cannot share one sequence, 2 a sequence that
// cannot be opened as individual frames, 3 "currently open images will close" (yes/no).
// Returns the box's answer (PEMessageBoxAnswer); any other code shows nothing and returns 2
// (cancel). User-interface thread only.

namespace tessaro {

enum SequenceOpenMessage : int
{
    SequenceOpenUnknownType = 0,
    SequenceOpenIncompatible = 1,
    SequenceOpenNotAsSingleFrames = 2,
    SequenceOpenCloseCurrent = 3,
};

int ShowSequenceOpenMessage(int code);

} // namespace tessaro
