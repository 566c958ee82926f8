/*
 * Drives the rest of a report run from inside a modal dialog. OnInitDialog sizes the bar to the
 * document's image count and starts a single-shot timer, so the dialog can show before the work
 * begins. The timer runs AddRemainingFrames, which moves the bar, has the job add one report frame
 * and then lets pending events through. The dialog's visibility is the stop signal: once Cancel
 * has hidden it, the loop ends and the result is left alone.
 */
#include "reports/CDialogReportProgress.h"

#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "reports/ReportJob.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

// The page size is raised to at least 1 because AddRemainingFrames advances by it; with 0 its loop
// would never end.
CDialogReportProgress::CDialogReportProgress(ReportJob& job, int imagesPerFrame, QWidget* parent)
    : KeyedDialog(parent), m_job(job), m_imagesPerFrame(std::max(1, imagesPerFrame))
{
    setObjectName(QStringLiteral("186"));
    setWindowTitle(QStringLiteral("D0156_Report Wizard"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("WD0159_Please wait, your report is being created..."), this));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("425"));
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    auto* cancel = new QPushButton(QStringLiteral("D0001_Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &CDialogReportProgress::AddRemainingFrames);
    resize(360, 120);
}

CDialogReportProgress::~CDialogReportProgress() = default;

void CDialogReportProgress::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    const ThermoDoc* document = m_job.GetDocument();
    m_bar->setRange(0, document ? document->GetImageSequence().GetCount() : 0);
    m_bar->setValue(0);
    m_timer->start();
}

void CDialogReportProgress::StepProgressToEnd(QProgressBar& bar, int position)
{
    // A bar paints its last step only when the value passes through it: widen the range by one,
    // step beyond, and put the range back.
    if (position >= bar.maximum()) {
        // With a range of 0 to 5 and position 5, the range becomes 0 to 6, the value 6, and then
        // both go back to 5.
        const int maximum = bar.maximum();
        bar.setRange(bar.minimum(), maximum + 1);
        bar.setValue(maximum + 1);
        bar.setRange(bar.minimum(), maximum); // Qt resets a value outside the range
        bar.setValue(maximum);
        return;
    }
    bar.setValue(position);
}

void CDialogReportProgress::AddRemainingFrames()
{
    m_timer->stop();
    const ThermoDoc* document = m_job.GetDocument();
    const int images = document ? document->GetImageSequence().GetCount() : 0;
    // Starts at the second report frame, since the first exists already. With 5 images and 2 per
    // frame, first is 2 and then 4, and the bar goes to 4 and then to 5, capped by its maximum.
    for (int first = m_imagesPerFrame; isVisible() && first < images; first += m_imagesPerFrame) {
        StepProgressToEnd(*m_bar, std::min(first + m_imagesPerFrame, m_bar->maximum()));
        if (!m_job.AddReportFrame(first)) {
            EndDialog(QDialog::Rejected);
            return;
        }
        // Cancel is pressed between two report frames.
        QCoreApplication::processEvents();
    }
    // A dialog hidden by Cancel must not be ended again as accepted.
    if (isVisible())
        EndDialog(QDialog::Accepted);
}

} // namespace tessaro
