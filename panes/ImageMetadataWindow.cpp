#include "panes/ImageMetadataWindow.h"

#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "panes/MetadataCompositeProp.h"
#include "panes/ToolsPanel.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/ostrel/CEntryGrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The tools panel holds the window in its metadata pane, offered when the image carries metadata.
const bool registered = ToolsPanel::AddToolWindowMaker(ToolsPanel::paneMetadata, [](ToolsPanel& panel) {
    auto* window = new ImageMetadataWindow(&panel); // owned by the panel
    window->Create(&panel);
    return ToolsPanel::ToolWindow{
        window, [](ThermoDoc* document) { return ImageMetadataWindow::HasMetadata(document); }, {}};
});

} // namespace

ImageMetadataWindow::ImageMetadataWindow(QWidget* parent)
    : QWidget(parent), AppMessageSubscriber(AppMessageList::Normal)
{
    setObjectName(QStringLiteral("ImageMetadataWindow"));
    setWindowTitle(TranslateText("TA001638", "Image Metadata").toQString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_inspector = new CEntryGrid(this);
    m_inspector->setObjectName(QStringLiteral("1"));
    m_inspector->setFocusPolicy(Qt::StrongFocus);
    m_inspector->header()->hide();
    m_inspector->InsertColumn(0, CString(), kNameColumnPercent);
    m_inspector->InsertColumn(1, CString(), 100 - kNameColumnPercent);
    m_inspector->StretchColumns();
    layout->addWidget(m_inspector);
    ApplyMinimumWidth();
    setMaximumWidth(kMaximumWidth);
    SetEnabled(1);
}

ImageMetadataWindow::~ImageMetadataWindow()
{
    SetEnabled(0);
    m_inspector->DeleteAllRows();
}

bool ImageMetadataWindow::Create(QWidget* parent)
{
    hide();
    setParent(parent);
    setGeometry(0, 0, 100, 200);
    return true;
}

void ImageMetadataWindow::ApplyMinimumWidth()
{
    setMinimumWidth(logicalDpiX() * kMinimumWidth96 / 96);
}

QSize ImageMetadataWindow::sizeHint() const
{
    return m_viewSize.isValid() ? m_viewSize : QWidget::sizeHint();
}

bool ImageMetadataWindow::HasMetadata(const ThermoDoc* document)
{
    CThermo* thermo = document ? document->GetThermo(false) : nullptr;
    if (!thermo)
        return false;
    const CompositeThermo composite(*thermo);
    for (int k = 0; k < composite.GetImageCount(); ++k) {
        const CThermo* image = composite.GetImage(k);
        if (image && !image->GetMetadata().isEmpty())
            return true;
    }
    return false;
}

void ImageMetadataWindow::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::NewCurrentPicture:
        m_pictureRefresh.PictureChanged();
        break;
    case AppMsg::DpiChanged:
        ApplyMinimumWidth();
        break;
    case AppMsg::ContentLoaded:
        if (auto* document = dynamic_cast<ThermoDoc*>(message.sender))
            m_document = document;
        AskRefresh();
        break;
    case AppMsg::ContentReset:
        m_document = nullptr;
        AskRefresh();
        break;
    default:
        break;
    }
}

void ImageMetadataWindow::AskRefresh()
{
    m_refreshPending = 1;
    if (isVisible())
        Refresh();
}

void ImageMetadataWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_refreshPending)
        Refresh();
}

void ImageMetadataWindow::Refresh()
{
    m_refreshPending = 0;
    m_pictureRefresh.Refreshed();
    if (!m_document) {
        SetActiveProp(nullptr);
        m_composite.reset();
        return;
    }
    CThermo* thermo = m_document->GetThermo(false);
    if (!m_composite || !m_composite->UpdateValues(thermo)) {
        auto built = std::make_unique<MetadataCompositeProp>(thermo);
        SetActiveProp(built.get());
        m_composite = std::move(built); // the previous tree goes after the grid let go of it
    } else {
        UpdateShownValues();
    }
    if (!m_composite)
        return;
    const QSize view = m_inspector->ApproximateViewSize(m_composite->GetSubPropCount());
    if (m_composite->GetSubPropCount() > 0 && !view.isEmpty() && view.height() != height()) {
        m_viewSize = QSize(width(), view.height());
        resize(m_viewSize);
        updateGeometry();
        if (parentWidget())
            QCoreApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
    }
}

void ImageMetadataWindow::SetActiveProp(const MetadataCompositeProp* composite)
{
    m_inspector->SetRedraw(false);
    m_inspector->DeleteAllRows();
    const int count = composite ? composite->GetSubPropCount() : 0;
    for (int index = 0; index < count; ++index) {
        const MetadataStringProp* property = composite->GetSubProp(index);
        if (property->IsHeading()) {
            m_inspector->InsertCategory(-1, property->GetDisplayName());
            continue;
        }
        const int row = m_inspector->InsertRow(-1, property->GetDisplayName());
        m_inspector->SetCell(row, 1, property->GetEditValue());
    }
    m_inspector->SetRedraw(true);
}

void ImageMetadataWindow::UpdateShownValues()
{
    const int count = std::min(m_composite->GetSubPropCount(), m_inspector->GetRowCount());
    for (int index = 0; index < count; ++index) {
        const MetadataStringProp* property = m_composite->GetSubProp(index);
        if (!property->IsHeading())
            m_inspector->SetCellText(index, 1, property->GetEditValue());
    }
}

} // namespace tessaro
