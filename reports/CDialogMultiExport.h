#pragma once
// CDialogMultiExport: the "MSO Picture Export" page of the tools panel. It lists what can be put
// into a picture document: the current image of the document (with its frame number), the image
// information table, the statistics tables of points, lines and areas (each while the image has an
// object of that family), every open diagram window and every open preview-picture window. The user
// ticks entries and presses Copy: each ticked entry is drawn in the picture format of the report
// settings (a PNG; with format 64 also its SVG drawing, the PNG as fallback) and the pictures go
// into a new document of the program's WordAutomation writer, which writes and opens it. The user's
// clipboard is never touched.
//
// The list is rebuilt lazily: the bus messages that change what is exportable (new current picture,
// object added or removed, exportable window created, destroyed or retitled) and showing the page
// start the 200 ms refresh timer, so a burst of changes costs one refresh; a content reset refreshes
// at once. A refresh keeps the entries that are still there with their tick (entries are keyed by
// kind and object, not by row), drops the ones that went and adds new ones ticked.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"

#include <QTimer>
#include <QWidget>

#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tessaro {

class ThermoDoc;
class WordAutomation;

// What an entry of the page stands for: a kind and the object of that kind (only compared and,
// after a refresh has found it again, used).
struct MultiExportItem
{
    enum Kind : int
    {
        kindInfrared = 0,         // the current thermal image document
        kindPreview = 1,          // a preview-picture window
        kindDiagram = 2,          // a diagram or trend window
        kindImageInfo = 3,        // the image information table
        kindStatisticsPoints = 4, // the statistics table of point objects
        kindStatisticsLines = 5,  // the statistics table of line objects
        kindStatisticsAreas = 6,  // the statistics table of area objects
    };
    int kind = kindInfrared;
    QObject* object = nullptr;

    bool operator==(const MultiExportItem&) const = default;
};

class CDialogMultiExport : public QWidget, public AppMessageSubscriber
{
    Q_OBJECT
public:
    static constexpr int RefreshDelayMs = 200;

    CDialogMultiExport();
    ~CDialogMultiExport() override;

    // Makes the page a child of the parent; false without a parent.
    bool Create(QWidget* parent);

    void OnAppMessage(const AppMessage& message) override;
    // The refresh timer's handler.
    void OnRefreshTimer();
    bool IsRefreshPending() const { return m_refreshTimer.isActive(); }
    // Collects the items and brings the list in line with them.
    void Refresh();
    // What can be exported now, in collection order (see the class comment).
    std::vector<MultiExportItem> CollectItems() const;
    // Keeps the entries still among the items (fresh text, same tick), drops the others and adds
    // the items left as new ticked entries.
    void SyncList(std::vector<MultiExportItem> items);

    // Copy: refreshes, then writes every ticked entry into a new document through the writer
    // (the program's one unless a test gives its own) and opens it. Without a ticked entry nothing
    // happens; when the writer cannot write, its reason is shown.
    void OnCopy();
    void SetWriter(WordAutomation* writer) { m_writer = writer; }
    // Draws the item in the report settings' picture format and appends it to the writer's
    // document; false when there is nothing to draw or the writer refuses it.
    bool CopyItem(const MultiExportItem& item, WordAutomation& writer) const;

    // The entries in list order.
    int GetEntryCount() const;
    MultiExportItem GetEntryItem(int row) const;
    QString GetEntryText(int row) const;
    bool IsEntryChecked(int row) const;
    void SetEntryChecked(int row, bool checked);
    // The row of the item's entry, or -1.
    int FindEntry(const MultiExportItem& item) const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString TextOf(const MultiExportItem& item) const;
    static MultiExportItem ItemOf(const QListWidgetItem& entry);
    // The program's document while it has a current frame (and is not being reset), else null.
    ThermoDoc* CurrentDocument() const;
    void StartRefreshTimer();

    QListWidget* m_list = nullptr; // "360", owned through the widget tree
    QPushButton* m_copy = nullptr; // "357"
    QTimer m_refreshTimer;
    WordAutomation* m_writer = nullptr;     // null: the program's writer
    const ThermoDoc* m_resetting = nullptr; // the document whose reset is being told
};

} // namespace tessaro
