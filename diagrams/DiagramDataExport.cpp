#include "diagrams/DiagramDataExport.h"

#include "app/SystemLog.h"
#include "diagrams/CPeDiagramSource.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/ValueText.h"
#include "platform/ostrel/CTableFile.h"

#include <QString>

#include <memory>

namespace tessaro {

namespace {

struct SourceState
{
    CPeDiagramSource* source = nullptr;
    bool twoValues = false;
    bool valueOnX = false;
    DiagramPointHandle handle = 0;
};

CString Label(CPeDiagramSource& source, bool valueAxis)
{
    int flags = 0;
    CString unit;
    CString name;
    source.GetAxisText(valueAxis, flags, unit, name);
    if (name.IsEmpty())
        return unit;
    return unit.IsEmpty() ? name : name + " " + unit;
}

CString Number(double value, bool temperature, const CThermo* thermo)
{
    return temperature ? T2S(thermo, value, -1) : FormatString("%g", value);
}

// Appends the file's rows to the table.
void FillDiagramTable(CTableFile& table, const CString& caption,
                      const std::vector<CPeDiagramSource*>& sources, const CThermo* thermo)
{
    table.AddRow({caption});
    table.AddRow({});
    std::vector<SourceState> states;
    std::vector<CString> row;
    // Each source takes its columns and one empty column; the row ends with one more empty cell.
    for (CPeDiagramSource* source : sources) {
        SourceState state;
        state.source = source;
        CString sourceCaption;
        source->GetSourceInfo(&sourceCaption, &state.twoValues, &state.valueOnX);
        states.push_back(state);
        row.insert(row.end(), {sourceCaption, CString(), CString()});
        if (state.twoValues)
            row.emplace_back();
    }
    row.emplace_back();
    table.AddRow(std::move(row));
    row.clear();
    for (SourceState& state : states) {
        const CString value = Label(*state.source, true);
        row.push_back(Label(*state.source, false));
        row.push_back(state.twoValues ? "L: " + value : value);
        if (state.twoValues)
            row.push_back("U: " + value);
        row.emplace_back();
        state.handle = state.source->BeginPoints();
    }
    row.emplace_back();
    table.AddRow(std::move(row));
    for (;;) {
        bool any = false;
        row.clear();
        for (SourceState& state : states) {
            if (state.handle != 0) {
                double x = 0.0, y = 0.0, y2 = 0.0;
                state.source->NextValue(&state.handle, &x, &y, &y2);
                any = true;
                row.push_back(Number(x, state.valueOnX, thermo));
                row.push_back(Number(y, !state.valueOnX, thermo));
                if (state.twoValues)
                    row.push_back(Number(y2, !state.valueOnX, thermo));
            } else {
                row.insert(row.end(), state.twoValues ? 3 : 2, CString());
            }
            row.emplace_back();
        }
        if (!any)
            break;
        row.emplace_back();
        table.AddRow(std::move(row));
    }
}

// The data file's table: tab-separated, or CSV with the list separator that goes with the decimal
// sign the numbers are written with now.
std::unique_ptr<CTableFile> MakeDiagramDataTable(bool tabs)
{
    if (tabs)
        return std::make_unique<CTableFileText>();
    return std::make_unique<CTableFileCsv>(
        CTableFileCsv::SeparatorForDecimalSign(GetCurrentDecimalSeparator()));
}

} // namespace

std::unique_ptr<CTableFile> MakeDiagramTable(bool tabs)
{
    if (tabs)
        return std::make_unique<CTableFileText>();
    return std::make_unique<CTableFileCsv>();
}

CString FormatDiagramData(const CString& caption, const std::vector<CPeDiagramSource*>& sources,
                          const CThermo* thermo, bool tabs)
{
    // The text table writes numbers with a decimal point; the CSV table with the locale's decimal
    // sign, which its separator never equals.
    const CDecimalByLocale decimal(!tabs);
    const std::unique_ptr<CTableFile> table = MakeDiagramDataTable(tabs);
    FillDiagramTable(*table, caption, sources, thermo);
    return CString(table->GetText().toUtf8().constData());
}

bool WriteDiagramData(const CString& path, const CString& caption,
                      const std::vector<CPeDiagramSource*>& sources, const CThermo* thermo, bool tabs,
                      CString* error)
{
    // The text table writes numbers with a decimal point; the CSV table with the locale's decimal
    // sign, which its separator never equals.
    const CDecimalByLocale decimal(!tabs);
    const std::unique_ptr<CTableFile> table = MakeDiagramDataTable(tabs);
    FillDiagramTable(*table, caption, sources, thermo);
    CString reason;
    if (table->WriteTo(path, reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

void ReportDiagramError(QWidget*, const CString& text)
{
    SystemLog::Instance().Error(text, CDateTime::GetUTCSystemTime());
    if (!PESilent(0, 0))
        PEMessageBox(text, PE_MB_OK | PE_MB_ICONERROR);
}

} // namespace tessaro
