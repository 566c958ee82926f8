#pragma once
// Command ids of the diagram windows' own commands (their context menus and toolbars).

namespace tessaro {

namespace DiagramCommand {
enum : unsigned
{
    SelectObjectFirst = 1006,
    SelectObjectLast = 1014,
    AddCursor = 1021,
    // The trend windows show or hide their frame cursor with the id of "Add Cursor".
    ShowTrendCursor = AddCursor,
    RemoveCursor = 1022,
    VerticalScan = 1023,
    HorizontalScan = 1024,
    AbsoluteTrendTime = 1025,
    RelativeTrendTime = 1026,
    // "Select Objects" of the point and mixed trends: the Trend Objects dialog.
    SelectTrendObjects = 1027,
    // The current frame's curves of the box-line trend and the profile trend envelope.
    FrameCurveMin = 1028,
    FrameCurveAverage = 1029,
    FrameCurveMax = 1030,
    FrameCurveProfile = 1031,
    TemperatureColors = 32845,
    AutoScale = 33298,
    ImageScale = 33299,
    SortByFrame = 33112,
    SortByTime = 33113,
    ShowDetails = 33304,
    Print = 33471,
    // The probe-trend windows' context menus.
    SelectTrendMeasurements = 33590,
    TrendPeriodFirst = 33591,
    TrendRecording = 33624,
    WholeTrendPeriod = 33627,
    CloseTrend = 33629,
    ExportTrend = 33635,
};
} // namespace DiagramCommand

} // namespace tessaro
