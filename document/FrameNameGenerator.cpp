/*
 * Produces frame names from a letter and a counter tied to one sequence through its serial. Next()
 * checks that tie first and lets Rescan() move past the numbers in use before it steps on;
 * Format() renders the state without changing it.
 */
#include "document/FrameNameGenerator.h"

#include "document/ImageSequence.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace tessaro {

namespace {

bool IsLetter(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

char NextLetter(char letter)
{
    if (letter == 'z')
        return 'a';
    if (letter == 'Z')
        return 'A';
    return char(letter + 1);
}

} // namespace

CString FrameNameGenerator::Format() const
{
    CString name;
    name.Format("%c%06d", m_letter, m_counter);
    return name;
}

bool FrameNameGenerator::IsBound(const ImageSequence* sequence) const
{
    return (sequence ? sequence->GetSerial() : 0) == m_boundSerial;
}

void FrameNameGenerator::Next(const ImageSequence* sequence)
{
    if (!IsBound(sequence))
        Rescan(sequence);
    // The counter restarts at 1 under the next letter, so i2147483647 is followed by j000001.
    if (m_counter == INT_MAX) {
        m_counter = 1;
        m_letter = NextLetter(m_letter);
    } else {
        ++m_counter;
    }
}

void FrameNameGenerator::Rescan(const ImageSequence* sequence)
{
    // Has to be read before the serial is overwritten. Binding null sets the serial back to 0, so
    // the sequence bound after that counts as a first binding again.
    const bool firstBinding = m_boundSerial == 0;
    m_boundSerial = sequence ? sequence->GetSerial() : 0;
    if (!sequence)
        return;
    // The first binding keeps the names handed out so far and only moves past the frames
    // already in the sequence; a later one starts again from the sequence's own frames.
    if (!firstBinding) {
        m_letter = 'i';
        m_counter = 0;
    }
    ScanFrames(*sequence);
}

void FrameNameGenerator::ScanFrames(const ImageSequence& sequence)
{
    for (int index = 0; index < sequence.GetCount(); ++index) {
        const CString name = sequence.GetImageName(index);
        if (name.IsEmpty() || !IsLetter(name.GetAt(0)))
            continue;
        // The parse stops at the first character that is no digit; a name without a number gives 0
        // and is skipped.
        const long number = std::strtol(name.GetString() + 1, nullptr, 10);
        if (number <= 0 || number >= INT_MAX)
            continue;
        // The two maxima are independent: a000050 and k000003 give k and 51, from which Next()
        // makes k000052.
        m_letter = std::max(m_letter, name.GetAt(0));
        m_counter = std::max(m_counter, int(number) + 1);
    }
}

} // namespace tessaro
