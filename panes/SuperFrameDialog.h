#pragma once
// SuperFrameDialog: the "Super Frames" pane of the tools panel. A super-frame image is one
// thermogram made of several sub-frames, each taken at its own time; the document's super-frame
// mask selects the sub-frames the thermogram combines. The pane lists one checkable item per
// sub-frame of the current image ("Frame A - 250 µs", ...) and writes the checks back into the
// document's mask. The tools panel shows the pane only while HasSubFrames holds.
//
// It follows the current picture (new current picture) and empties on content reset. A new
// picture with the same sub-frame count, mask and times leaves the list as it is.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace tessaro {

class ThermoDoc;

class SuperFrameDialog : public QWidget, public AppMessageSubscriber
{
    Q_OBJECT
public:
    static constexpr int kMinimumTrackWidth = 120;
    static constexpr int kMaximumTrackWidth = 20000;
    static constexpr int kMinimumHeight = 60;

    explicit SuperFrameDialog(QWidget* parent = nullptr);
    ~SuperFrameDialog() override;

    // True when the document exists and its current thermogram has more than one sub-frame.
    static bool HasSubFrames(const ThermoDoc* document);

    void OnAppMessage(const AppMessage& message) override;
    // Shows the sub-frames of the document's current thermogram (null: none).
    void ShowDocument(ThermoDoc* document);
    // Reads the mask from the checks and hands it to the document.
    void ApplyChecks();

    ThermoDoc* GetDocument() const;
    QListWidget* GetList() const { return m_list; }
    int GetShownCount() const { return m_shownCount; }
    std::uint32_t GetShownMask() const { return m_shownMask; }
    QSize sizeHint() const override;

private:
    QListWidget* m_list = nullptr; // owned through the widget tree
    QPointer<ThermoDoc> m_document;
    int m_shownCount = 0;
    std::uint32_t m_shownMask = 0;
    std::vector<double> m_shownTimes;
    bool m_filling = false; // the pane itself sets the checks
};

} // namespace tessaro
