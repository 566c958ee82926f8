/*
 * Runs an MDI child window around one diagram: a canvas widget paints and passes on the mouse,
 * while the window handles layout, commands, export, printing and storage. Bus messages and
 * palette changes are offered to the diagram's sources, whose codes are collected as bits and
 * carried out by ApplyChangeCodes. SetParts has to come before CreateAndShow, which fails without
 * diagram, styler or document. Once m_destroying is set, messages are ignored. A stored window is
 * read key by key into m_stored and is created later through RestoreBinding, when its object can
 * be looked up.
 */
#include "diagrams/CPeDiagramWindow.h"

#include "analysis/AnaLineObj.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/CommandIds.h"
#include "app/MainFrameAutomation.h"
#include "app/SharedHelpers.h"
#include "app/WindowExportHook.h"
#include "app/WindowPlaceMemory.h"
#include "diagrams/CPeChartData.h"
#include "diagrams/CPeDiagram.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/DiagramDataExport.h"
#include "diagrams/DiagramExporter.h"
#include "diagrams/DiagramPrinting.h"
#include "diagrams/DiagramWindowSize.h"
#include "diagrams/PeDiagramLineCursor.h"
#include "document/CCollection.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"
#include "platform/dravune/CDiagram.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/norvaly/PalScale.h"
#include "platform/ostrel/CDialogClipFormat.h"
#include "platform/ostrel/ExportFormat.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace tessaro {

namespace {

// Tested beside the SWP_ flags; it asks CreateAndShow and CreateAndPlaceStored to make the window
// visible.
constexpr unsigned kShowWindow = 0x0040;

// The non-client extra of a sub-window: title bar and frame.
QSize GetFrameExtra(const QWidget& window)
{
    const QStyle* style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    // The frame counts on both sides, but the title bar stands in for its upper edge: a border of
    // 4 and a title of 30 give 8 by 34.
    return {2 * border, title + border};
}

} // namespace

// Returns the first view of the document that is a ThermoView, or null when there is none.
ThermoView* FindDocumentView(const ThermoDoc* document)
{
    if (!document)
        return nullptr;
    for (View* view : document->GetViews())
        if (auto* thermoView = dynamic_cast<ThermoView*>(view))
            return thermoView;
    return nullptr;
}

// Prefers the MDI area in which the document's own view sits and finds it by climbing the view's
// parents. Only when that fails does it take the area of the main frame; null means that there is
// neither.
QMdiArea* FindWorkspace(const ThermoDoc* document)
{
    if (ThermoView* view = FindDocumentView(document)) {
        for (QWidget* widget = view; widget; widget = widget->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(widget))
                if (sub->mdiArea())
                    return sub->mdiArea();
    }
    CalvetroApp* app = CalvetroApp::Get();
    if (auto* frame = app ? dynamic_cast<MdiFrame*>(app->GetMainWnd()) : nullptr)
        return frame->GetMdiArea();
    return nullptr;
}

// The client widget of a diagram window: paints the chart and passes the mouse to the window.
class DiagramCanvas : public QWidget
{
public:
    explicit DiagramCanvas(CPeDiagramWindow& window) : QWidget(&window), m_window(window)
    {
        // Without tracking, Qt sends moves only while a button is down, and the pointer shape
        // could not follow the cursors in the chart.
        setMouseTracking(true);
        // Qt no longer clears the background before painting, so PaintCanvas has to cover the
        // whole clip itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setContextMenuPolicy(Qt::DefaultContextMenu);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        m_window.PaintCanvas(painter, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_window.OnCanvasMousePress(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint point = event->position().toPoint();
        // During a drag the move goes to the window alone and the pointer keeps its shape, even if
        // it leaves the dragged cursor.
        if (m_window.IsDragging()) {
            m_window.OnCanvasMouseMove(point);
            return;
        }
        // The shape of the cursor under the mouse (the engine's answer over a movable cursor).
        QCursor shape(Qt::ArrowCursor);
        if (m_window.GetStyler()) {
            // Whatever shape was written by this call, the arrow is put back unless a movable
            // cursor lies under the mouse.
            IDiagramCursor* cursor = m_window.GetStyler()->GetCursorAtPoint(point, &shape);
            if (!cursor || !cursor->IsMovable())
                shape = QCursor(Qt::ArrowCursor);
        }
        setCursor(shape);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_window.OnCanvasMouseRelease();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_window.OnCanvasDoubleClick(event->position().toPoint());
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // The menu key brings no useful mouse position, so the middle of the canvas is taken;
        // commands that depend on the context point then act there.
        const QPoint point = event->reason() == QContextMenuEvent::Keyboard ? rect().center() : event->pos();
        m_window.OnCanvasContextMenu(point);
    }
    // Only asks for a repaint of the whole canvas; the new layout is worked out in PaintCanvas.
    void resizeEvent(QResizeEvent*) override { m_window.InvalidateDiagramRect(rect()); }

private:
    CPeDiagramWindow& m_window;
};

CPeDiagramWindow::CPeDiagramWindow(ThermoDoc& document)
    : MdiChildFrame(nullptr), AppMessageSubscriber(AppMessageList::Normal), m_document(&document),
      m_colorer(DpiSource()), m_place(this, WindowType)
{
    // Closing the window also deletes it, so a pointer to it must not be used after a close has
    // been handled.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(AdjustChildStyle(windowFlags()));
    m_canvas = new DiagramCanvas(*this);
    setWidget(m_canvas);
    m_detailsButton = new QToolButton(m_canvas);
    m_detailsButton->setObjectName("DiagramDetailsButton");
    m_detailsButton->setAutoRaise(true);
    m_detailsButton->setCheckable(true);
    // A click on the button leaves the keyboard focus where it was.
    m_detailsButton->setFocusPolicy(Qt::NoFocus);
    m_detailsButton->setToolTip(TranslateText("M0155", "Show Details").toQString());
    QObject::connect(m_detailsButton, &QToolButton::clicked, m_canvas, [this] { ToggleDetails(); });
    // The palette scale is reached through the document and must not be touched after it;
    // OnDocumentDestroyed clears this pointer for that reason. The sink added here is taken out
    // again by the destructor.
    m_palScale = &document.GetSequencePalScaleFrontEnd().GetPalScale();
    m_palScale->AddSink(*this);
    QObject::connect(&document, &QObject::destroyed, this, [this] { OnDocumentDestroyed(); });
    QObject::connect(this, &MdiChildFrame::sizeMoveFinished, this, [this] { MarkModified(); });
}

CPeDiagramWindow::~CPeDiagramWindow()
{
    // Set before anything else, so that messages caused by the steps below are ignored by
    // OnAppMessage and OnPalScaleChanged.
    m_destroying = true;
    if (m_palScale && m_document)
        m_palScale->RemoveSink(*this);
    // ReleaseObjects has already done this for a window that was closed; a window deleted without
    // closing is taken out here.
    if (CPeDiagramFactory* factory = CPeDiagramFactory::Instance())
        factory->RemoveWindow(this);
    // Code 1 reports the end of the window; CreateAndShow sends 0 and UpdateCaption sends 2. A
    // window that was never created was not announced and is not reported.
    if (m_created)
        Send(AppMsg::ExportableWindowChanged, 1, nullptr, this);
    m_diagram = nullptr;
    m_table = nullptr;
    m_styler = nullptr;
    Q_EMIT diagramWindowDestroyed();
}

void CPeDiagramWindow::OnDocumentDestroyed()
{
    // The document went away before the window (the program closes it): nothing to follow.
    m_palScale = nullptr;
    m_document = nullptr;
    // This runs while the document is being destroyed, so the window is deleted later from the
    // event loop rather than in the middle of it.
    deleteLater();
}

// The window keeps plain pointers and does not delete the parts. A call with a null diagram
// withdraws them and also stops message handling, as m_destroying is not set back here.
void CPeDiagramWindow::SetParts(CPeDiagram* diagram, CDiagramTable* table, CDiagramStyler* styler)
{
    m_diagram = diagram;
    m_table = table;
    m_styler = styler;
    if (!diagram)
        m_destroying = true;
}

QWidget* CPeDiagramWindow::GetCanvas() const
{
    return m_canvas;
}

bool CPeDiagramWindow::IsTableShown() const
{
    return m_styler && m_styler->IsTableShown();
}

void CPeDiagramWindow::MarkModified()
{
    if (m_document)
        m_document->SetModifiedFlag(true);
}

QRect CPeDiagramWindow::GetButtonRect() const
{
    QRect client = m_canvas ? m_canvas->rect() : QRect();
    const int strip = m_colorer.Scale(ButtonStripWidth);
    // A canvas higher than 4:3 is cut to that shape and centred: 400 by 600 gives 1200 < 2400, so
    // the height becomes 300 and the top moves to 150. A wider canvas is used in full.
    if (3 * client.width() < 4 * client.height()) {
        const int height = client.width() * 3 / 4;
        // QRect::setTop leaves the bottom edge where it is and so changes the height, which is why
        // the height is set after it.
        client.setTop(client.top() + (client.height() - height) / 2);
        client.setHeight(height);
    }
    return QRect(client.left(), client.top(), strip, client.height());
}

// Takes what is left of the canvas to the right of the button strip. QRect's right edge is
// inclusive: for a canvas from 0 to 399 and a strip from 0 to 19 the chart starts at 20 and is 399
// - 19 = 380 wide. A canvas narrower than the strip gives a width of 0.
QRect CPeDiagramWindow::GetChartRect() const
{
    const QRect button = GetButtonRect();
    QRect client = m_canvas ? m_canvas->rect() : QRect();
    return QRect(button.right() + 1, button.top(), std::max(0, client.right() - button.right()),
                 button.height());
}

// Places the button and tells the styler its area. It is called from PaintCanvas too, so a changed
// size or DPI takes effect with the next paint.
void CPeDiagramWindow::LayoutCanvas()
{
    if (!m_canvas)
        return;
    const QRect button = GetButtonRect();
    m_detailsButton->setGeometry(button);
    if (m_styler)
        m_styler->SetClientRect(GetChartRect());
}

void CPeDiagramWindow::UpdateDetailsButton()
{
    const bool shown = IsTableShown();
    // The checked state is set from the styler, since a click toggles a checkable button by itself
    // and could leave it out of step with the table.
    m_detailsButton->setChecked(shown);
    m_detailsButton->setArrowType(shown ? Qt::LeftArrow : Qt::RightArrow);
}

void CPeDiagramWindow::PaintCanvas(QPainter& painter, const QRect& clip)
{
    // The DPI is renewed before the layout because the width of the button strip is scaled with
    // it.
    m_colorer.SetDpi(DpiSource{m_canvas ? m_canvas->logicalDpiX() : DpiSource::StandardDpi});
    LayoutCanvas();
    const QRect chart = GetChartRect();
    // The workspace colour around the chart; the button strip is left to the button.
    QRegion outside(clip);
    // Moves the left edge of the chart to 0 before subtracting it, so that the strip beside the
    // chart is left out too and the bars above and below remain.
    outside -= chart.adjusted(-chart.left(), 0, 0, 0);
    for (const QRect& rect : outside)
        painter.fillRect(rect, QApplication::palette().color(QPalette::Dark));
    painter.fillRect(GetButtonRect().intersected(clip), QApplication::palette().color(QPalette::Button));
    if (m_styler && !chart.isEmpty()) {
        // The clip keeps the styler inside the chart, and save and restore take the clip off the
        // painter again.
        painter.save();
        painter.setClipRect(chart.intersected(clip));
        m_styler->Paint(painter, chart.intersected(clip));
        painter.restore();
    }
}

void CPeDiagramWindow::InvalidateDiagramRect(const QRect& rect)
{
    // Only queues a paint; RepaintDiagramNow paints before it returns.
    if (m_canvas)
        m_canvas->update(rect);
}

void CPeDiagramWindow::RepaintDiagramNow()
{
    if (m_canvas)
        m_canvas->repaint();
}

// Puts the window into the workspace, settles whether the details table shows, registers with the
// factory, finds a place and finally announces the window. It returns false before changing
// anything if a part or the document is missing.
bool CPeDiagramWindow::CreateAndShow(unsigned flags)
{
    if (!m_diagram || !m_styler || !m_document)
        return false;
    if (QMdiArea* area = FindWorkspace(m_document))
        area->addSubWindow(this, windowFlags());
    // The table is shown as the object's chart data says; a new object shows it when the diagram
    // has cursors.
    AnaObject* object = m_diagram->GetBoundObject();
    bool showTable = false;
    // Asked with false first, to tell an object that already has chart data from a new one; only
    // the new one gets its default from the cursor count.
    if (CPeChart::ChartData* data = GetChartData(object, false)) {
        showTable = data->show_details;
    } else if (object) {
        data = GetChartData(object, true);
        data->show_details = m_diagram->GetCursorCount() > 0;
        showTable = data->show_details;
    }
    m_styler->ShowTable(showTable);
    UpdateDetailsButton();
    m_styler->UpdateLazyDataNow();
    // Set before UpdateCaption, which then already sends its own message 2 ahead of the 0 at the
    // end.
    m_created = true;
    UpdateCaption();
    if (CPeDiagramFactory* factory = CPeDiagramFactory::Instance())
        factory->AddWindow(this);
    // Placement: a remembered free place of the diagram windows, else the medium size here.
    WindowPlaceInfo place;
    if (WindowPlaceMemory::Instance().FindFreePlace(WindowType, this, place)) {
        const QRect rect = place.position.ToQRect();
        SetSnappedWindowPos(rect.x(), rect.y(), rect.width(), rect.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // The preset describes the inside of the window, while resize sets the outer size, so
        // title bar and frame are added.
        const QSize size =
            GetDiagramWindowSizePreset(DpiSource{logicalDpiX()}, DiagramSizeMedium) + GetFrameExtra(*this);
        resize(size);
    }
    if (flags & kShowWindow) {
        // Keeps Qt from giving the window the focus when it is shown.
        if (flags & SWP_NOACTIVATE)
            setAttribute(Qt::WA_ShowWithoutActivating);
        show();
    }
    // A remembered place may lie outside the present workspace, so the window is fitted into its
    // parent.
    if (QWidget* parent = parentWidget())
        WindowWithPlace::EnsureWindowInRect(*this, parent->rect());
    LayoutCanvas();
    Send(AppMsg::ExportableWindowChanged, 0, nullptr, this);
    return true;
}

// Looks for the stored object by kind and index, and takes it only if the diagram accepts it.
// Without a match the window is not created and false is returned.
bool CPeDiagramWindow::RestoreBinding(unsigned flags)
{
    if (!m_document || !m_diagram)
        return false;
    AnaObject* found = nullptr;
    // Set only when a kind was read from the stream; without it the index alone would not identify
    // an object.
    if (m_stored.hasObject) {
        for (AnaObject* object : m_document->GetAnalysisObjects().GetObjects()) {
            if (m_diagram->AcceptsObject(object) && object->GetKind() == m_stored.objectKind &&
                object->GetIndex() == m_stored.objectIndex) {
                found = object;
                break;
            }
        }
    }
    if (!found)
        return false;
    // Binding comes before creation, since CreateAndShow reads the bound object to decide about
    // the table and the caption.
    BindObject(found);
    return CreateAndPlaceStored(flags);
}

// Creates the window hidden, moves it to the stored place and shows it only then, so it does not
// appear first at the place chosen by CreateAndShow.
bool CPeDiagramWindow::CreateAndPlaceStored(unsigned flags)
{
    if (!CreateAndShow(flags & ~kShowWindow))
        return false;
    QRect rect = m_stored.rect;
    // Right and bottom both at 0 mean that no size was stored; the size then comes from the stored
    // size kind, with left and top kept.
    if (rect.right() == 0 && rect.bottom() == 0) {
        const QSize size =
            GetDiagramWindowSizePreset(DpiSource{logicalDpiX()}, m_stored.sizeKind) + GetFrameExtra(*this);
        rect = QRect(rect.left(), rect.top(), size.width(), size.height());
    } else {
        // SaveImpl stores right and bottom one past the edge, while QRect's corners are inclusive.
        // A window at 100 with a width of 300 is stored with right 400; the corner becomes 399 and
        // the width is 300 again.
        rect = QRect(QPoint(rect.left(), rect.top()), QPoint(rect.right() - 1, rect.bottom() - 1));
    }
    SetSnappedWindowPos(rect.x(), rect.y(), rect.width(), rect.height(), flags & ~kShowWindow);
    if (flags & kShowWindow) {
        if (flags & SWP_NOACTIVATE)
            setAttribute(Qt::WA_ShowWithoutActivating);
        show();
    }
    return true;
}

// The object passed in is not used at this level: the method refreshes styler, caption and view
// for whatever the diagram is bound to at that moment.
void CPeDiagramWindow::BindObject(AnaObject*)
{
    if (!m_styler)
        return;
    m_styler->OnDataSourceChange(DiagramChangeValues, true);
    // Before CreateAndShow has run, the caption and the window contents are left alone, as
    // creation sets them up.
    if (m_created) {
        UpdateCaption();
        m_styler->UpdateWindow(this, 0);
    }
    RefreshObjectInView(false, 0);
}

// Each of the three outputs is optional and may be null. Without a diagram the caption is empty
// and the object is null.
void CPeDiagramWindow::GetWindowInfo(CString* caption, AnaObject** object, int* part) const
{
    if (caption)
        *caption = m_diagram ? m_diagram->GetTypeName() : CString();
    if (object)
        *object = m_diagram ? m_diagram->GetBoundObject() : nullptr;
    if (part)
        *part = 0;
}

int CPeDiagramWindow::GetExportFormats() const
{
    return DiagramExportFormat::Png | DiagramExportFormat::Jpeg | DiagramExportFormat::TableTabs |
           DiagramExportFormat::TableList | DiagramExportFormat::Avi | DiagramExportFormat::Metafile;
}

CPeDiagramWindow* CPeDiagramWindow::OpenNewWindow()
{
    if (!m_document || !m_diagram)
        return nullptr;
    AnalysisObjects& objects = m_document->GetAnalysisObjects();
    // The current object goes to the front, so it wins over the others if it is accepted and free;
    // the rest keep the document's order.
    std::vector<AnaObject*> candidates;
    if (AnaObject* current = objects.GetCurrentObject())
        candidates.push_back(current);
    for (AnaObject* object : objects.GetObjects())
        if (object != objects.GetCurrentObject())
            candidates.push_back(object);
    AnaObject* chosen = nullptr;
    CPeDiagramFactory* factory = CPeDiagramFactory::Instance();
    for (AnaObject* candidate : candidates) {
        if (!m_diagram->AcceptsObject(candidate))
            continue;
        // The first accepted object without a window of its own is taken. Without a factory this
        // cannot be told, so the first accepted one is used.
        if (!factory || !factory->HasWindowBoundTo(candidate)) {
            chosen = candidate;
            break;
        }
    }
    // If all accepted objects already have a window, the new window shows the same object as this
    // one.
    if (!chosen)
        GetWindowInfo(nullptr, &chosen, nullptr);
    if (!chosen)
        return nullptr;
    CPeDiagramWindow* window = CreateWindowFor(*m_document, chosen);
    if (!window)
        return nullptr;
    // The new window takes over the state of the details table instead of the default from its own
    // chart data.
    window->SetTableShown(IsTableShown());
    window->show();
    MarkModified();
    return window;
}

namespace {
QSize ExportSize(const CDiagramStyler& styler, const CDiagramColorer& colorer, const DpiSource& dpi)
{
    // Scales the chart from the DPI of the screen to that of the target: 600 pixels at 96 DPI
    // become 600 * 300 / 96 = 1875 at 300 DPI. The lower bound of 1 keeps the division from
    // failing.
    const int from = std::max(1, colorer.GetDpi());
    return {styler.GetClientWidth() * dpi.dpi / from, styler.GetClientHeight() * dpi.dpi / from};
}

CPeDiagramWindow::ClipExport& InstalledClipExport()
{
    // One function shared by all diagram windows, created on first use and empty until
    // SetClipExport is called.
    static CPeDiagramWindow::ClipExport clipExport;
    return clipExport;
}
} // namespace

QSize CPeDiagramWindow::GetExportSize(const DpiSource& dpi) const
{
    return m_styler ? ExportSize(*m_styler, m_colorer, dpi) : QSize();
}

void CPeDiagramWindow::SetClipExport(ClipExport clipExport)
{
    InstalledClipExport() = std::move(clipExport);
}

// The size comes from the chart on the screen, scaled to the wanted DPI, so the copy keeps the
// chart's proportions.
bool CPeDiagramWindow::CopyToClipboard(const DpiSource& dpi, int format)
{
    if (!m_diagram || !m_styler)
        return false;
    const QSize size = ExportSize(*m_styler, m_colorer, dpi);
    DiagramExporter exporter(m_diagram->GetBoundObject(), *m_diagram, dpi, size.width(), size.height());
    exporter.SetShowTable(IsTableShown());
    const bool ok = exporter.CopyToClipboard(this, format);
    // The exporter worked with the window's own diagram at another size and DPI, so the styler is
    // told to recover, also after a failed copy.
    m_styler->Recover();
    return ok;
}

// The SVG text is made only if a place for it is given. Success depends on the picture alone.
bool CPeDiagramWindow::RenderPicture(const DpiSource& dpi, QImage& picture, QByteArray* svg)
{
    if (!m_diagram || !m_styler)
        return false;
    const QSize size = ExportSize(*m_styler, m_colorer, dpi);
    DiagramExporter exporter(m_diagram->GetBoundObject(), *m_diagram, dpi, size.width(), size.height());
    exporter.SetShowTable(IsTableShown());
    picture = exporter.RenderImage();
    if (svg)
        *svg = exporter.RenderSvg();
    m_styler->Recover();
    return !picture.isNull();
}

// Pictures go through the exporter, tables through ExportData and clips through the installed
// function. An unknown format, or a clip without an installed function, gives false.
bool CPeDiagramWindow::ExportToFile(const CString& path, const DpiSource& dpi, int format)
{
    if (!m_diagram || !m_styler)
        return false;
    const QSize size = ExportSize(*m_styler, m_colorer, dpi);
    bool ok = false;
    switch (format) {
    case DiagramExportFormat::Png:
    case DiagramExportFormat::Jpeg:
    case DiagramExportFormat::Metafile: {
        DiagramExporter exporter(m_diagram->GetBoundObject(), *m_diagram, dpi, size.width(), size.height());
        exporter.SetShowTable(IsTableShown());
        ok = exporter.ExportToFile(this, format, path);
        break;
    }
    case DiagramExportFormat::TableTabs:
    case DiagramExportFormat::TableList:
        ok = ExportData(path, format == DiagramExportFormat::TableTabs);
        break;
    case DiagramExportFormat::Avi:
        ok = InstalledClipExport() && InstalledClipExport()(*this, path, dpi);
        break;
    default:
        ok = false;
        break;
    }
    // Runs after each of the branches, whether the export worked or not.
    m_styler->Recover();
    return ok;
}

// Shows its own error message, which is why OnExport stays silent when a table fails.
bool CPeDiagramWindow::ExportData(const CString& path, bool tabs)
{
    if (!m_diagram)
        return false;
    CString caption;
    GetWindowInfo(&caption, nullptr, nullptr);
    const CThermo* thermo = m_document ? m_document->GetThermo() : nullptr;
    CString error;
    if (WriteDiagramData(path, caption, m_diagram->GetSourceList().GetSources(), thermo, tabs, &error))
        return true;
    ReportDiagramError(this, error);
    return false;
}

void CPeDiagramWindow::UpdateCaption()
{
    if (!m_diagram)
        return;
    setWindowTitle(m_diagram->GetCaption().toQString());
    // Other parts are told of the new title only once the window is created, since it has not been
    // announced before that.
    if (m_created)
        Send(AppMsg::ExportableWindowChanged, 2, nullptr, this);
}

// Changes to the object are framed by two calls, phase 0 before and phase 1 after, so that both
// its old and its new appearance in the view are refreshed. Phase 1 reaches the view as true.
void CPeDiagramWindow::RefreshObjectInView(bool markModified, int phase)
{
    AnaObject* object = nullptr;
    GetWindowInfo(nullptr, &object, nullptr);
    if (object)
        if (ThermoView* view = FindDocumentView(m_document))
            view->RefreshObject(object, phase == 1);
    if (markModified)
        MarkModified();
}

// Creates nothing at this level; OpenNewWindow gives up when it gets null.
CPeDiagramWindow* CPeDiagramWindow::CreateWindowFor(ThermoDoc&, AnaObject*)
{
    return nullptr;
}

// Adds nothing at this level. BuildContextMenu calls it last, when the standard items are already
// in the menu.
void CPeDiagramWindow::AddContextMenuItems(QMenu&) {}

// Does nothing at this level; it is called when the markers of the bound object have changed.
void CPeDiagramWindow::SyncCursors() {}

// ---- Bus -------------------------------------------------------------------------------------------

bool CPeDiagramWindow::HandleWindowMessage(const AppMessage& message)
{
    // Returning true ends the handling of the message; with false, OnAppMessage goes on to offer
    // it to the sources.
    switch (message.type) {
    case AppMsg::CollectionSaving: {
        if (!SupportsOption(DiagramOptionStored) || !m_diagram || !m_diagram->GetBoundObject())
            return true;
        auto* collection = dynamic_cast<CCollection*>(message.sender);
        IOStream* out = collection ? collection->GetCurrentOutput() : nullptr;
        // Only the collection of this window's document holds the window.
        if (out && m_document && &m_document->GetCollection() == collection)
            Save(*out);
        return true;
    }
    case AppMsg::ApplicationModeChanged: {
        // Automation mode runs unattended: diagram windows would only slow the live frames down.
        const MainFrameAutomation* automation = MainFrameAutomation::Get();
        if (automation && automation->IsAutomationModeActive()) {
            close();
            return true;
        }
        return false;
    }
    case AppMsg::ContentReset:
        if (message.sender == m_document.data()) {
            close();
            return true;
        }
        return false;
    case AppMsg::ObjectsRenumbered:
        // The window only renews its title here and returns false, so the sources get to see the
        // message as well.
        UpdateCaption();
        return false;
    case AppMsg::LineMarkersChanged: {
        // A marker moved while this window is dragging is left out, since the dragged cursor is
        // already being moved and drawn by OnCanvasMouseMove. Other marker changes are taken over
        // even then.
        AnaObject* bound = m_diagram ? m_diagram->GetBoundObject() : nullptr;
        if (bound && message.DataOf<AppMsg::LineMarkersChanged>() == bound &&
            (message.param != LineMarkerChange::Moved || !IsDragging()))
            SyncCursors();
        return false;
    }
    case AppMsg::ObjectsLinked:
    case AppMsg::ObjectsUnlinked: {
        // Concerns only diagrams that accept connected objects, and only if the message is about
        // the bound object; the diagram is then bound anew with the document's current objects.
        AnaObject* bound = m_diagram ? m_diagram->GetBoundObject() : nullptr;
        if (!m_diagram->AcceptsConnectedObjects(nullptr) || !bound ||
            message.DataOf<AppMsg::ObjectsLinked, AppMsg::ObjectsUnlinked>() != bound || !m_document)
            return false;
        m_diagram->BindObject(bound, m_document->GetAnalysisObjects().GetObjects());
        m_styler->OnDataSourceChange(DiagramChangeValues, true);
        m_styler->UpdateWindow(this, 1);
        UpdateCaption();
        return true;
    }
    default:
        return false;
    }
}

void CPeDiagramWindow::OnAppMessage(const AppMessage& message)
{
    if (m_destroying || !m_diagram || !m_styler)
        return;
    // Only the messages of this window's document concern it (other documents have their own).
    if (HandleWindowMessage(message))
        return;
    // Each code sets one bit, code c the bit 1 << c, so several sources with the same code lead to
    // a single refresh. Sources to be removed are only noted, because deleting them here would
    // change the list being walked.
    unsigned bits = 0;
    std::vector<CPeDiagramSource*> removed;
    for (CPeDiagramSource* source : m_diagram->GetSourceList().GetSources()) {
        const int code = source->HandleAppMessage(message);
        if (code == DiagramChangeValues || code == DiagramChangeAppearance)
            bits |= 1u << code;
        else if (code == DiagramChangeRemoval) {
            bits |= 1u << DiagramChangeRemoval;
            removed.push_back(source);
        }
    }
    AnaObject* removedObject =
        message.type == AppMsg::ObjectRemoving ? message.DataOf<AppMsg::ObjectRemoving>() : nullptr;
    ApplyChangeCodes(bits, removed, message.type, removedObject);
}

void CPeDiagramWindow::ApplyChangeCodes(unsigned bits, const std::vector<CPeDiagramSource*>& removed,
                                        int messageType, AnaObject* removedObject)
{
    if (!m_styler || !m_diagram)
        return;
    const bool playing = false;
    // The styler hears of the codes in ascending order and once per code, while the sources to be
    // removed still exist; they are deleted further down.
    for (int code = DiagramChangeValues; code <= DiagramChangeRemoval; ++code)
        if (bits & (1u << code))
            m_styler->OnDataSourceChange(code, !playing);
    if (bits & ((1u << DiagramChangeValues) | (1u << DiagramChangeAppearance)))
        RefreshObjectInView(false, 0);
    if (bits)
        m_styler->UpdateWindow(this, 0);
    for (CPeDiagramSource* source : removed)
        m_diagram->GetSourceList().RemoveAndDelete(source);
    // Only an object's removal that took away the last source decides about the window itself. It
    // then moves to another object if the window supports that, and closes otherwise.
    if (messageType == AppMsg::ObjectRemoving && m_diagram->GetSourceList().GetSources().empty() &&
        !removed.empty()) {
        AnaObject* replacement =
            SupportsOption(DiagramOptionFollowCurrent) ? FindReplacementObject(removedObject) : nullptr;
        if (!replacement) {
            // Set before closing, so that messages sent during the close do not reach a diagram
            // without sources.
            m_destroying = true;
            close();
            return;
        }
        BindObject(replacement);
        return;
    }
    if (!removed.empty())
        UpdateCaption();
}

AnaObject* CPeDiagramWindow::FindReplacementObject(const AnaObject* removed) const
{
    if (!m_document || !m_diagram)
        return nullptr;
    for (AnaObject* object : m_document->GetAnalysisObjects().GetObjects()) {
        // The object may still be in the document's list while its removal is being announced, so
        // it is left out by pointer and by its removed marks.
        if (object == removed || object->IsRemoved() || object->TestAttribute(AnaObject::AttrRemoved))
            continue;
        if (m_diagram->AcceptsObject(object))
            return object;
    }
    return nullptr;
}

void CPeDiagramWindow::OnPalScaleChanged(PalScale&, unsigned flags, const void*)
{
    if (m_destroying || !m_diagram || !m_styler)
        return;
    // Collects the codes in the same way as OnAppMessage. Bits 1 and 2 of the flags reach the
    // sources as two separate truth values.
    unsigned bits = 0;
    std::vector<CPeDiagramSource*> removed;
    for (CPeDiagramSource* source : m_diagram->GetSourceList().GetSources()) {
        const int code = source->HandlePalScaleChange((flags & 1u) != 0, (flags & 2u) != 0);
        if (code == DiagramChangeValues || code == DiagramChangeAppearance)
            bits |= 1u << code;
        else if (code == DiagramChangeRemoval) {
            bits |= 1u << DiagramChangeRemoval;
            removed.push_back(source);
        }
    }
    // No bus message lies behind this change, so there is no message type and no removed object to
    // pass on.
    ApplyChangeCodes(bits, removed, 0, nullptr);
}

// ---- Commands ----------------------------------------------------------------------------------

void CPeDiagramWindow::SetBoundType(int type)
{
    if (!m_diagram || !m_styler)
        return;
    // The type is written to the object's chart data as well as to the sources. From the menu it
    // is 1 for Auto Scale and 0 for Image Scale.
    if (CPeChart::ChartData* data = GetChartData(m_diagram->GetBoundObject(), true))
        data->bound_type = type;
    m_diagram->GetSourceList().SetBoundType(type);
    m_styler->OnDataSourceChange(DiagramChangeValues, true);
    m_styler->UpdateWindow(this, 1);
    MarkModified();
}

// Records the choice in the object's chart data, where CreateAndShow finds it for a later window.
// The document is not marked as modified here; ToggleDetails does that for the user's click.
void CPeDiagramWindow::SetTableShown(bool shown)
{
    if (!m_styler)
        return;
    if (CPeChart::ChartData* data = GetChartData(m_diagram ? m_diagram->GetBoundObject() : nullptr, true))
        data->show_details = shown;
    m_styler->ShowTable(shown);
    UpdateDetailsButton();
    LayoutCanvas();
    if (m_canvas)
        m_canvas->update();
}

void CPeDiagramWindow::ToggleDetails()
{
    SetTableShown(!IsTableShown());
    // Paints at once instead of waiting for the update queued by SetTableShown.
    if (m_canvas)
        m_canvas->repaint();
    MarkModified();
}

// The position in this list is the number behind the menu commands: BuildContextMenu numbers the
// entries and SelectObject looks them up in a list built anew. Both rely on getting the same
// order.
std::vector<AnaObject*> CPeDiagramWindow::GetSelectableObjects() const
{
    std::vector<AnaObject*> objects;
    if (!m_document || !m_diagram)
        return objects;
    for (AnaObject* object : m_document->GetAnalysisObjects().GetObjects())
        if (m_diagram->AcceptsObject(object))
            objects.push_back(object);
    // Orders by family and, within a family, by index. Objects equal in both keep the document's
    // order.
    std::stable_sort(objects.begin(), objects.end(), [](const AnaObject* a, const AnaObject* b) {
        const int fa = GetAnaObjectFamily(a), fb = GetAnaObjectFamily(b);
        return fa != fb ? fa < fb : a->GetIndex() < b->GetIndex();
    });
    // Cut after sorting, so the first nine in menu order remain rather than the first nine of the
    // document.
    if (objects.size() > 9)
        objects.resize(9);
    return objects;
}

void CPeDiagramWindow::SelectObject(int command)
{
    const std::vector<AnaObject*> objects = GetSelectableObjects();
    // The second entry of the menu has n = 1. The range is checked because the list may be shorter
    // than when the menu was built.
    const int n = command - int(DiagramCommand::SelectObjectFirst);
    if (n < 0 || n >= int(objects.size()) || !m_document)
        return;
    AnaObject* object = objects[std::size_t(n)];
    BindObject(object);
    ThermoView* view = FindDocumentView(m_document);
    AnalysisObjects& collection = m_document->GetAnalysisObjects();
    // The object that was current is refreshed before the change and the new one after it, so that
    // both are redrawn in the view.
    if (view && collection.GetCurrentObject())
        view->RefreshObject(collection.GetCurrentObject(), false);
    collection.SetCurrentObject(object, true, true);
    if (view)
        view->RefreshObject(object, true);
    MarkModified();
}

void CPeDiagramWindow::OnEditCopy()
{
    CDialogClipFormat dialog(this);
    if (dialog.DoModal() == QDialog::Accepted)
        CopyToClipboard(MakeStandardDpiSource(), CDialogClipFormat::GetClipFormat());
}

void CPeDiagramWindow::OnExport()
{
    // An installed handler takes over the whole export, including the choice of the file.
    if (const WindowExportHandler& exporter = WindowExportHook(); exporter && GetExportFormats() != 0) {
        exporter(*this);
        return;
    }
    // Clips are offered once their writer is installed.
    const int formats = GetExportFormats() & ~(InstalledClipExport() ? 0 : DiagramExportFormat::Avi);
    CString path;
    CString extension;
    // Leaving the dialog without a file ends the export without a message.
    if (!ExportFileDialog(this, MakeExportFileFilter(unsigned(formats)), 1, CString(), path, extension))
        return;
    const int format = int(FormatByExt(extension));
    // Tables and clips report their own failures (a cancelled clip reports nothing).
    if (!ExportToFile(path, MakeStandardDpiSource(), format) && format != DiagramExportFormat::TableTabs &&
        format != DiagramExportFormat::TableList && format != DiagramExportFormat::Avi)
        ReportDiagramError(this, TranslateText("CV0450", "The diagram could not be exported.") + "\n" + path);
}

void CPeDiagramWindow::OnPrint()
{
    // Without a printer nothing happens (no dialog).
    if (QPrinterInfo::availablePrinters().isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (RunDiagramPrintDialog(this, printer))
        PrintTo(printer);
}

bool CPeDiagramWindow::PrintTo(QPrinter& printer)
{
    if (!m_diagram || !m_styler)
        return false;
    CString caption = m_diagram->GetCaption();
    printer.setDocName(caption.toQString());
    // Stays at its defaults when there is no document, and the page is printed all the same.
    DiagramPageInfo info;
    if (m_document) {
        info.imagePath = m_document->GetImageFileName();
        info.thermo = m_document->GetThermo();
    }
    const bool ok = PrintDiagramPage(printer, m_diagram->GetBoundObject(), *m_diagram, IsTableShown(), info);
    // As after an export, the styler has to recover from being used for another output device.
    m_styler->Recover();
    return ok;
}

std::unique_ptr<QMenu> CPeDiagramWindow::BuildContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    // Creates each entry through MakeCommandAction, which stores the command id in the action and
    // asks for its state.
    const auto add = [&](unsigned id, const char* key, const char* text) {
        QAction* action = MakeCommandAction(*menu, id, key, text);
        menu->addAction(action);
        return action;
    };
    add(ID_WINDOW_NEW, "M0152", "New Window");
    menu->addSeparator();
    add(DiagramCommand::AutoScale, "M0153", "Auto Scale");
    add(DiagramCommand::ImageScale, "M0154", "Image Scale");
    menu->addSeparator();
    add(ID_EDIT_COPY, "M0132", "Copy");
    add(DiagramCommand::Print, "M0007", "Print");
    add(ID_EDIT_EXPORT, "M0138", "Export");
    menu->addSeparator();
    add(DiagramCommand::ShowDetails, "M0155", "Show Details");
    if (SupportsOption(DiagramOptionSelectObject)) {
        menu->addSeparator();
        QMenu* select = menu->addMenu(TranslateText("M0156", "Select Object").toQString());
        AnaObject* bound = nullptr;
        GetWindowInfo(nullptr, &bound, nullptr);
        const std::vector<AnaObject*> objects = GetSelectableObjects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            QAction* action = select->addAction(GetAnaObjectCaption(objects[i], false).toQString());
            // The third object gets SelectObjectFirst + 2; SelectObject subtracts the same base to
            // find it again.
            action->setData(unsigned(DiagramCommand::SelectObjectFirst + i));
            action->setCheckable(true);
            action->setChecked(objects[i] == bound);
        }
    }
    AddContextMenuItems(*menu);
    return menu;
}

void CPeDiagramWindow::InsertMenuItemAt(QMenu& menu, int position, QAction* action)
{
    // QList::value gives null for a position outside the list, and Qt then inserts at the end. A
    // null action stands for a separator.
    QAction* before = menu.actions().value(position);
    if (action)
        menu.insertAction(before, action);
    else
        menu.insertSeparator(before);
}

QAction* CPeDiagramWindow::MakeCommandAction(QMenu& menu, unsigned id, const char* key, const char* text)
{
    auto* action = new QAction(TranslateText(key, text).toQString(), &menu);
    // The id travels with the action; OnCanvasContextMenu reads it back once the user has chosen.
    action->setData(id);
    CmdUI ui(id);
    // The state is asked for through the same method that later carries out the command, so both
    // answers come from one place.
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
    CommandDispatcher::ApplyState(*action, ui, true);
    return action;
}

void CPeDiagramWindow::OnCanvasContextMenu(const QPoint& point)
{
    // Stored before the menu is built, since the state of the cursor commands depends on this
    // point, and so does their execution afterwards.
    m_contextPoint = point;
    std::unique_ptr<QMenu> menu = BuildContextMenu();
    QAction* chosen = menu->exec(m_canvas->mapToGlobal(point));
    // A menu that was dismissed gives null, and an entry without an id has no valid data; both do
    // nothing.
    if (chosen && chosen->data().isValid())
        OnCmdMsg(chosen->data().toUInt(), CN_COMMAND, nullptr);
}

bool CPeDiagramWindow::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    const bool update = code == CN_UPDATE_COMMAND_UI;
    // Fills in the state of a menu entry. The default of -1 leaves the check mark alone for
    // commands that have none.
    const auto answer = [&](bool enabled, int check = -1) {
        if (ui) {
            ui->Enable(enabled);
            if (check >= 0)
                ui->SetCheck(check);
        }
        return true;
    };
    // Without a diagram the type counts as 1, the value for Auto Scale.
    const int boundType = m_diagram ? m_diagram->GetSourceList().GetBoundType() : 1;
    switch (id) {
    case DiagramCommand::AutoScale:
    case DiagramCommand::ImageScale: {
        const int type = id == DiagramCommand::AutoScale ? 1 : 0;
        if (update)
            return answer(m_diagram != nullptr, boundType == type ? 1 : 0);
        SetBoundType(type);
        return true;
    }
    case ID_EDIT_COPY:
        if (update)
            return answer(m_diagram != nullptr);
        OnEditCopy();
        return true;
    case DiagramCommand::Print:
        if (update)
            return answer(m_diagram != nullptr);
        OnPrint();
        return true;
    case ID_EDIT_EXPORT:
        if (update)
            return answer(m_diagram != nullptr);
        OnExport();
        return true;
    case ID_WINDOW_NEW:
        if (update)
            return answer(m_diagram != nullptr);
        if (CalvetroApp* app = CalvetroApp::Get())
            if (auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd()))
                frame->RestoreActiveMdiChild();
        OpenNewWindow();
        return true;
    case DiagramCommand::ShowDetails:
        if (update)
            return answer(m_styler != nullptr, IsTableShown() ? 1 : 0);
        ToggleDetails();
        return true;
    default:
        break;
    }
    // These ids form a range and so cannot be single cases of the switch; the entry's check mark
    // is set where the menu is built.
    if (id >= DiagramCommand::SelectObjectFirst && id <= DiagramCommand::SelectObjectLast) {
        if (update)
            return answer(true);
        SelectObject(int(id));
        return true;
    }
    // Commands that are not handled above go on to the frame class.
    return MdiChildFrame::OnCmdMsg(id, code, ui);
}

// ---- Mouse ----------------------------------------------------------------------------------------

IDiagramCursor* CPeDiagramWindow::GetCursorAt(const QPoint& point) const
{
    return m_styler ? m_styler->GetCursorAtPoint(point, nullptr) : nullptr;
}

void CPeDiagramWindow::OnCanvasMousePress(const QPoint& point)
{
    IDiagramCursor* cursor = GetCursorAt(point);
    if (!cursor || !cursor->IsMovable())
        return;
    m_draggedCursor = cursor;
    cursor->BeginMove(point);
    // With the mouse grabbed, moves and the release still arrive when the pointer leaves the
    // canvas. OnCanvasMouseRelease gives it free again.
    m_canvas->grabMouse();
}

void CPeDiagramWindow::OnCanvasMouseMove(const QPoint& point)
{
    if (!m_draggedCursor || !m_styler)
        return;
    // Each refresh before the move covers the old place and each one after it the new place. The
    // calls to view and styler therefore have to stay on their sides of Move.
    RefreshObjectInView(true, 0);
    m_styler->OnCursorChange(m_draggedCursor, false);
    m_draggedCursor->Move(point);
    m_styler->OnCursorChange(m_draggedCursor, true);
    RefreshObjectInView(true, 1);
    m_styler->UpdateWindow(this, 1);
}

void CPeDiagramWindow::OnCanvasMouseRelease()
{
    if (!m_draggedCursor)
        return;
    // The cursor finishes its move before the pointer is cleared, so IsDragging can still report a
    // drag to handlers called from here.
    m_draggedCursor->OnMoveEnd();
    m_draggedCursor = nullptr;
    m_canvas->releaseMouse();
}

void CPeDiagramWindow::OnCanvasDoubleClick(const QPoint&) {}

namespace {
PeDiagramLineCursor* LineCursorAt(CDiagramStyler* styler, const QPoint& point)
{
    // Cursors of another type count as no cursor at all, and so does a missing styler.
    return styler ? dynamic_cast<PeDiagramLineCursor*>(styler->GetCursorAtPoint(point, nullptr)) : nullptr;
}
} // namespace

void CPeDiagramWindow::AddLineCursorAt(CPeDiagram& model, PeDiagramLineCursor& probe, const QPoint& point)
{
    auto* line = dynamic_cast<AnaLineObj*>(model.GetBoundObject());
    if (!line)
        return;
    // The probe cursor only converts the x coordinate to a position on the line; the cast cuts off
    // the fraction, so 12.8 becomes index 12.
    const int index = int(probe.I2Position(point.x(), model.GetXAxis()));
    RefreshObjectInView(true, 0);
    AddLineMarker(*line, index);
    RefreshObjectInView(true, 1);
}

// Returns true only when a marker was removed. A cursor without a marker stays, and the caller can
// then try something else.
bool CPeDiagramWindow::RemoveLineCursorAt(CPeDiagram& model, const QPoint& point)
{
    auto* line = dynamic_cast<AnaLineObj*>(model.GetBoundObject());
    PeDiagramLineCursor* cursor = LineCursorAt(GetStyler(), point);
    if (!line || !cursor || !cursor->GetMarker())
        return false;
    RefreshObjectInView(true, 0);
    RemoveLineMarker(*line, cursor->GetMarker());
    RefreshObjectInView(true, 1);
    return true;
}

void CPeDiagramWindow::OnLineCursorDoubleClick(CPeDiagram& model, PeDiagramLineCursor& probe,
                                               const QPoint& point)
{
    // Removing goes first: a double click on a cursor with a marker takes it away and does not add
    // another at the same place.
    if (RemoveLineCursorAt(model, point))
        return;
    if (model.IsInField(point))
        AddLineCursorAt(model, probe, point);
}

void CPeDiagramWindow::OnLineCursorCommand(CPeDiagram& model, PeDiagramLineCursor& probe, CommandId id,
                                           bool update, CmdUI* ui)
{
    const QPoint point = GetContextPoint();
    const bool onCursor = LineCursorAt(GetStyler(), point) != nullptr;
    // Adding and removing exclude each other: on a line cursor only removing is offered, elsewhere
    // in the field only adding.
    const bool canAdd = !onCursor && model.IsInField(point);
    if (update) {
        if (ui)
            ui->Enable(id == DiagramCommand::AddCursor ? canAdd : onCursor);
        return;
    }
    // Adding checks the condition again because a command can arrive without a prior update;
    // removing makes its own checks in RemoveLineCursorAt.
    if (id == DiagramCommand::AddCursor && canAdd)
        AddLineCursorAt(model, probe, point);
    else if (id == DiagramCommand::RemoveCursor)
        RemoveLineCursorAt(model, point);
}

// ---- Persistence ---------------------------------------------------------------------------------

void CPeDiagramWindow::SaveImpl(IOStream& out) const
{
    // Stores the normal geometry, with right and bottom as left plus width and top plus height.
    // CreateAndPlaceStored relies on these exclusive edges.
    const QRect normal = GetNormalGeometry();
    out.WriteInt("left", normal.left());
    out.WriteInt("right", normal.left() + normal.width());
    out.WriteInt("top", normal.top());
    out.WriteInt("bottom", normal.top() + normal.height());
    const QSize frame = GetFrameExtra(*this);
    out.WriteInt("size", GetLargestFittingSizeKind(DpiSource{logicalDpiX()}, frame, normal.size()));
    AnaObject* object = nullptr;
    GetWindowInfo(nullptr, &object, nullptr);
    if (object) {
        // A pointer would mean nothing in a later session, so the object is stored by kind and
        // index, the two things RestoreBinding compares.
        out.WriteStr("object_shape", GetAnaObjectKindKey(object->GetKind()));
        out.WriteInt("object_index", object->GetIndex());
    }
}

void CPeDiagramWindow::BeforeLoadImpl(IIStream&)
{
    // Clears values from an earlier load, so that keys absent from the stream keep their defaults.
    m_stored = StoredPlacement();
}

bool CPeDiagramWindow::LoadImpl(IIStream& in, const CString& key)
{
    // Converts from the DPI of the stored window to that of this one: 200 stored at 96 becomes 200
    // * 144 / 96 = 300 at 144. A missing or invalid DPI counts as 96, and the 64-bit product
    // avoids an overflow.
    const auto scaled = [&](int value) {
        const int stored = in.GetUserData("DPI", 96).toInt();
        const int dpi = stored > 0 ? stored : 96;
        return int(qint64(value) * logicalDpiY() / dpi);
    };
    // Each setter moves one edge and leaves the opposite one, so the four keys may come in any
    // order.
    if (key == "left") {
        m_stored.rect.setLeft(scaled(in.ReadInt()));
    } else if (key == "right") {
        m_stored.rect.setRight(scaled(in.ReadInt()));
    } else if (key == "top") {
        m_stored.rect.setTop(scaled(in.ReadInt()));
    } else if (key == "bottom") {
        m_stored.rect.setBottom(scaled(in.ReadInt()));
    } else if (key.CompareNoCase("size") == 0) {
        m_stored.sizeKind = ClampDiagramSizeKind(in.ReadInt());
    } else if (key == "object_shape") {
        m_stored.objectKind = GetAnaObjectKindFromKey(in.ReadStr());
        m_stored.hasObject = true;
    } else if (key == "object_index") {
        m_stored.objectIndex = in.ReadInt();
    } else {
        // Tells the caller that the key is not one of this window's.
        return false;
    }
    return true;
}

void CPeDiagramWindow::AfterLoadImpl(IIStream&)
{
    // The window is not created here, as it must first find its object through RestoreBinding;
    // until then the factory holds it as pending.
    if (CPeDiagramFactory* factory = CPeDiagramFactory::Instance())
        factory->AddPendingWindow(this);
}

// An open diagram window is stored with the collection, so closing one is a change to the
// document.
void CPeDiagramWindow::closeEvent(QCloseEvent* event)
{
    MarkModified();
    event->accept();
    // Done at once, because the deletion requested in the constructor follows only after this
    // event.
    ReleaseObjects();
}

// Leaves the window unable to react: messages are ignored, a drag is forgotten, the factory no
// longer lists it and the diagram lets go of its objects. The destructor may still run later and
// repeats the factory call.
void CPeDiagramWindow::ReleaseObjects()
{
    m_destroying = true;
    m_draggedCursor = nullptr;
    if (CPeDiagramFactory* factory = CPeDiagramFactory::Instance())
        factory->RemoveWindow(this);
    if (m_diagram)
        m_diagram->ReleaseObjects();
}

void CPeDiagramWindow::OnExitSizeMove()
{
    MarkModified();
}

} // namespace tessaro
