#pragma once
// ThermoProbeTrendPeriod: the part of a trend a trend window shows. A sliding period shows the
// last GetTrendPeriodTimeSpan(length) up to the trend's newest record and moves on with every new
// record (a live trend); a fixed period shows a given range of time and stays there (a file, or a
// live trend that is held).
//
// Switching a sliding period to fixed keeps what it showed (its range at that moment, ending the
// span later); switching back slides again with the same length.
//
// Reference counted; user-interface thread.
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ThermoProbeTrend.h"
#include "platform/zentaro/ThermoProbeTrendTypes.h"

namespace tessaro {

class ThermoProbeTrendPeriod : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // A sliding period of that length over the trend (an invalid length counts as 16).
    ThermoProbeTrendPeriod(ThermoProbeTrendPtr trend, e_ThermoProbeTrendPeriod length);
    // Another trend shown with the settings (mode, length, fixed range) of a period.
    ThermoProbeTrendPeriod(ThermoProbeTrendPtr trend, const ThermoProbeTrendPeriod& settings);

    const ThermoProbeTrendPtr& GetTrend() const { return m_trend; }

    bool IsFixed() const { return m_fixed; }
    // The sliding length; false (length unchanged) while the period is fixed.
    bool GetSlidingTrendPeriod(e_ThermoProbeTrendPeriod& length) const;
    // The length the period slides with (also while it is fixed).
    e_ThermoProbeTrendPeriod GetSlidingLength() const { return m_length; }

    // Slides with the length from now on.
    void SetSlidingTrendPeriod(e_ThermoProbeTrendPeriod length);
    void SwitchToSlidingTrendPeriod() { m_fixed = false; }
    // Holds what the sliding period shows now, its end moved on by `span` (a fixed period stays).
    void SwitchToFixedTrendPeriod(CDateTimeSpan span);
    // Shows [start, end] (ordered; an empty range is opened by a second each side).
    void SetFixedTrendPeriod(CDateTime start, CDateTime end);

    // The range shown.
    CDateTime GetStart() const;
    CDateTime GetEnd() const;

    // The records [first, last) of the trend whose times lie in [GetStart(), GetEnd()].
    void GetRecordRange(int& first, int& last) const;
    // The records [first, last) whose times lie in [start, end].
    static void GetRecordRange(const ThermoProbeTrend& trend, CDateTime start, CDateTime end, int& first,
                               int& last);

private:
    ThermoProbeTrendPtr m_trend;
    e_ThermoProbeTrendPeriod m_length;
    bool m_fixed = false;
    CDateTime m_start;
    CDateTime m_end;
};

using ThermoProbeTrendPeriodPtr = CRefcountPtr<ThermoProbeTrendPeriod>;

} // namespace tessaro
