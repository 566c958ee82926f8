/*
 * Runs a one-page print preview by passing the view's printing operations to Qt's preview dialog.
 * Start prepares the printer, hooks into the palette scale events and opens the dialog; its paint
 * requests then go through PaintPages back to the view. EndPreview undoes this, reached from the
 * dialog's finished signal and from the destructor. View, main window and dialog are held in
 * QPointers, which turn null if one of them is destroyed first.
 */
#include "document/ThermoPrintPreview.h"

#include "app/CMainFrame.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocPicturePalScaleEventRelay.h"
#include "document/ThermoView.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

namespace tessaro {

ThermoPrintPreview::ThermoPrintPreview(ThermoView& view, QWidget& mainWindow)
    : QWidget(&mainWindow), m_view(&view), m_mainWindow(&mainWindow), m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("ThermoPrintPreview"));
    setWindowFlags(Qt::Widget);
    hide();
}

ThermoPrintPreview::~ThermoPrintPreview()
{
    if (m_relay)
        m_relay->RemoveSink(*this);
    EndPreview();
    // The dialog is a child of the main window, not of this object, so it could outlive the
    // printer it uses. The pointer is null when the dialog is already gone, and deleting null does
    // nothing.
    delete m_dialog.data();
}

bool ThermoPrintPreview::Start()
{
    ThermoDoc* document = m_view ? m_view->GetThermoDoc() : nullptr;
    if (!document || m_dialog)
        return false;
    CPrintInfo info;
    info.printer = &m_printer;
    // With preview set, the view fills in the page range and returns before it would show a print
    // dialog.
    info.preview = true;
    if (!OnPreparePrinting(info))
        return false;
    m_printer.setDocName(document->GetImageFileName().toQString());

    m_relay = std::make_unique<ThermoDocPicturePalScaleEventRelay>(*document);
    m_relay->AddSink(*this);
    SetMainFramePreviewMode(true);

    auto* dialog = new QPrintPreviewDialog(&m_printer, m_mainWindow);
    dialog->setObjectName(QStringLiteral("PrintPreviewDialog"));
    dialog->setWindowTitle(TranslateText("CV0700", "Print Preview").toQString());
    m_dialog = dialog;
    m_previewWidget = dialog->findChild<QPrintPreviewWidget*>();
    connect(dialog, &QPrintPreviewDialog::paintRequested, this, &ThermoPrintPreview::PaintPages);
    connect(dialog, &QDialog::finished, this, [this] {
        // The dialog is still emitting its signal here and the destructor deletes it, so the
        // deletion waits for the event loop.
        EndPreview();
        deleteLater();
    });
    dialog->resize(m_mainWindow ? m_mainWindow->size() : QSize(800, 600));
    dialog->open();
    return true;
}

void ThermoPrintPreview::Close()
{
    if (m_dialog)
        m_dialog->reject();
}

bool ThermoPrintPreview::OnPreparePrinting(CPrintInfo& info)
{
    return m_view && m_view->OnPreparePrinting(info);
}

void ThermoPrintPreview::OnDraw(QPainter& painter)
{
    if (m_view)
        m_view->OnDraw(painter);
}

void ThermoPrintPreview::OnBeginPrinting(QPainter& painter, CPrintInfo& info)
{
    if (m_view)
        m_view->OnBeginPrinting(painter, info);
}

void ThermoPrintPreview::OnPrint(QPainter& painter, CPrintInfo& info)
{
    if (m_view)
        m_view->OnPrint(painter, info);
}

void ThermoPrintPreview::OnEndPrinting(QPainter& painter, CPrintInfo& info)
{
    if (m_view)
        m_view->OnEndPrinting(painter, info);
}

void ThermoPrintPreview::OnPalScaleChanged(PalScale&, unsigned, const void*)
{
    if (m_previewWidget)
        m_previewWidget->updatePreview();
}

void ThermoPrintPreview::PaintPages(QPrinter* printer)
{
    if (!printer)
        return;
    QPainter painter;
    if (!painter.begin(printer))
        return;
    CPrintInfo info;
    info.printer = printer;
    info.preview = true;
    if (m_view)
        m_view->SetPrintPageRange(info);
    OnBeginPrinting(painter, info);
    // The printable area in device pixels: 8 by 10 inches at 600 dots per inch gives 4800 by 6000.
    info.drawRect = QRect(QPoint(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    OnPrint(painter, info);
    ++m_pageDrawCount;
    OnEndPrinting(painter, info);
    painter.end();
}

void ThermoPrintPreview::EndPreview()
{
    // Without a relay, Start never switched the main frame to preview mode and there is nothing to
    // undo. m_ended makes a second call, such as the destructor's after the finished signal, do
    // nothing.
    if (m_ended || !m_relay)
        return;
    m_ended = true;
    m_relay->RemoveSink(*this);
    SetMainFramePreviewMode(false);
}

void ThermoPrintPreview::SetMainFramePreviewMode(bool preview)
{
    if (auto* frame = dynamic_cast<CMainFrame*>(m_mainWindow.data()))
        frame->SetPreviewMode(preview);
}

} // namespace tessaro
