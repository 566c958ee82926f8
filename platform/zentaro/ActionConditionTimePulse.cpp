/*
 * Turns the frame times it is given into one pulse per period, without any clock of its own. The
 * first Evaluate only sets the time of the next pulse; later calls compare against it and move it
 * on. SetPeriod, which LoadOptions and the edit dialog both go through, clears that time so the
 * count restarts.
 */
#include "platform/zentaro/ActionConditionTimePulse.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionTimePulseDialog.h"

#include <cmath>

namespace tessaro {

void ActionConditionTimePulse::SetPeriod(double seconds)
{
    // The negated test also refuses NaN, for which every comparison is false. Evaluate divides by
    // the period, so zero must not get in.
    if (!(seconds > 0.0 && std::isfinite(seconds)))
        throw CCustomException("A timer's period must be a positive number of seconds.");
    m_period = seconds;
    m_next.reset();
}

int ActionConditionTimePulse::Evaluate(const ActionConditionContext& context)
{
    if (!m_next || context.time < m_last) {
        m_next = context.time + m_period;
        m_last = context.time;
        return 0;
    }
    m_last = context.time;
    // With period 2 and a first frame at 10, the pulse is due at 12. A next frame at 17 returns 1
    // and moves it by 2 * (floor(2.5) + 1) = 6 to 18.
    if (context.time < *m_next)
        return 0;
    // One pulse however many periods a gap in the frames spans; the next stays on the grid.
    *m_next += m_period * (std::floor((context.time - *m_next) / m_period) + 1.0);
    return 1;
}

void ActionConditionTimePulse::SaveOptions(IOStream& out) const
{
    out.WriteDbl("period", m_period);
}

void ActionConditionTimePulse::LoadOptions(IIStream& in)
{
    // Stays zero when the options hold no "period", and SetPeriod then throws.
    double period = 0.0;
    CString key;
    while (in.ReadKey(key)) {
        if (key == "period")
            period = in.ReadDbl();
        else
            in.SkipValue();
    }
    SetPeriod(period);
}

bool ActionConditionTimePulse::EditUI(QWidget* parent, ProbedThermoImage* /*image*/, const ActionIO& /*io*/,
                                      bool edit)
{
    ActionConditionTimePulseDialog dialog(*this, edit, parent);
    return dialog.Run();
}

} // namespace tessaro
