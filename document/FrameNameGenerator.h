#pragma once
// FrameNameGenerator: names for captured live frames, a letter and a six-digit counter
// ("i000001"). Bound to one document's sequence, it continues after the highest name found
// among the sequence's frames, so captured frames never repeat a name already present.
// User-interface thread only.
#include "platform/framework/CString.h"

#include <cstdint>

namespace tessaro {

class ImageSequence;

class FrameNameGenerator
{
public:
    // The current name: the letter and the counter as "%c%06d".
    CString Format() const;
    // Advances to the next name; rescans the sequence first when it is not the bound one.
    void Next(const ImageSequence* sequence);
    // Binds the sequence and continues after the highest frame name found in it (a letter
    // followed by a number n > 0 gives at least that letter and the counter n + 1).
    void Rescan(const ImageSequence* sequence);

    char GetLetter() const { return m_letter; }
    int GetCounter() const { return m_counter; }

private:
    bool IsBound(const ImageSequence* sequence) const;
    void ScanFrames(const ImageSequence& sequence);

    char m_letter = 'i';
    int m_counter = 0;
    // The bound sequence by its serial (0: none), so a new sequence at a reused address is not
    // taken for the bound one.
    std::uint64_t m_boundSerial = 0;
};

} // namespace tessaro
