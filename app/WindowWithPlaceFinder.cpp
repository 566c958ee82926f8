/*
 * Polls open windows: Query empties the list, passes itself along in the message, and counts what
 * receivers put in through AddAnswer by the time Send returns.
 */
#include "app/WindowWithPlaceFinder.h"

#include "app/AppMessageTypes.h"

namespace tessaro {

std::size_t WindowWithPlaceFinder::Query(int windowType)
{
    m_answers.clear();
    Send(AppMsg::WindowFinderQuery, windowType, nullptr, this, true);
    return m_answers.size();
}

void WindowWithPlaceFinder::AddAnswer(QWidget* window, const WindowPlaceInfo& place)
{
    m_answers.push_back(Answer{window, place});
}

bool WindowWithPlaceFinder::HasAnswered(const QWidget* window) const
{
    // A destroyed window's QPointer reads null, so a null argument must not match it.
    for (const Answer& answer : m_answers)
        if (window && answer.window.data() == window)
            return true;
    return false;
}

} // namespace tessaro
