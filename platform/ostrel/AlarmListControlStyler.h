#pragma once
// The stylers of an AlarmListControl: the colours of the list and of each item state
// (e_AlarmListItemState).
//
// - AlarmListControlDefaultStyler: the live look: strong colours per item state (green for on,
//   grey for off, amber for an active output, red for an alarm) over the palette's base colour.
// - AlarmListControlFadeStyler: the look while the list shows no live values: the colours of
//   another styler faded halfway towards the window colour, so that old states read as such.
//
// Stylers are plain objects; a list control keeps a pointer to the one in use, so the owner keeps
// the styler alive while the control uses it. User-interface thread only.
#include <QColor>

namespace tessaro {

// The two colours of a row: its background and its text.
struct AlarmListItemStyle
{
    QColor back;
    QColor text;

    friend bool operator==(const AlarmListItemStyle&, const AlarmListItemStyle&) = default;
};

class AlarmListControlStyler
{
public:
    virtual ~AlarmListControlStyler() = default;

    // The colours of rows of that item state; an unknown state gets the plain look (state 0).
    virtual AlarmListItemStyle GetItemStateStyle(int state) const = 0;
    // The colour behind the rows and of the row separators.
    virtual QColor GetBackgroundColor() const = 0;
};

class AlarmListControlDefaultStyler final : public AlarmListControlStyler
{
public:
    AlarmListItemStyle GetItemStateStyle(int state) const override;
    QColor GetBackgroundColor() const override;
};

class AlarmListControlFadeStyler final : public AlarmListControlStyler
{
public:
    // `base` must outlive the fade styler.
    explicit AlarmListControlFadeStyler(const AlarmListControlStyler& base) : m_base(base) {}

    AlarmListItemStyle GetItemStateStyle(int state) const override;
    QColor GetBackgroundColor() const override;

private:
    const AlarmListControlStyler& m_base;
};

} // namespace tessaro
