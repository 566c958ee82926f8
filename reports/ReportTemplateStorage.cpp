#include "reports/ReportTemplateStorage.h"

#include "app/CalvetroApp.h"
#include "app/ProductInfo.h"
#include "platform/quillet/CWordReportServer.h"
#include "reports/ReportJob.h"

namespace tessaro {

namespace {

CReportTemplateStorage CreateReportTemplateStorage()
{
    return CReportTemplateStorage(CWordReportServer::Instance(), GetProductInfo().companyName, "Calvetro LD");
}

// Start-up installs the shipped templates once; the shell's print request runs a report job.
// Installers registered before this one run first.
const bool registered = [] {
    CalvetroApp::Services& services = CalvetroApp::GetServices();
    services.initReportLibrary = [previous = std::move(services.initReportLibrary)] {
        if (previous)
            previous();
        GetReportTemplateStorage().InstallShippedTemplates();
    };
    services.startReport = [] {
        ReportJob job;
        job.ChooseTemplateAndStart();
    };
    return true;
}();

} // namespace

CReportTemplateStorage& GetReportTemplateStorage()
{
    static CReportTemplateStorage storage = CreateReportTemplateStorage();
    return storage;
}

} // namespace tessaro
