#pragma once
// WindowWithPlaceFinder: a one-query object, made on the stack, that asks over the bus which
// windows of a window type are open (AppMsg::WindowFinderQuery with the type as parameter). Every open window
// of that type that is not minimised appends itself and its place (WindowWithPlace does so for the
// windows that own one; other windows answer with their own routines through AddAnswer). Answers
// arrive in the bus's subscriber order. User-interface thread only.
#include "app/AppMessageSender.h"
#include "app/WindowPlaceInfo.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace tessaro {

class WindowWithPlaceFinder : public AppMessageSender
{
public:
    struct Answer
    {
        QPointer<QWidget> window;
        WindowPlaceInfo place;
    };

    WindowWithPlaceFinder() = default;

    // Sends the query for the window type at once; the answers of an earlier query are dropped.
    // Returns the number of answers.
    std::size_t Query(int windowType);
    // Called by an answering window during the query.
    void AddAnswer(QWidget* window, const WindowPlaceInfo& place);

    const std::vector<Answer>& GetAnswers() const { return m_answers; }
    // True when the window is among the answers.
    bool HasAnswered(const QWidget* window) const;

private:
    std::vector<Answer> m_answers;
};

} // namespace tessaro
