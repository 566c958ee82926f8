#pragma once
// ScreenshotHarness: the screenshot tests' hook in the running program (tests/screenshot). When
// CALVETRO_SCREENSHOT names a picture file, the program saves, once it is up, a picture of its main
// window and quits. CALVETRO_SCREENSHOT_WIDGET names one window inside the main window to take
// instead; CALVETRO_SCREENSHOT_COMMAND a command whose window is taken (a property sheet page by
// page); CALVETRO_SCREENSHOT_CELL a row of the image information pane whose action cell opens the
// window to take, and CALVETRO_SCREENSHOT_BUTTON a button of that window that opens another.

namespace tessaro {

class WinApp;

class ScreenshotHarness
{
public:
    // Schedules the picture the environment asks for; nothing when CALVETRO_SCREENSHOT is unset.
    static void ScheduleFromEnvironment(WinApp& app);
};

} // namespace tessaro
