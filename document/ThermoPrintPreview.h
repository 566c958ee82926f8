#pragma once
// ThermoPrintPreview: the print preview of the image view's page. It is made for the view as a
// hidden child of the main window and exists only while the preview runs. Starting it puts the
// main frame into print preview (only the scale pane stays, the temperature-scale window lets go
// of the document's scale) and opens Qt's print preview dialog, which draws the page through the
// view's printing operations (always one page) and can print it. Closing the dialog ends the
// preview: the main frame leaves print preview and the object deletes itself.
// While it runs, every change of the picture's palette scale redraws the preview.
// User-interface thread only.
#include "platform/framework/PrintInfo.h"
#include "platform/norvaly/PalScaleEventSink.h"

#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QWidget>

#include <memory>

class QPainter;

namespace tessaro {

class ThermoDocPicturePalScaleEventRelay;
class ThermoView;

class ThermoPrintPreview : public QWidget, public PalScaleEventSink
{
    Q_OBJECT
public:
    ThermoPrintPreview(ThermoView& view, QWidget& mainWindow);
    ~ThermoPrintPreview() override;

    // Enters print preview and shows the preview dialog (without waiting for it); false when the
    // view has no document.
    bool Start();
    // Closes the dialog, which ends the preview.
    void Close();

    QPrintPreviewDialog* GetDialog() const { return m_dialog; }
    QPrintPreviewWidget* GetPreviewWidget() const { return m_previewWidget; }
    QPrinter& GetPrinter() { return m_printer; }
    // How many times the page was drawn (each redraw of the preview draws it once).
    int GetPageDrawCount() const { return m_pageDrawCount; }

    // The view's printing operations, forwarded.
    bool OnPreparePrinting(CPrintInfo& info);
    void OnDraw(QPainter& painter);
    void OnBeginPrinting(QPainter& painter, CPrintInfo& info);
    void OnPrint(QPainter& painter, CPrintInfo& info);
    void OnEndPrinting(QPainter& painter, CPrintInfo& info);

    // A change of the picture's scale redraws the preview.
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;

private:
    // Draws the page onto the printer of the dialog.
    void PaintPages(QPrinter* printer);
    // The framework's end of the preview.
    void EndPreview();
    void SetMainFramePreviewMode(bool preview);

    QPointer<ThermoView> m_view;
    QPointer<QWidget> m_mainWindow;
    QPrinter m_printer;
    QPointer<QPrintPreviewDialog> m_dialog;        // child of the main window
    QPointer<QPrintPreviewWidget> m_previewWidget; // inside the dialog
    std::unique_ptr<ThermoDocPicturePalScaleEventRelay> m_relay;
    int m_pageDrawCount = 0;
    bool m_ended = false;
};

} // namespace tessaro
