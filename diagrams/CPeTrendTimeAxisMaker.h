#pragma once
// The time scales of a sequence trend's x axis while the sequence is ordered by time.
// CPeTrendTimeAxisMakerAbsolute: the frames' times themselves (days since 1899-12-30, shown as
// local clock times). CPeTrendTimeAxisMakerRelative: the time since the first frame in one unit
// (seconds, minutes, hours, days or 30-day months), the largest unit of which the whole sequence
// spans at least eight. Frame times are the sequence's spread times (frames of one time stamp
// spread evenly). The makers keep no state: every answer is computed from the sequence given.
// User-interface thread only.
#include "platform/framework/CString.h"

namespace tessaro {

class ImageSequence;

class CPeTrendTimeAxisMaker
{
public:
    virtual ~CPeTrendTimeAxisMaker() = default;

    // 1 absolute, 0 relative (the stored time axis type).
    virtual int GetType() const = 0;
    // 1 when the x values are points in time (DiagramAxisTime).
    virtual int IsDateAxis() const = 0;
    virtual double GetX(int frame, const ImageSequence& sequence) const = 0;
    // The frame shown at an x value: the last frame not later than it (0 before the first).
    virtual int GetFrame(double x, const ImageSequence& sequence) const = 0;
    virtual CString FormatX(int frame, const ImageSequence& sequence) const = 0;
    virtual CString GetUnitText(const ImageSequence& sequence) const = 0;
    virtual CString GetAxisName(const ImageSequence& sequence) const = 0;

    // The frame's spread time in days.
    static double GetFrameTime(int frame, const ImageSequence& sequence);
};

class CPeTrendTimeAxisMakerAbsolute final : public CPeTrendTimeAxisMaker
{
public:
    int GetType() const override { return 1; }
    int IsDateAxis() const override { return 1; }
    double GetX(int frame, const ImageSequence& sequence) const override;
    int GetFrame(double x, const ImageSequence& sequence) const override;
    CString FormatX(int frame, const ImageSequence& sequence) const override;
    CString GetUnitText(const ImageSequence& sequence) const override;
    CString GetAxisName(const ImageSequence& sequence) const override;
};

class CPeTrendTimeAxisMakerRelative final : public CPeTrendTimeAxisMaker
{
public:
    int GetType() const override { return 0; }
    int IsDateAxis() const override { return 0; }
    double GetX(int frame, const ImageSequence& sequence) const override;
    int GetFrame(double x, const ImageSequence& sequence) const override;
    // "%.1f" of the x value, always with a decimal point.
    CString FormatX(int frame, const ImageSequence& sequence) const override;
    // "(" + the unit's word + ")".
    CString GetUnitText(const ImageSequence& sequence) const override;
    CString GetAxisName(const ImageSequence& sequence) const override;

    // The unit in seconds for the sequence's span, and its word (translated) when asked for.
    static double GetUnit(const ImageSequence& sequence, CString* word = nullptr);
};

} // namespace tessaro
