// Shows a report dialog as a report run shows it and saves a picture of it to the path in
// CALVETRO_SCREENSHOT: "Report Generator" over the shipped templates with an open image, its
// preview made by LibreOffice in the background when installed and shown once ready (waited for
// at most 80 s) ("ReportGenerator"), or "Report Wizard" part way
// through a run ("ReportWizard").
// Usage: screenshot_report_dialogs <ReportGenerator|ReportWizard>
#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CThermo.h"
#include "platform/quillet/CReportTemplatePreviews.h"
#include "platform/quillet/CWordReportServer.h"
#include "reports/CDialogReportProgress.h"
#include "reports/CDialogReportTemplates.h"
#include "reports/ReportJob.h"
#include "reports/ReportTemplateStorage.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (argc < 2 || output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture> screenshot_report_dialogs "
                             "<ReportGenerator|ReportWizard>\n");
        return 2;
    }
    QTemporaryDir profile;
    if (!profile.isValid())
        return 1;
    WinAppRegistry::SetProfilePath(profile.filePath(QStringLiteral("profile.ini")));
    GetReportTemplateStorage().InstallShippedTemplates();
    ThermoDoc document;
    CPreloadImageList frames;
    for (const char* name : {"roof-1.irt", "roof-2.irt", "roof-3.irt"})
        frames.push_back(test::InMemoryFrame(name, CThermo::Create(4, 3, CThermo::TypeTemperature)));
    if (!document.GetImageSequence().AppendImages(frames, WorkflowKindSequence))
        return 1;

    const QString kind = QString::fromLocal8Bit(argv[1]);
    bool saved = false;
    const ModalPlayerScope player([&](QDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
        if (auto* wizard = dynamic_cast<CDialogReportProgress*>(&dialog)) {
            wizard->GetProgressBar()->setRange(0, 10);
            wizard->GetProgressBar()->setValue(4);
            QApplication::processEvents();
        }
        const auto* preview = dialog.findChild<QLabel*>(QStringLiteral("170"));
        if (dynamic_cast<CDialogReportTemplates*>(&dialog) && preview && preview->pixmap().isNull()) {
            QEventLoop ready;
            QObject::connect(&CWordReportServer::Instance().GetTemplatePreviews(),
                             &CReportTemplatePreviews::PreviewReady, &ready, &QEventLoop::quit);
            QTimer::singleShot(80000, &ready, &QEventLoop::quit);
            ready.exec();
            QApplication::processEvents();
        }
        saved = screenshot::SavePicture(dialog, output);
        return int(QDialog::Rejected);
    });
    if (kind == QStringLiteral("ReportGenerator")) {
        CDialogReportTemplates dialog;
        ModalRunner::Run(dialog);
    } else if (kind == QStringLiteral("ReportWizard")) {
        ReportJob job;
        CDialogReportProgress dialog(job, 4);
        ModalRunner::Run(dialog);
    } else {
        std::fprintf(stderr, "unknown dialog %s\n", argv[1]);
        return 2;
    }
    return saved ? 0 : 1;
}
