#pragma once
// ImageMetadataWindow: the "Image Metadata" pane of the tools panel. It lists, read-only, the
// metadata entries (name and value) that the component images of the current thermogram carry,
// grouped per component image (MetadataCompositeProp), in a property grid that fills the window.
//
// It binds to a document on AppMsg::ContentLoaded, lets go on ContentReset and refreshes at most
// every kRefreshIntervalMs while pictures change, the last picture once the interval has passed. A refresh
// keeps the shown tree and only sets its values when the new picture's entries have the same names (the grid
// keeps its scroll position); otherwise the tree is built again. While hidden the window only remembers that
// a refresh is due and runs it when shown. User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "document/ThermoDoc.h"
#include "panes/PictureRefreshThrottle.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace tessaro {

class CEntryGrid;
class MetadataCompositeProp;

class ImageMetadataWindow : public QWidget, public AppMessageSubscriber
{
    Q_OBJECT
public:
    static constexpr int kRefreshIntervalMs = 100;
    static constexpr int kMinimumWidth96 = 180;
    static constexpr int kMaximumWidth = 20000;
    // The share (percent) of the width the name column takes.
    static constexpr int kNameColumnPercent = 50;

    explicit ImageMetadataWindow(QWidget* parent = nullptr);
    ~ImageMetadataWindow() override;

    // Makes the window a hidden child of `parent`.
    bool Create(QWidget* parent);
    // The clock the refresh interval is measured on (the monotonic clock unless a test gives its own).
    void SetTickSource(const TickSource& ticks) { m_pictureRefresh.SetTickSource(ticks); }
    // The refreshes on new pictures (a test runs the timer's handler through it).
    PictureRefreshThrottle& GetPictureRefresh() { return m_pictureRefresh; }
    // False without a document; otherwise whether a component image of the document's current
    // thermogram carries metadata.
    static bool HasMetadata(const ThermoDoc* document);

    ThermoDoc* GetDocument() const { return m_document; }
    bool IsRefreshPending() const { return m_refreshPending != 0; }
    // The grid that shows the properties, and the shown tree (null when none).
    CEntryGrid& GetInspector() const { return *m_inspector; }
    const MetadataCompositeProp* GetComposite() const { return m_composite.get(); }

    void OnAppMessage(const AppMessage& message) override;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AskRefresh();
    void Refresh();
    // Shows the tree in the grid (null empties it).
    void SetActiveProp(const MetadataCompositeProp* composite);
    // Writes the tree's values into the rows that show them.
    void UpdateShownValues();
    void ApplyMinimumWidth();

    QPointer<ThermoDoc> m_document;
    std::int32_t m_refreshPending = 1;
    // Refreshes on new pictures, at most one per interval; the last picture is always shown.
    PictureRefreshThrottle m_pictureRefresh{kRefreshIntervalMs, [this] { AskRefresh(); }};
    CEntryGrid* m_inspector = nullptr; // child window 1, owned through the widget tree
    std::unique_ptr<MetadataCompositeProp> m_composite;
    QSize m_viewSize;
};

} // namespace tessaro
