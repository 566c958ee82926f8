#pragma once
// Command ids of the diagram windows' own commands (their context menus and toolbars).

namespace tessaro {

namespace DiagramCommand {
enum : unsigned
{
    SelectObjectFirst = 1006,
    SelectObjectLast = 1014,
    AddCursor = 1021,
    RemoveCursor = 1022,
    VerticalScan = 1023,
    HorizontalScan = 1024,
    TemperatureColors = 32845,
    AutoScale = 33298,
    ImageScale = 33299,
    ShowDetails = 33304,
    Print = 33471,
};
} // namespace DiagramCommand

} // namespace tessaro
