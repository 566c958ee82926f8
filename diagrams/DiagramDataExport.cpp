#include "diagrams/DiagramDataExport.h"

#include "app/SystemLog.h"
#include "diagrams/CPeDiagramSource.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/ValueText.h"

#include <QString>

namespace tessaro {

namespace {

struct SourceState
{
    CPeDiagramSource* source = nullptr;
    bool twoValues = false;
    bool valueOnX = false;
    DiagramPointHandle handle = 0;
};

// A cell: quoted when it holds the separator, a quote or a line break.
CString Cell(const CString& text, char separator)
{
    const QString value = text.toQString();
    if (!value.contains(QChar(separator)) && !value.contains('"') && !value.contains('\n') &&
        !value.contains('\r'))
        return text;
    QString quoted = value;
    quoted.replace("\"", "\"\"");
    return CString(("\"" + quoted + "\"").toUtf8().constData());
}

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

} // namespace

CString FormatDiagramData(const CString& caption, const std::vector<CPeDiagramSource*>& sources,
                          const CThermo* thermo, bool tabs)
{
    // Numbers always with a decimal point (the C locale), so that the file reads the same
    // everywhere; the list separator is then the comma.
    CDecimalByLocale decimal(false);
    const char separator = tabs ? '\t' : ',';
    const CString sep(QString(QChar(separator)).toUtf8().constData());
    CString text;
    text += Cell(caption, separator) + "\n";
    text += "\n";
    std::vector<SourceState> states;
    CString line;
    for (CPeDiagramSource* source : sources) {
        SourceState state;
        state.source = source;
        CString sourceCaption;
        source->GetSourceInfo(&sourceCaption, &state.twoValues, &state.valueOnX);
        states.push_back(state);
        line += Cell(sourceCaption, separator) + sep + sep;
        if (state.twoValues)
            line += sep;
        line += sep;
    }
    text += line + "\n";
    line = CString();
    for (SourceState& state : states) {
        const CString position = Label(*state.source, false);
        const CString value = Label(*state.source, true);
        line += Cell(position, separator) + sep;
        line += Cell(state.twoValues ? "L: " + value : value, separator) + sep;
        if (state.twoValues)
            line += Cell("U: " + value, separator) + sep;
        line += sep;
        state.handle = state.source->BeginPoints();
    }
    text += line + "\n";
    for (;;) {
        bool any = false;
        line = CString();
        for (SourceState& state : states) {
            if (state.handle != 0) {
                double x = 0.0, y = 0.0, y2 = 0.0;
                state.source->NextValue(&state.handle, &x, &y, &y2);
                any = true;
                line += Number(x, state.valueOnX, thermo) + sep;
                line += Number(y, !state.valueOnX, thermo) + sep;
                if (state.twoValues)
                    line += Number(y2, !state.valueOnX, thermo) + sep;
            } else {
                line += sep + sep;
                if (state.twoValues)
                    line += sep;
            }
            line += sep;
        }
        if (!any)
            break;
        text += line + "\n";
    }
    return text;
}

bool WriteDiagramData(const CString& path, const CString& caption,
                      const std::vector<CPeDiagramSource*>& sources, const CThermo* thermo, bool tabs,
                      CString* error)
{
    const CString text = FormatDiagramData(caption, sources, thermo, tabs);
    QString reason;
    if (AtomicFile::TryWriteAll(path.toQString(), QByteArray(text.GetString()), &reason))
        return true;
    if (error)
        *error = CString(reason.toUtf8().constData());
    return false;
}

void ReportDiagramError(QWidget*, const CString& text)
{
    SystemLog::Instance().Error(text, CDateTime::GetUTCSystemTime());
    if (!PESilent(0, 0))
        PEMessageBox(text, PE_MB_OK | PE_MB_ICONERROR);
}

} // namespace tessaro
