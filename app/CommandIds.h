#pragma once
// Numeric command ids of the main frame's menu, accelerators and toolbars, and the ids of its
// toolbars and status indicators. Every menu and toolbar action carries one of these ids.

#include "platform/framework/CommandTarget.h"

namespace tessaro {

// File menu
inline constexpr CommandId ID_FILE_EXPLORE = 32905;
inline constexpr CommandId ID_FILE_OPEN = 57601;
inline constexpr CommandId ID_FILE_SEARCH = 33421;
inline constexpr CommandId ID_FILE_ACQUISITION_PROJECT = 33569;
inline constexpr CommandId ID_FILE_SAVE_CHANGES = 33549;
inline constexpr CommandId ID_FILE_SAVE_IMAGE_AS = 33548;
// The menu's "Print ..." item; in the image window it starts the print preview.
inline constexpr CommandId ID_FILE_PRINT_PREVIEW = 57609;
// The framework's immediate print of the image view (no menu item).
inline constexpr CommandId ID_FILE_PRINT = 57607;
inline constexpr CommandId ID_FILE_PRINT_SETUP = 57606;
// The shell's print request for a file it had opened (no menu item): a deferred report.
inline constexpr CommandId ID_FILE_PRINT_DIRECT = 57608;
inline constexpr CommandId ID_FILE_LANGUAGE = 32991;
inline constexpr CommandId ID_FILE_SETTINGS = 33231;
// Placeholder item that the recent-file list replaces with the most recently used files.
inline constexpr CommandId ID_FILE_MRU_FILE1 = 57616;
inline constexpr CommandId ID_APP_EXIT = 403;

// Camera menu
inline constexpr CommandId ID_CAMERA_CONNECT = 33246;
inline constexpr CommandId ID_CAMERA_DISCONNECT = 33576;
inline constexpr CommandId ID_CAMERA_CHANGE = 33636;
inline constexpr CommandId ID_CAMERA_CONTROLS = 33579;
inline constexpr CommandId ID_CAMERA_STATISTICS = 33637;
inline constexpr CommandId ID_CAMERA_START_STOP = 33580;
inline constexpr CommandId ID_CAMERA_HOLD_RESUME = 33581;
inline constexpr CommandId ID_CAMERA_RECORD_IMAGES = 33542;
inline constexpr CommandId ID_CAMERA_CALIBRATE = 33566;

// Edit menu
inline constexpr CommandId ID_EDIT_UNDO = 32788;
inline constexpr CommandId ID_EDIT_REDO = 33026;
inline constexpr CommandId ID_EDIT_CUT = 57635;
inline constexpr CommandId ID_EDIT_COPY = 57634;
inline constexpr CommandId ID_EDIT_PASTE = 57637;
inline constexpr CommandId ID_EDIT_COPY_WITH_DETAILS = 33314;
inline constexpr CommandId ID_EDIT_CLIP_RECT = 33517;
inline constexpr CommandId ID_EDIT_EXPORT = 32910;
// Copy Picture of the context menus of grids, lists and diagrams (no main-menu item).
inline constexpr CommandId ID_EDIT_COPY_PICTURE = 33313;
inline constexpr CommandId ID_EDIT_MSO_PICTURE_EXPORT = 33236;

// View menu
inline constexpr CommandId ID_VIEW_ZOOM_IN = 33276;
inline constexpr CommandId ID_VIEW_ZOOM_OUT = 33277;
inline constexpr CommandId ID_VIEW_FIT_TO_WINDOW = 33278;
inline constexpr CommandId ID_VIEW_STANDARD_ZOOM = 33279;
inline constexpr CommandId ID_VIEW_AUTO_SCROLL = 33647;
inline constexpr CommandId ID_VIEW_ROTATE_RIGHT = 33307;
inline constexpr CommandId ID_VIEW_ROTATE_LEFT = 33308;
inline constexpr CommandId ID_VIEW_FLIP_HORIZONTAL = 33310;
inline constexpr CommandId ID_VIEW_FLIP_VERTICAL = 33311;
inline constexpr CommandId ID_VIEW_ORIGINAL_ORIENTATION = 33309;
inline constexpr CommandId ID_VIEW_FUSION = 33463;
inline constexpr CommandId ID_VIEW_PALETTE = 33563;
inline constexpr CommandId ID_VIEW_ISOTHERMS = 320;
inline constexpr CommandId ID_VIEW_IMAGE_INFO = 110;
inline constexpr CommandId ID_VIEW_CAMERA_OPTICS = 33012;
inline constexpr CommandId ID_VIEW_3D = 33646;
inline constexpr CommandId ID_VIEW_PLAY_SOUND = 33095;
inline constexpr CommandId ID_VIEW_RECORD_SOUND = 33094;
inline constexpr CommandId ID_VIEW_AUTOMATION_PANEL = 33644;
inline constexpr CommandId ID_VIEW_MESSAGES_WINDOW = 33545;
inline constexpr CommandId ID_VIEW_LOG_FILES = 33571;

// Sequence menu
inline constexpr CommandId ID_SEQUENCE_NEXT = 32857;
inline constexpr CommandId ID_SEQUENCE_PREVIOUS = 32858;
inline constexpr CommandId ID_SEQUENCE_EDIT = 32859;
inline constexpr CommandId ID_SEQUENCE_AGGREGATE = 33263;
inline constexpr CommandId ID_SEQUENCE_EXPORT_NATIVE = 33262;
inline constexpr CommandId ID_SEQUENCE_EXPORT_PNG = 33238;
inline constexpr CommandId ID_SEQUENCE_EXPORT_JPEG = 33239;
inline constexpr CommandId ID_SEQUENCE_EXPORT_AVI = 33240;
inline constexpr CommandId ID_SEQUENCE_EXPORT_ASCII = 33248;
inline constexpr CommandId ID_SEQUENCE_EXPORT_CSV = 33249;
inline constexpr CommandId ID_SEQUENCE_EXPORT_BINARY = 33568;
inline constexpr CommandId ID_SEQUENCE_EXPORT_MATLAB = 33483;
inline constexpr CommandId ID_SEQUENCE_STATISTICS = 33432;

// Temperature menu
inline constexpr CommandId ID_TEMPERATURE_COMPENSATE = 33006;
inline constexpr CommandId ID_TEMPERATURE_OFFSET = 33007;
inline constexpr CommandId ID_AVERAGING_1X1 = 33008;
inline constexpr CommandId ID_AVERAGING_3X3 = 33009;
inline constexpr CommandId ID_AVERAGING_5X5 = 33010;
inline constexpr CommandId ID_TEMPERATURE_FILTERS = 33005;
inline constexpr CommandId ID_IMAGE_SUBTRACTION = 33004;
inline constexpr CommandId ID_CHANGE_CALIBRATION = 33567;
inline constexpr CommandId ID_REFERENCE_TEMPERATURE = 33280;
inline constexpr CommandId ID_DEW_POINT = 33488;
inline constexpr CommandId ID_RANGE_OF_INTEREST = 33269;
inline constexpr CommandId ID_ALARM_RANGE = 33011;
inline constexpr CommandId ID_PREPARE_ADAPTIVE_EMISSIVITY = 33454;
inline constexpr CommandId ID_APPLY_ADAPTIVE_EMISSIVITY = 33456;
inline constexpr CommandId ID_SAVE_EMISSIVITY_MAP = 119;
inline constexpr CommandId ID_LOAD_EMISSIVITY_MAP = 118;

// Analysis menu, its "Analysis Graphs" sub-menu first
inline constexpr CommandId ID_GRAPH_PROFILE = 33526;
inline constexpr CommandId ID_GRAPH_HISTOGRAM = 33067;
inline constexpr CommandId ID_GRAPH_ENVELOPE_PROFILE = 33305;
inline constexpr CommandId ID_GRAPH_POINT_TREND = 33434;
inline constexpr CommandId ID_GRAPH_AREA_TREND = 33431;
inline constexpr CommandId ID_GRAPH_MIXED_TREND = 33523;
inline constexpr CommandId ID_GRAPH_PROFILE_TREND_ENVELOPE = 33525;
inline constexpr CommandId ID_GRAPH_BOX_LINE_TREND = 33433;
inline constexpr CommandId ID_REALTIME_TREND = 33589;
inline constexpr CommandId ID_TOOL_SELECTION = 42;
inline constexpr CommandId ID_TOOL_CONNECTION = 33515;
inline constexpr CommandId ID_TOOL_SPOT = 33518;
inline constexpr CommandId ID_TOOL_HOTTEST_SPOT = 33531;
inline constexpr CommandId ID_HOT_COLD_SPOTS = 33519;
inline constexpr CommandId ID_TOOL_FREE_LINE = 30;
inline constexpr CommandId ID_TOOL_HORIZONTAL_LINE = 31;
inline constexpr CommandId ID_TOOL_VERTICAL_LINE = 32;
inline constexpr CommandId ID_TOOL_POLYLINE = 33;
inline constexpr CommandId ID_TOOL_CROSS_LINE = 34;
inline constexpr CommandId ID_ON_IMAGE_PROFILES = 33532;
inline constexpr CommandId ID_TOOL_RECTANGLE = 38;
inline constexpr CommandId ID_TOOL_ELLIPSE = 39;
inline constexpr CommandId ID_TOOL_CIRCLE = 40;
inline constexpr CommandId ID_TOOL_POLYGON = 41;
inline constexpr CommandId ID_TOOL_RULER = 43;
inline constexpr CommandId ID_TOOL_HORIZONTAL_RULER = 44;
inline constexpr CommandId ID_TOOL_VERTICAL_RULER = 45;
inline constexpr CommandId ID_TOOL_MEASURE_LINE = 46;
inline constexpr CommandId ID_TOOL_MEASURE_ANGLE = 47;
inline constexpr CommandId ID_TOOL_NOTE = 228;
inline constexpr CommandId ID_TOOL_ARROW = 222;
inline constexpr CommandId ID_TOOL_DRAW_RECTANGLE = 225;
inline constexpr CommandId ID_TOOL_DRAW_ELLIPSE = 226;
inline constexpr CommandId ID_HIDE_SHOW_OBJECTS = 33102;
inline constexpr CommandId ID_DELETE_SELECTION = 371;
// A delete command no menu offers; the mouse tools answer it as disabled.
inline constexpr CommandId ID_DELETE_RESERVED_372 = 372;
inline constexpr CommandId ID_DELETE_ALL_OBJECTS = 373;
inline constexpr CommandId ID_DELETE_SPOTS = 374;
inline constexpr CommandId ID_DELETE_LINES = 375;
inline constexpr CommandId ID_DELETE_AREAS = 376;
inline constexpr CommandId ID_DELETE_RULERS = 377;
inline constexpr CommandId ID_DELETE_MEASURES = 378;
inline constexpr CommandId ID_DELETE_DRAW_OBJECTS = 379;
inline constexpr CommandId ID_OPEN_COLLECTION = 111;
inline constexpr CommandId ID_SAVE_COLLECTION = 114;

// Image window: the analysis tools without a main-menu item, the six tool-group buttons of its
// toolbar, its zoom combo and maximum label, and the status bar panes.
inline constexpr CommandId ID_TOOL_ZOOM = 33516;
// A tool command the image window answers as present and disabled.
inline constexpr CommandId ID_TOOL_RESERVED_33468 = 33468;
inline constexpr CommandId ID_TOOL_GROUP_SELECT = 33509;
inline constexpr CommandId ID_TOOL_GROUP_SPOT = 33510;
inline constexpr CommandId ID_TOOL_GROUP_LINE = 33511;
inline constexpr CommandId ID_TOOL_GROUP_AREA = 33512;
inline constexpr CommandId ID_TOOL_GROUP_MEASURE = 33513;
inline constexpr CommandId ID_TOOL_GROUP_DRAW = 33514;
inline constexpr CommandId ID_ZOOM_COMBO = 33508;
inline constexpr CommandId ID_MAXIMUM_LABEL = 33096;
inline constexpr CommandId ID_INDICATOR_SWATCH = 33447;
inline constexpr CommandId ID_INDICATOR_PIXEL = 33445;
inline constexpr CommandId ID_INDICATOR_CORRECTION = 33446;
inline constexpr CommandId ID_INDICATOR_DATE = 33422;
inline constexpr CommandId ID_INDICATOR_TIME = 33423;

// Image view: the context commands an analysis object may offer (1015 to 1020) and the
// pixel-value modes of the Temperature menu.
inline constexpr CommandId ID_OBJECT_COMMAND_FIRST = 1015;
inline constexpr CommandId ID_OBJECT_COMMAND_LAST = 1020;
// Entries of the object context menu that this program does not carry out: present, disabled.
inline constexpr CommandId ID_OBJECT_HIDE = 33106;
inline constexpr CommandId ID_OBJECT_CREATE_LABEL = 33306;
inline constexpr CommandId ID_OBJECT_DISCONNECT = 33448;
inline constexpr CommandId ID_OBJECT_GROUP = 33273;
inline constexpr CommandId ID_OBJECT_UNGROUP = 33274;
inline constexpr CommandId ID_OBJECT_UNGROUP_ALL = 33275;
inline constexpr CommandId ID_PIXEL_VALUE_TEMPERATURE = 1032;
inline constexpr CommandId ID_PIXEL_VALUE_OBJECT_SIGNAL = 1033;
inline constexpr CommandId ID_PIXEL_VALUE_DIGITAL_COUNTS = 1034;

// Automation menu
inline constexpr CommandId ID_AUTOSTART = 33554;
inline constexpr CommandId ID_DAQ_CONFIGURATION = 33577;
inline constexpr CommandId ID_DAQ_TEST_PANEL = 33578;
inline constexpr CommandId ID_PAN_TILT_CONFIGURATION = 33640;
inline constexpr CommandId ID_IMAGE_COMPOSITION = 33582;
inline constexpr CommandId ID_PROJECT_LOADING = 33638;
inline constexpr CommandId ID_AUTOMATION_MODE = 33570;

// Tools menu
inline constexpr CommandId ID_PICTURE_SUBTRACTION = 180;
inline constexpr CommandId ID_COMPOSE_PICTURE = 33111;
inline constexpr CommandId ID_NOTATIONS_SET = 33641;
// The Notations pane's context menu: the notation set of the current image.
inline constexpr CommandId ID_NOTATIONS_PANE_SET = 33642;
inline constexpr CommandId ID_MULTI_PAGE_REPORT = 32992;
inline constexpr CommandId ID_MAKE_SUPER_FRAME = 33534;

// Window menu
inline constexpr CommandId ID_WINDOW_NEW = 32929;
inline constexpr CommandId ID_WINDOW_SHOW_ALL = 340;
// A window command without a menu item, answered as disabled.
inline constexpr CommandId ID_WINDOW_RESERVED_343 = 343;
inline constexpr CommandId ID_WINDOW_CLOSE_ALL = 344;
inline constexpr CommandId ID_WINDOW_LOCK = 33556;
inline constexpr CommandId ID_WINDOW_CHANGE_PASSWORD = 33558;

// Preview picture window (its toolbar and context menu)
inline constexpr CommandId ID_PREVIEW_OPEN = 33022;
inline constexpr CommandId ID_PREVIEW_NEXT = 33315;
inline constexpr CommandId ID_PREVIEW_PREVIOUS = 33316;
inline constexpr CommandId ID_PREVIEW_DELETE = 32792;
inline constexpr CommandId ID_PREVIEW_ACTIVATE = 33032;

// Help menu
inline constexpr CommandId ID_HELP = 57670;
inline constexpr CommandId ID_HELP_PROBLEM_REPORT = 33648;
inline constexpr CommandId ID_HELP_CHECK_FOR_UPDATES = 33649;
inline constexpr CommandId ID_APP_ABOUT = 57664;

// Commands reached by accelerator only (no menu item)
inline constexpr CommandId ID_NEXT_PANE = 57680;
inline constexpr CommandId ID_PREV_PANE = 57681;
inline constexpr CommandId ID_EDIT_SELECT_ALL = 32264;
// Ctrl+Shift+F5: kept in the accelerator table, answered as disabled.
inline constexpr CommandId ID_RESERVED_33645 = 33645;

// Toolbar-only controls
inline constexpr CommandId ID_TOOLBAR_TITLE_LABEL = 32265;
inline constexpr CommandId ID_ANALYSIS_GRAPHS = 33520;
inline constexpr CommandId ID_FRAME_NAME_EDIT = 33521;
inline constexpr CommandId ID_REPORT_APPLY = 1035;
inline constexpr CommandId ID_REPORT_CLOSE = 1036;

// Toolbar ids
inline constexpr int IDR_TOOLBAR_MAIN = 6;
inline constexpr int IDR_TOOLBAR_OFFLINE = 7;
inline constexpr int IDR_TOOLBAR_REALTIME = 8;
inline constexpr int IDR_TOOLBAR_REPORT = 9;

// Status bar and its indicator panes; the string-table texts of the indicator ids size the panes.
inline constexpr int AFX_IDW_STATUS_BAR = 59393;
inline constexpr int ID_INDICATOR_WORKFLOW = 33442;
inline constexpr int ID_INDICATOR_MODE = 33443;

// Commands of the image-subtraction and image-composition windows (their own menus and bars)
inline constexpr CommandId ID_MODE_SAVE = 33232;
inline constexpr CommandId ID_MODE_SAVE_AS = 33233;
inline constexpr CommandId ID_MODE_CLOSE = 33223;
inline constexpr CommandId ID_SUBTRACT_OPEN_FIRST = 33075;
inline constexpr CommandId ID_SUBTRACT_OPEN_SECOND = 33076;
inline constexpr CommandId ID_SUBTRACT_CLEAR = 33066;
inline constexpr CommandId ID_SUBTRACT_IMAGE = 33077;
inline constexpr CommandId ID_SUBTRACT_AREA = 33527;
inline constexpr CommandId ID_SUBTRACT_SOURCE_SCALE = 33546;
inline constexpr CommandId ID_SUBTRACT_RESULT_SCALE = 33087;
inline constexpr CommandId ID_SUBTRACT_ALIGN_HORIZONTAL = 33081;
inline constexpr CommandId ID_SUBTRACT_ALIGN_VERTICAL = 33082;
inline constexpr CommandId ID_SUBTRACT_ALIGN_BOTH = 33083;
inline constexpr CommandId ID_SUBTRACT_SAVE_RESULT = 57603;
inline constexpr CommandId ID_COMPOSE_OPEN = 33234;
inline constexpr CommandId ID_COMPOSE_DELETE_ACTIVE = 33108;

} // namespace tessaro
