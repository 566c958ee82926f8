/*
 * Wraps a condition and holds back its changes of state until they have lasted for the on or the
 * off delay. Evaluate keeps three things between calls: the state it reports, the state last seen
 * from the inner condition, and the time at which a differing state began. Reset makes the first
 * two undefined, so the next evaluation reports the inner state without delay. Name and
 * description exist both here and in the inner condition and are copied across around an edit.
 */
#include "platform/zentaro/DecoratedActionCondition.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DecoratedActionConditionDialog.h"

#include <QString>

#include <cmath>

namespace tessaro {

namespace {

void CheckDelays(double onDelay, double offDelay)
{
    // An infinite or NaN delay would make the elapsed-time comparison in Evaluate false for good,
    // and the change would never show.
    if (!(onDelay >= 0.0 && offDelay >= 0.0 && std::isfinite(onDelay) && std::isfinite(offDelay)))
        throw CCustomException("A condition's delays must be numbers of seconds, not negative.");
}

} // namespace

DecoratedActionCondition::DecoratedActionCondition(CRefcountPtr<ActionCondition> inner, double onDelay,
                                                   double offDelay)
    : m_inner(std::move(inner)), m_onDelay(onDelay), m_offDelay(offDelay)
{
    if (!m_inner)
        throw CCustomException("A delayed condition needs a condition.");
    CheckDelays(onDelay, offDelay);
    SetName(m_inner->GetName());
    SetDescription(m_inner->GetDescription());
}

void DecoratedActionCondition::SetDelays(double onDelay, double offDelay)
{
    // Both delays are checked before either is stored, so a refused pair leaves the old ones. A
    // change already waiting keeps its start time and is measured against the new delay at the
    // next Evaluate.
    CheckDelays(onDelay, offDelay);
    m_onDelay = onDelay;
    m_offDelay = offDelay;
}

CString DecoratedActionCondition::DescribeOptions(const ThermoProbeNameConverter& converter) const
{
    return m_inner->GetDisplayDescription(converter);
}

CString DecoratedActionCondition::DecorationDescription() const
{
    const auto seconds = [](double value) { return QString::number(value, 'g', 6); };
    return CString(QStringLiteral("on %1 s, off %2 s").arg(seconds(m_onDelay), seconds(m_offDelay)));
}

bool DecoratedActionCondition::IsDecorationAvailable(const ActionCondition& condition)
{
    return !condition.IsTriggerOnly();
}

bool DecoratedActionCondition::EditDecoratedUI(QWidget* parent)
{
    if (!IsDecorationAvailable(*m_inner))
        return false;
    DecoratedActionConditionDialog dialog(*this, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool DecoratedActionCondition::EditUI(QWidget* parent, ProbedThermoImage* image, const ActionIO& io,
                                      bool edit)
{
    // The inner condition gets the current name and description first, as they may have been
    // changed on this object alone. A cancelled edit returns before the copy back, so this object
    // keeps its own.
    m_inner->SetName(GetName());
    m_inner->SetDescription(GetDescription());
    if (!m_inner->EditUI(parent, image, io, edit))
        return false;
    SetName(m_inner->GetName());
    SetDescription(m_inner->GetDescription());
    return true;
}

void DecoratedActionCondition::Reset()
{
    m_inner->Reset();
    m_shown = -1;
    m_pending = -1;
}

// With an on delay of 2 and state 0 shown, an inner 1 first seen at time 10 still gives 0 at time
// 11 and gives 1 at time 12.
int DecoratedActionCondition::Evaluate(const ActionConditionContext& context)
{
    const int state = m_inner->Evaluate(context);
    // Undefined shows at once; so does the first defined state after an undefined one.
    if (state < 0 || m_shown < 0) {
        m_shown = state;
        m_pending = state;
        return m_shown;
    }
    if (state == m_shown) {
        // Falling back to the shown state cancels the waiting change, so a later one waits its
        // full delay again.
        m_pending = state;
        return m_shown;
    }
    if (state != m_pending) {
        m_pending = state;
        m_pendingSince = context.time;
    }
    // A delay of 0 shows the new state in the same call, since the elapsed time is then 0 and the
    // comparison includes equality.
    const double delay = state == 1 ? m_onDelay : m_offDelay;
    if (context.time - m_pendingSince >= delay)
        m_shown = state;
    return m_shown;
}

} // namespace tessaro
