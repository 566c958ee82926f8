/*
 * Keeps a list of check boxes and a document's sub-frame mask in step, in both directions. Bus
 * messages lead to ShowDocument, which rebuilds or rechecks the items; a user's click arrives
 * through itemChanged at ApplyChecks, which collects a mask from the checks and sets it on the
 * document. m_filling keeps the first path from setting off the second. The m_shown members record
 * what the list displays, so that both paths can tell whether anything differs.
 */
#include "panes/SuperFrameDialog.h"

#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "panes/ToolsPanel.h"
#include "platform/norvaly/CThermo.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The tools panel holds the pane as its super-frame page, shown for images with sub-frames.
const bool registered = ToolsPanel::AddToolWindowMaker(ToolsPanel::paneSuperFrames, [](ToolsPanel& panel) {
    // The second member decides whether the panel shows the pane. The empty third one means the
    // panel asks this window nothing on bus messages; the pane receives them through its own
    // subscriber base.
    return ToolsPanel::ToolWindow{
        new SuperFrameDialog(&panel), // owned by the panel
        [](ThermoDoc* document) { return SuperFrameDialog::HasSubFrames(document); },
        {}};
});

// "Frame A", "Frame B - 250 µs", ...: the letter counts from 'A'; a known time follows.
QString ItemText(int index, double time)
{
    QString text = TranslateText("S0142", "Frame").toQString() + QLatin1Char(' ') +
                   QChar(QLatin1Char('A').unicode() + index);
    // A time of exactly 0 means unknown and adds no suffix; ShowDocument passes 0 for an item that
    // has no entry in the times. The %g format drops trailing zeros, so 250.0 reads as 250.
    if (time != 0.0)
        text += QStringLiteral(" - ") + QString::asprintf("%g", time) + QStringLiteral(" \u00b5s");
    return text;
}

} // namespace

SuperFrameDialog::SuperFrameDialog(QWidget* parent)
    : QWidget(parent), AppMessageSubscriber(AppMessageList::Normal)
{
    setObjectName(QStringLiteral("SuperFrameDialog"));
    setMinimumWidth(kMinimumTrackWidth);
    setMaximumWidth(kMaximumTrackWidth);
    // Room for a few items even while the pane is folded and never laid out.
    setMinimumHeight(kMinimumHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("7058"));
    layout->addWidget(m_list);
    // Qt emits itemChanged for checks set by code as well as by the user, so without the m_filling
    // test ShowDocument would write half-filled masks back to the document.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        if (!m_filling)
            ApplyChecks();
    });
    resize(sizeHint());
    SetEnabled(1);
}

SuperFrameDialog::~SuperFrameDialog() = default;

ThermoDoc* SuperFrameDialog::GetDocument() const
{
    return m_document;
}

QSize SuperFrameDialog::sizeHint() const
{
    return QSize(160, 110);
}

bool SuperFrameDialog::HasSubFrames(const ThermoDoc* document)
{
    const CThermo* thermo = document ? document->GetThermo() : nullptr;
    // A single sub-frame leaves nothing to choose, so it takes at least two.
    return thermo && thermo->GetSubFrameCount() > 1;
}

void SuperFrameDialog::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::NewCurrentPicture:
        // A message from a sender that is not a ThermoDoc leaves the list and the bound document
        // as they are.
        if (auto* document = dynamic_cast<ThermoDoc*>(message.sender))
            ShowDocument(document);
        break;
    case AppMsg::ContentReset:
        ShowDocument(nullptr);
        break;
    default:
        break;
    }
}

void SuperFrameDialog::ShowDocument(ThermoDoc* document)
{
    // Set before the early return below: another document may have the same count, mask and times,
    // and later checks must still go to the new one.
    m_document = document;
    const CThermo* thermo = document ? document->GetThermo() : nullptr;
    const int count = thermo ? thermo->GetSubFrameCount() : 0;
    const std::uint32_t mask = document ? document->GetSuperFrameMask() : 0u;
    const std::vector<double> times = thermo ? thermo->GetSubFrameTimes() : std::vector<double>{};
    if (count == m_shownCount && mask == m_shownMask && times == m_shownTimes)
        return;
    m_filling = true;
    m_shownMask = mask;
    // Items are made anew only when their number or texts change. A different mask alone keeps the
    // items and just sets the checks below.
    if (count != m_shownCount || times != m_shownTimes) {
        m_shownCount = count;
        m_shownTimes = times;
        m_list->clear();
        for (int i = 0; i < count; ++i) {
            const double time = std::size_t(i) < times.size() ? times[std::size_t(i)] : 0.0;
            auto* item = new QListWidgetItem(ItemText(i, time), m_list); // owned by the list
            // These flags replace the defaults, so an item can be checked but not selected, edited
            // or dragged.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < m_list->count(); ++i) {
        // Bit i belongs to item i: a mask of 5, binary 101, checks items 0 and 2. The test against
        // 32 comes first because shifting a 32-bit value by 32 or more is undefined; items beyond
        // that show unchecked.
        const bool checked = i < 32 && (mask & (std::uint32_t(1) << unsigned(i))) != 0;
        m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void SuperFrameDialog::ApplyChecks()
{
    std::uint32_t mask = 0;
    for (int i = 0; i < m_list->count() && i < 32; ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            mask |= std::uint32_t(1) << unsigned(i);
    // Recorded before the document is told. If the call leads back to ShowDocument with this mask
    // and the same sub-frames, the list is already up to date and is left alone.
    m_shownMask = mask;
    // The QPointer turns null when the document is destroyed, and the checks then change only the
    // list.
    if (m_document)
        m_document->SetSuperFrameMask(mask);
}

} // namespace tessaro
