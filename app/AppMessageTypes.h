#pragma once
// The numbers of the application bus messages and the constants that go with them.
// Every sender and receiver names a message through these constants, never through a literal.
// Unless a comment says otherwise, param is 0 and data is null. The type of the data of each
// message that carries data is declared with TESSARO_APP_MESSAGE_DATA beside that type (see
// AppMessage.h): the cursor times here, the analysis objects in analysis/AnaObject.h.
#include "app/AppMessage.h"

namespace tessaro {

namespace AppMsg {
enum : int
{
    // Frames were inserted into the sequence (sender: the sequence; its changed-index list holds them).
    FramesInserted = 1,
    // Frames are about to be removed from the sequence (changed-index list holds their positions).
    FramesRemoving = 2,
    // Frames were removed from the sequence.
    FramesRemoved = 3,
    // The sequence's sort order changed and its frames were re-sorted.
    SequenceSorted = 4,
    // The sequence's workflow was chosen or switched.
    WorkflowChanged = 5,
    // The document's current frame index changed; param: the new index, -1 when not a frame of the sequence.
    CurrentFrameIndexChanged = 6,
    // A trend window's time cursor is being moved by the user; data: the cursor's date and time.
    TrendCursorMoving = 7,
    // A trend window's cursor time was chosen (right after TrendCursorMoving); data: the cursor's date and
    // time.
    TrendCursorChosen = 8,
    // The sequence is about to be cleared (only when it holds frames).
    SequenceClearing = 9,
    // The sequence was cleared (only after SequenceClearing).
    SequenceCleared = 10,
    // The collection file is being written: receivers save their own state into its user data.
    CollectionSaving = 11,
    // Reading of a collection file begins.
    CollectionReadBegin = 12,
    // Reading of a collection file ended; param: 1 when the reading failed, else 0.
    CollectionReadEnd = 13,
    // The document's collection is being applied (after reading) or reset.
    CollectionApplyBegin = 14,
    // Applying or resetting the collection ended.
    CollectionApplyEnd = 15,
    // New current picture, full refresh: receivers rebuild; param: 1 while the sequence is playing.
    NewCurrentPicture = 16,
    // The current picture changed (every change; before NewCurrentPicture and CurrentFrameIndexChanged).
    CurrentPictureChanged = 17,
    // The current frame is about to be left.
    FrameLeaving = 18,
    // The current frame was left (right after FrameLeaving).
    FrameLeft = 19,
    NotSent20 = 20,
    // Idle tick; param: the idle count; sender: the application object.
    IdleTick = 21,
    // The main window's DPI changed; sender: the application object.
    DpiChanged = 22,
    // The application mode changed; param: the new mode (0 to 3); sender: the mode object.
    ApplicationModeChanged = 23,
    // New content is being loaded into the document.
    ContentLoading = 24,
    // New content was loaded: receivers bind to the sender's document.
    ContentLoaded = 25,
    // The document's content is reset (closing): receivers unbind and clear.
    ContentReset = 26,
    // An analysis object was added; param: 1 when more of the same batch follow; data: the object.
    ObjectAdded = 27,
    // An analysis object or the image changed; param: an ObjectChangeAspect; data: the object or null.
    ObjectChanged = 28,
    // An object is being dragged; param: 1 while a handle is dragged, 0 when moved whole; data: the object.
    ObjectDragging = 29,
    // The current analysis object changed; data: the new current object or null.
    CurrentObjectChanged = 30,
    // An analysis object is about to be removed; param: 1 when more follow; data: the object.
    ObjectRemoving = 31,
    // An analysis object was removed; param: as for ObjectRemoving; data: the object.
    ObjectRemoved = 32,
    // Objects were renumbered; data: the collection's current object or null.
    ObjectsRenumbered = 33,
    // A line object's markers changed; param: a LineMarkerChange; data: the line object.
    LineMarkersChanged = 34,
    // A diagram or trend window's display was switched; data: the window's diagram data.
    DiagramDisplaySwitched = 35,
    // The document's coordinate system changed.
    CoordinateSystemChanged = 36,
    // Two objects were linked (sent twice); param: 0 first object, 1 the object it is linked to; data:
    // object.
    ObjectsLinked = 37,
    // Two objects were unlinked (sent twice); param: 0 first object, 1 the object it was linked to;
    // data: object.
    ObjectsUnlinked = 38,
    // Object values were recomputed; param: 1 when the whole picture was recomputed.
    ObjectValuesRecomputed = 39,
    // Document-watch notice; the one message sent as not immediate.
    DocumentWatchNotice = 40,
    // Convert the automatic hot and cold spots into ordinary spots; data: the spot.
    ConvertAutoSpots = 41,
    // The automatic spots were converted into ordinary spots.
    AutoSpotsConverted = 42,
    // An exportable window was created (0), destroyed (1) or retitled (2); sender: the window.
    ExportableWindowChanged = 43,
    // Window finder query: matching windows append themselves to the sender; param: the filter.
    WindowFinderQuery = 44,
    NotSent45 = 45,
    // The zoom of the document's view changed.
    ZoomChanged = 46,
    // The visual-layer (fusion) settings changed.
    VisualLayerChanged = 47,
    // A preview picture window's picture was set (1) or the window is closing (2).
    PreviewPictureChanged = 48,
    // An object's actuator status changed; data: the object.
    ActuatorStatusChanged = 49,
    NotSent50 = 50,
    NotSent51 = 51,
    // The reference temperature was set.
    ReferenceTemperatureSet = 52,
    // The super-frame sub-frame mask changed.
    SubFrameMaskChanged = 53,
    // The visible part of the image view changed.
    VisibleAreaChanged = 54,
    // A live source was attached to the document.
    LiveSourceAttached = 55,
    // The document's live source is being detached.
    LiveSourceDetaching = 56,

    First = FramesInserted,
    Last = LiveSourceDetaching,
};
} // namespace AppMsg

class CDateTime;
TESSARO_APP_MESSAGE_DATA(AppMsg::TrendCursorMoving, CDateTime);
TESSARO_APP_MESSAGE_DATA(AppMsg::TrendCursorChosen, CDateTime);

// The subscriber lists of the router, in delivery order.
namespace AppMessageList {
enum : int
{
    First = 0,  // reached first: the automatic hot- and cold-spot search only
    Normal = 1, // every other subscriber
    Last = 2,   // reached last: the measurement cache and the document watch
    Count = 3,
};
} // namespace AppMessageList

// The aspect of a change, carried as param of AppMsg::ObjectChanged.
namespace ObjectChangeAspect {
enum : int
{
    General = 0,             // moved as a whole, label or properties changed
    Shape = 1,               // a handle dragged, or the object created or edited by a tool
    FiltersOrCorrection = 2, // filter list or correction parameters changed
    Dependency = 3,          // recomputed because an object it depends on changed
    Geometry = 4,            // measurement geometry recomputed
    UndoRestored = 5,        // state restored by undo
    ProfileDisplay = 6,      // a profile's display setting changed
};
} // namespace ObjectChangeAspect

// The kind of marker change, carried as param of AppMsg::LineMarkersChanged.
namespace LineMarkerChange {
enum : int
{
    Added = 0,
    Removed = 1,
    AllRemoved = 2,
    Moved = 3,
};
} // namespace LineMarkerChange

// What happened to an exportable window, carried as param of AppMsg::ExportableWindowChanged.
namespace ExportableWindowChange {
enum : int
{
    Created = 0,
    Destroyed = 1,
    Retitled = 2,
};
} // namespace ExportableWindowChange

} // namespace tessaro
