/*
 * Shows a thermogram as a 3D scene, either a surface (shaded or as a lattice) or a cloud of dots,
 * and copies, prints or exports pictures of it. SetImage samples the image into two height fields;
 * RebuildData turns these into graph data and ends in RecolourSeries, which sets the height axis
 * and the colours from the palette scale. Both graphs live side by side in a stack, and
 * m_orientation holds the one camera position they share. User drags flow back through the event
 * filter into m_orientation and on to the parent widgets. Without OpenGL no graph exists and a
 * notice is shown.
 */
#include "platform/norvaly3d/C3DNorvalyImageView.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/framework/ModalRunner.h"
#include "platform/framework/TextTranslation.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/PalScale.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStackedLayout>
#include <QTimer>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScatter>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/Q3DSurface>
#include <QtDataVisualization/Q3DTheme>
#include <QtDataVisualization/QScatter3DSeries>
#include <QtDataVisualization/QScatterDataProxy>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QSurfaceDataProxy>
#include <QtDataVisualization/QValue3DAxis>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// The picture formats ExportImage writes (the bits of the export dialogs' format sets).
constexpr unsigned kFormatPng = 1;
constexpr unsigned kFormatJpeg = 2;

// Label size of the scene at 96 dots per inch, in pixels.
constexpr int kLabelPixels = 13;

// The picture size used when the view has none yet (never shown).
constexpr QSize kDefaultPictureSize(640, 480);

void SetupTheme(QAbstract3DGraph& graph)
{
    Q3DTheme* theme = graph.activeTheme();
    // The type goes first: setting it resets the theme's other properties, the label settings
    // below included.
    theme->setType(Q3DTheme::ThemeQt);
    theme->setLabelBackgroundEnabled(false);
    theme->setLabelBorderEnabled(false);
    graph.setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
    graph.setSelectionMode(QAbstract3DGraph::SelectionNone);
}

void SetupAxes(QValue3DAxis* x, QValue3DAxis* y, QValue3DAxis* z)
{
    x->setLabelFormat(QStringLiteral("%d"));
    z->setLabelFormat(QStringLiteral("%d"));
    y->setLabelFormat(QStringLiteral("%.1f"));
    // Row 0 of the image is its top: it lies at the far end of the scene.
    z->setReversed(true);
}

} // namespace

QEvent::Type C3DNorvalyImageView::SceneChangedEventType()
{
    return static_cast<QEvent::Type>(QEvent::User + kSceneChangedMessage);
}

bool C3DNorvalyImageView::IsOpenGLAvailable()
{
    // Creating a context is not enough proof, so it is also made current on an offscreen surface.
    // The answer is kept for the life of the process, so the test runs once.
    static const bool available = [] {
        QOpenGLContext context;
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        const bool current = surface.isValid() && context.makeCurrent(&surface);
        if (current)
            context.doneCurrent();
        return current;
    }();
    return available;
}

C3DNorvalyImageView::C3DNorvalyImageView(QWidget* parent) : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_notice = new QLabel(this);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    m_stack->addWidget(m_notice);
    // The other methods take a null m_surface or a null ModeGraph as the sign that there is no
    // scene.
    if (IsOpenGLAvailable()) {
        CreateScene();
    } else {
        m_notice->setText(TextTranslation::Lookup(
            QStringLiteral("CV0750"),
            QStringLiteral("The 3D view needs OpenGL, which this display does not offer.")));
    }
    ShowModeGraph();
}

C3DNorvalyImageView::~C3DNorvalyImageView()
{
    // Only a followed scale has this view as a sink; a scale that is merely read was never given
    // one.
    if (m_scale && m_followScale)
        m_scale->RemoveSink(*this);
}

void C3DNorvalyImageView::CreateScene()
{
    m_surface = new Q3DSurface();
    SetupTheme(*m_surface);
    m_surface->setAxisX(new QValue3DAxis);
    m_surface->setAxisY(new QValue3DAxis);
    m_surface->setAxisZ(new QValue3DAxis);
    SetupAxes(m_surface->axisX(), m_surface->axisY(), m_surface->axisZ());
    auto* surfaceSeries = new QSurface3DSeries(new QSurfaceDataProxy);
    surfaceSeries->setFlatShadingEnabled(false);
    surfaceSeries->setColorStyle(Q3DTheme::ColorStyleRangeGradient);
    m_surface->addSeries(surfaceSeries);
    // The graph is a window of its own, so mouse events reach it and not this widget; the filter
    // is how the view sees them.
    m_surface->installEventFilter(this);
    // The container takes ownership of the graph window, which is why the destructor does not
    // delete it.
    m_surfaceBox = QWidget::createWindowContainer(m_surface, this);
    m_surfaceBox->setFocusPolicy(Qt::StrongFocus);
    m_stack->addWidget(m_surfaceBox);

    m_scatter = new Q3DScatter();
    SetupTheme(*m_scatter);
    // Suits points that are replaced as a whole, as RebuildData does, and not changed one by one.
    m_scatter->setOptimizationHints(QAbstract3DGraph::OptimizationStatic);
    m_scatter->setAxisX(new QValue3DAxis);
    m_scatter->setAxisY(new QValue3DAxis);
    m_scatter->setAxisZ(new QValue3DAxis);
    SetupAxes(m_scatter->axisX(), m_scatter->axisY(), m_scatter->axisZ());
    auto* scatterSeries = new QScatter3DSeries(new QScatterDataProxy);
    scatterSeries->setMesh(QAbstract3DSeries::MeshPoint);
    scatterSeries->setColorStyle(Q3DTheme::ColorStyleRangeGradient);
    m_scatter->addSeries(scatterSeries);
    m_scatter->installEventFilter(this);
    m_scatterBox = QWidget::createWindowContainer(m_scatter, this);
    m_scatterBox->setFocusPolicy(Qt::StrongFocus);
    m_stack->addWidget(m_scatterBox);
    UpdateDpi();
    ApplyOrientation();
}

// Null when no scene was created; callers must test for it.
QAbstract3DGraph* C3DNorvalyImageView::ModeGraph() const
{
    if (m_mode == Norvaly3dDots)
        return m_scatter;
    return m_surface;
}

void C3DNorvalyImageView::ShowModeGraph()
{
    if (!m_surface) {
        m_stack->setCurrentWidget(m_notice);
        return;
    }
    // The surface graph draws both the shaded surface and its lattice.
    if (QSurface3DSeries* series = m_surface->seriesList().value(0))
        series->setDrawMode(m_mode == Norvaly3dLattice ? QSurface3DSeries::DrawWireframe
                                                       : QSurface3DSeries::DrawSurface);
    m_stack->setCurrentWidget(m_mode == Norvaly3dDots ? m_scatterBox : m_surfaceBox);
}

void C3DNorvalyImageView::SetImage(const CThermoPtr& thermogram, int)
{
    m_thermogram = thermogram;
    // The surface and the dots have different limits on their side length, so the image is sampled
    // once for each. A null image gives empty fields, which RebuildData turns into empty graphs.
    m_field =
        thermogram ? Norvaly3dHeightField::FromThermo(*thermogram, kMaxSurfaceSide) : Norvaly3dHeightField();
    m_dots =
        thermogram ? Norvaly3dHeightField::FromThermo(*thermogram, kMaxDotsSide) : Norvaly3dHeightField();
    RebuildData();
}

void C3DNorvalyImageView::SetPalScale(PalScale* scale, int flags)
{
    // Must come before m_scale is overwritten, or the old scale would go on notifying this view.
    // It dereferences the old scale, so one that is going away has to be dropped through
    // ReleasePalScale first.
    if (m_scale && m_followScale)
        m_scale->RemoveSink(*this);
    m_scale = scale;
    m_followScale = scale && (flags & kFollowScale) != 0;
    if (m_followScale)
        m_scale->AddSink(*this);
    RebuildData();
}

void C3DNorvalyImageView::ReleasePalScale()
{
    // Forgets the scale without calling it, unlike SetPalScale with null, which removes the sink
    // first. The colours stay as they are until the next rebuild.
    m_scale = nullptr;
    m_followScale = false;
}

void C3DNorvalyImageView::OnPalScaleChanged(PalScale&, unsigned flags, const void*)
{
    // One of these bits is enough for a full rebuild, which ends by reading palette and range from
    // the scale again.
    if (flags & (PaletteChanged | RangeChanged | UnitChanged | DataChanged))
        RebuildData();
}

void C3DNorvalyImageView::SetDisplayMode(e_Norvaly3dDisplayMode mode)
{
    // Unknown modes become the surface before the comparison below, so they do not count as a
    // change when the surface is already shown.
    if (mode != Norvaly3dLattice && mode != Norvaly3dDots)
        mode = Norvaly3dSurface;
    if (mode == m_mode)
        return;
    m_mode = mode;
    ShowModeGraph();
    // Each graph has its own camera, so the one now in front must be given the shared orientation.
    ApplyOrientation();
}

void C3DNorvalyImageView::SetSceneOrientation(const Norvaly3dSceneOrientation& orientation)
{
    m_orientation = orientation;
    ApplyOrientation();
}

void C3DNorvalyImageView::ApplyOrientation()
{
    QAbstract3DGraph* graph = ModeGraph();
    if (!graph)
        return;
    // While this is set, TakeUserOrientation returns early, so a position set by the program is
    // not taken for the user's.
    m_applying = true;
    graph->scene()->activeCamera()->setCameraPosition(static_cast<float>(m_orientation.GetXRotation()),
                                                      static_cast<float>(m_orientation.GetYRotation()),
                                                      static_cast<float>(m_orientation.GetZoom()));
    m_applying = false;
}

void C3DNorvalyImageView::RebuildData()
{
    if (!m_surface)
        return;
    const Norvaly3dHeightField& field = m_field;
    QSurfaceDataProxy* surfaceProxy = m_surface->seriesList().value(0)->dataProxy();
    QScatterDataProxy* scatterProxy = m_scatter->seriesList().value(0)->dataProxy();
    // The proxies take ownership of the arrays passed to resetArray and free the previous ones, so
    // nothing is deleted here.
    if (field.IsEmpty()) {
        surfaceProxy->resetArray(new QSurfaceDataArray);
        scatterProxy->resetArray(new QScatterDataArray);
        return;
    }
    const int step = field.GetStep();
    auto* rows = new QSurfaceDataArray;
    rows->reserve(field.GetRows());
    for (int row = 0; row < field.GetRows(); ++row) {
        // Positions are in image pixels, not field cells: with a step of 4, column 3 lies at x =
        // 12. That lines up the surface and the dots although their steps may differ. The pixel
        // value is the height, y.
        auto* line = new QSurfaceDataRow(field.GetColumns());
        for (int column = 0; column < field.GetColumns(); ++column)
            (*line)[column].setPosition(
                QVector3D(float(column * step), field.At(column, row), float(row * step)));
        rows->append(line);
    }
    surfaceProxy->resetArray(rows);

    auto* points = new QScatterDataArray;
    const int dotStep = m_dots.GetStep();
    points->reserve(m_dots.GetColumns() * m_dots.GetRows());
    for (int row = 0; row < m_dots.GetRows(); ++row)
        for (int column = 0; column < m_dots.GetColumns(); ++column)
            points->append(QScatterDataItem(
                QVector3D(float(column * dotStep), m_dots.At(column, row), float(row * dotStep))));
    scatterProxy->resetArray(points);

    // The distance from the first to the last sample: 160 columns at step 4 give 159 * 4 = 636.
    // The lower bound of 1 keeps a single row or column from giving an empty axis or a division by
    // zero below.
    const float width = float(std::max(1, (field.GetColumns() - 1) * step));
    const float depth = float(std::max(1, (field.GetRows() - 1) * step));
    for (QAbstract3DGraph* graph :
         {static_cast<QAbstract3DGraph*>(m_surface), static_cast<QAbstract3DGraph*>(m_scatter)})
        graph->setHorizontalAspectRatio(width / depth);
    m_surface->axisX()->setRange(0.0f, width);
    m_surface->axisZ()->setRange(0.0f, depth);
    m_scatter->axisX()->setRange(0.0f, width);
    m_scatter->axisZ()->setRange(0.0f, depth);
    RecolourSeries();
}

void C3DNorvalyImageView::RecolourSeries()
{
    if (!m_surface || m_field.IsEmpty())
        return;
    NorvalyPalette palette;
    // The image's own extremes serve as the scale range until a usable one is found.
    double scaleMin = m_field.GetMinimum();
    double scaleMax = m_field.GetMaximum();
    if (m_scale) {
        m_scale->GetPalette(palette);
        double low = 0.0;
        double high = 0.0;
        // A range that is refused, not finite or empty is ignored, yet the palette read above is
        // still used.
        if (m_scale->GetRangeMinMax(low, high) && std::isfinite(low) && std::isfinite(high) && high > low) {
            scaleMin = low;
            scaleMax = high;
        }
    }
    // The height axis spans the image's values and the scale range, so that the colours of the
    // palette fall on the heights of the same values.
    double axisMin = std::min(m_field.GetMinimum(), scaleMin);
    double axisMax = std::max(m_field.GetMaximum(), scaleMax);
    // A flat image has no height span: 20 everywhere without a scale gives an axis from 20 to 21.
    if (!(axisMax > axisMin))
        axisMax = axisMin + 1.0;
    QLinearGradient gradient;
    // The range gradient covers the whole height axis, not just the scale. With an axis of 0 to
    // 100 and a scale of 20 to 60, the palette belongs between 0.2 and 0.6 of it, so both ranges
    // are passed.
    gradient.setStops(MakePaletteStops(palette, scaleMin, scaleMax, axisMin, axisMax));
    m_surface->axisY()->setRange(float(axisMin), float(axisMax));
    m_scatter->axisY()->setRange(float(axisMin), float(axisMax));
    m_surface->seriesList().value(0)->setBaseGradient(gradient);
    m_scatter->seriesList().value(0)->setBaseGradient(gradient);
}

bool C3DNorvalyImageView::eventFilter(QObject* watched, QEvent* event)
{
    // A drag ends in a button release and a zoom comes from the wheel, so these two events are
    // enough to notice a camera moved by mouse.
    if (watched == m_surface || watched == m_scatter) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            // The graph handles the event after this filter: read the camera once it has.
            QTimer::singleShot(0, this, [this] { TakeUserOrientation(); });
            break;
        default:
            break;
        }
    }
    // The base class returns false, so the event still goes on to the graph, which needs it to
    // move its camera.
    return QWidget::eventFilter(watched, event);
}

void C3DNorvalyImageView::TakeUserOrientation()
{
    QAbstract3DGraph* graph = ModeGraph();
    if (!graph || m_applying)
        return;
    const Q3DCamera* camera = graph->scene()->activeCamera();
    const Norvaly3dSceneOrientation now(camera->xRotation(), camera->yRotation(), camera->zoomLevel());
    // A plain click also ends in a release; this test keeps it from notifying the parents.
    if (now == m_orientation)
        return;
    // Stored before the notice goes out, so a receiver that asks for the orientation gets the new
    // one.
    m_orientation = now;
    NotifySceneChanged();
}

void C3DNorvalyImageView::NotifySceneChanged()
{
    // The first widget up the parent chain that knows the event takes it.
    for (QWidget* receiver = parentWidget(); receiver; receiver = receiver->parentWidget()) {
        // sendEvent runs the receiver's handler at once, so the event can live on the stack; a
        // false result means it was not recognised and the next parent is tried.
        QEvent notice(SceneChangedEventType());
        if (QCoreApplication::sendEvent(receiver, &notice))
            return;
    }
}

QImage C3DNorvalyImageView::RenderImage(QSize size)
{
    QAbstract3DGraph* graph = ModeGraph();
    if (!graph)
        return QImage();
    // An empty size means the view's own size while it is visible, else 640 x 480.
    if (size.isEmpty())
        size = (isVisible() && !this->size().isEmpty()) ? this->size() : kDefaultPictureSize;
    // Puts the stored orientation back on the camera, so the picture shows that view even if the
    // camera has moved since. The 0 passed below asks for no multisampling.
    ApplyOrientation();
    return graph->renderToImage(0, size);
}

bool C3DNorvalyImageView::CopyImageToClipboard()
{
    const QImage picture = RenderImage();
    QClipboard* clipboard = QApplication::clipboard();
    if (picture.isNull() || !clipboard)
        return false;
    clipboard->setImage(picture);
    return true;
}

bool C3DNorvalyImageView::PrintImage(const CString& companyName, const CString& sourceName)
{
    // Tested before the dialog, so the user is not asked for a printer when there is nothing to
    // print.
    if (!HasScene())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    return PrintImageTo(printer, companyName, sourceName);
}

bool C3DNorvalyImageView::PrintImageTo(QPrinter& printer, const CString& companyName,
                                       const CString& sourceName)
{
    // Rendered before the painter begins, so a missing picture starts no print job.
    const QImage picture = RenderImage();
    if (picture.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().height();
    QRect text(page.left(), page.top(), page.width(), lineHeight);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, companyName.toQString());
    text.translate(0, lineHeight);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, sourceName.toQString());
    // Leaves about one blank line under the two texts. With a page 1000 high starting at 0 and
    // lines of 100, the second text ends at 199, so the area starts at 299 and is 700 high.
    const QRect area(page.left(), text.bottom() + lineHeight, page.width(),
                     page.bottom() - text.bottom() - lineHeight);
    // A page too short for the picture still gets the two text lines.
    if (area.height() > 0) {
        const QSize fitted = picture.size().scaled(area.size(), Qt::KeepAspectRatio);
        // The picture is scaled up or down to fit, centred across the page and placed at the top
        // of the area.
        const QRect target(area.left() + (area.width() - fitted.width()) / 2, area.top(), fitted.width(),
                           fitted.height());
        painter.drawImage(target, picture);
    }
    return painter.end();
}

bool C3DNorvalyImageView::ExportImage(const CString& path, unsigned format)
{
    // Exactly one format is expected: a combination such as 3 matches neither and is refused.
    const char* type = format == kFormatPng ? "PNG" : format == kFormatJpeg ? "JPEG" : nullptr;
    if (!type || path.IsEmpty())
        return false;
    const QImage picture = RenderImage();
    if (picture.isNull())
        return false;
    // Encoded in memory first, so a failed encoding returns before the target path is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, type))
        return false;
    return AtomicFile::TryWriteAll(path.toQString(), bytes, nullptr, AtomicFile::Folder::MustExist);
}

void C3DNorvalyImageView::UpdateDpi()
{
    // Integer arithmetic, rounded down: 13 pixels at 96 dpi, 19 at 144 (13 * 144 / 96 = 19.5), and
    // at least 8.
    const int pixels = std::max(8, kLabelPixels * logicalDpiY() / 96);
    for (QAbstract3DGraph* graph :
         {static_cast<QAbstract3DGraph*>(m_surface), static_cast<QAbstract3DGraph*>(m_scatter)}) {
        // Skips the graphs when there is no scene to set fonts on.
        if (!graph)
            continue;
        QFont font = graph->activeTheme()->font();
        font.setPixelSize(pixels);
        graph->activeTheme()->setFont(font);
    }
}

} // namespace tessaro
