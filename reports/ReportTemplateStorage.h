#pragma once
// The program's one report template storage ("Calvetro LD", below the company's data folder),
// made on first use and kept until exit, and the start-up step that installs the shipped
// templates once. User-interface thread only.
#include "platform/quillet/CReportTemplateStorage.h"

namespace tessaro {

CReportTemplateStorage& GetReportTemplateStorage();

} // namespace tessaro
