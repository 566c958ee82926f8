#pragma once
// CDialogReportProgress: "Report Wizard", shown while a report job adds its report frames after
// the first one. 100 ms after it opens it adds the remaining frames from its timer, inside its own
// modal loop, moving the bar to each frame's last image; it ends with OK when every frame was
// added, with Cancel when one failed. Cancel stops after the frame under way.
// User-interface thread only.
#include "platform/framework/KeyedDialog.h"

class QProgressBar;
class QTimer;

namespace tessaro {

class ReportJob;

class CDialogReportProgress : public KeyedDialog
{
    Q_OBJECT
public:
    CDialogReportProgress(ReportJob& job, int imagesPerFrame, QWidget* parent = nullptr);
    ~CDialogReportProgress() override;

    // Adds the report frames from the second on (the timer's work); public for tests that play the
    // dialog.
    void AddRemainingFrames();
    QProgressBar* GetProgressBar() const { return m_bar; }
    // Shows the bar's position completely, also its last step.
    static void StepProgressToEnd(QProgressBar& bar, int position);

protected:
    void OnInitDialog() override;

private:
    ReportJob& m_job;
    int m_imagesPerFrame;
    QProgressBar* m_bar = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace tessaro
