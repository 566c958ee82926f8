#pragma once
// CDialogGPS: the "GPS Data" pane of the tools panel. It shows the GPS position stored in the
// current image of a document (latitude, longitude and height), finds the frame of the
// document's sequence that lies nearest to coordinates the user types in (Find Frame), and shows
// the image's position on a web map (Map).
//
// It follows the current picture over the bus: a burst of new pictures costs one refresh, 100 ms
// after the first of them (the refresh timer); a content reset refreshes at once for no
// document. Find Frame is enabled for a sequence of two or more frames, Map for an image with a
// GPS position. The tools panel enables the pane while IsGPSPageRelevant holds.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "platform/dravune/CGPSCoordinates.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tessaro {

class ImageSequence;
class ThermoDoc;

// Whether the GPS page has something for the document: its current image carries a GPS position,
// or it presents a sequence of two or more frames. False without a document.
bool IsGPSPageRelevant(const ThermoDoc* document);

class CDialogGPS : public QWidget, public AppMessageSubscriber
{
    Q_OBJECT
public:
    static constexpr int RefreshDelayMs = 100;

    // The frame of a sequence nearest to a position.
    struct NearestFrame
    {
        int index = -1;           // -1: no frame carries a GPS position
        double distance = 0.0;    // metres
        bool someWithout = false; // some frames carry no (usable) GPS position
    };
    // Visits the frames in order; among frames at equal distance the first is taken. A frame
    // that cannot be read counts as one without a GPS position.
    static NearestFrame FindNearestFrame(const ImageSequence& sequence, const CGPSCoordinates& target);

    explicit CDialogGPS(QWidget* parent = nullptr);
    ~CDialogGPS() override;

    void OnAppMessage(const AppMessage& message) override;
    // The refresh timer's handler: shows the remembered document.
    void OnRefreshTimer();
    bool IsRefreshPending() const { return m_refreshTimer.isActive(); }
    // Shows the position of the document's current image (null: none) and sets the buttons.
    void Refresh(ThermoDoc* document);

    // Find Frame: asks for coordinates (prefilled with the last ones entered), selects the
    // nearest frame and tells its distance.
    void OnFindFrame();
    // Map: opens the web map at the current image's position.
    void OnMap();

    ThermoDoc* GetDocument() const;
    bool HasSearchCoordinates() const { return m_hasSearch; }
    CGPSCoordinates GetSearchCoordinates() const { return m_search; }
    QSize sizeHint() const override;

private:
    QLabel* m_latitude = nullptr;       // "608", owned through the widget tree
    QLabel* m_longitude = nullptr;      // "609"
    QLabel* m_height = nullptr;         // "610"
    QPushButton* m_findFrame = nullptr; // "620"
    QPushButton* m_map = nullptr;       // "686"
    QTimer m_refreshTimer;
    QPointer<ThermoDoc> m_document; // set by the bus, shown by the refresh
    CGPSCoordinates m_search;
    bool m_hasSearch = false;
};

} // namespace tessaro
