/*
 * Shows a trend recorded in a file and lets the user change which of its measurements are drawn.
 * OpenTrendFileWindow runs the measurement dialog before it reads the records, while a stored
 * description reads the file again without asking. Both ways end in one constructor, which keeps
 * the trend in a period object and the curves in a measurement set. Whenever either changes, the
 * pair is handed to the base window through ApplyTrend. Menu choices come back through OnCmdMsg
 * like other commands.
 */
#include "diagrams/ThermoProbeFileTrendWindow.h"

#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "diagrams/DiagramCommandIds.h"
#include "diagrams/ThermoProbeTrendDialog.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ThermoProbeMeasurementIdStream.h"
#include "platform/zentaro/ThermoProbeTrendFileReader.h"
#include "probes/ProbedThermoImageByMeasurements.h"

#include <QFileInfo>
#include <QMenu>

namespace tessaro {

ThermoProbeFileTrendWindow::ThermoProbeFileTrendWindow(const CString& path, ThermoProbeTrendPtr trend,
                                                       const std::vector<NorvalyMeasurementValue>& format,
                                                       const std::vector<ThermoProbeMeasurementId>& ids,
                                                       QWidget* parent)
    : ThermoProbeTrendMeWindow(parent), m_path(path),
      m_period(new ThermoProbeTrendPeriod(std::move(trend), InitialPeriod)), m_format(format), m_ids(ids),
      m_set(CreateActionMeasurementSet(ids)),
      m_drag(std::make_unique<ThermoProbeTrendDiagramDrag>(*this, InitialPeriod))
{
    setObjectName(QStringLiteral("ThermoProbeFileTrendWindow"));
    // An empty set stands in when the ids make none, because ShowWholeTrend dereferences m_set.
    if (!m_set)
        m_set = new ActionMeasurementSet();
    ShowWholeTrend();
    // From here on the drag object sees the window's events before the window does; the destructor
    // undoes this.
    installEventFilter(m_drag.get());
}

// The description constructor calls this while its delegation arguments are evaluated, so an
// exception leaves before the base window or a member has been built.
ThermoProbeFileTrendWindow::FileContent ThermoProbeFileTrendWindow::ReadFile(const CString& path)
{
    std::unique_ptr<ThermoProbeTrendFileReader> reader = ThermoProbeTrendFileReader::Create(path);
    FileContent content;
    content.format = reader->GetFormat();
    content.trend = reader->ReadTrend();
    return content;
}

// Only the trend is moved out of content. The format is passed by reference and stays valid, since
// the parameter lives until the delegated constructor has copied it.
ThermoProbeFileTrendWindow::ThermoProbeFileTrendWindow(const CString& path, FileContent content,
                                                       const std::vector<ThermoProbeMeasurementId>& ids,
                                                       QWidget* parent)
    : ThermoProbeFileTrendWindow(path, std::move(content.trend), content.format, ids, parent)
{}

ThermoProbeFileTrendWindow::ThermoProbeFileTrendWindow(const Persist& description, QWidget* parent)
    : ThermoProbeFileTrendWindow(description.GetPath(), ReadFile(description.GetPath()), description.GetIds(),
                                 parent)
{}

bool ThermoProbeFileTrendWindow::CreatePersist(ThermoProbeTrendMeWindowPersistPtr& persist) const
{
    persist = new Persist(m_path, m_ids);
    return true;
}

void ThermoProbeFileTrendWindow::Persist::Save(IOStream& out) const
{
    out.WriteStr("file_path", m_path);
    for (const ThermoProbeMeasurementId& id : m_ids) {
        out.WriteKey("probe");
        SaveThermoProbeMeasurementId(out, id);
    }
}

// Appends to m_ids and so expects a freshly made description. A probe block that does not load is
// dropped while the others are kept, and the value of an unknown key is skipped so that reading
// goes on at the next key.
void ThermoProbeFileTrendWindow::Persist::Load(IIStream& in)
{
    CString key;
    while (in.ReadKey(key)) {
        if (key == "file_path") {
            m_path = in.ReadStr();
        } else if (key == "probe") {
            ThermoProbeMeasurementId id;
            if (LoadThermoProbeMeasurementId(in, id))
                m_ids.push_back(id);
        } else {
            in.SkipValue();
        }
    }
}

std::unique_ptr<ThermoProbeTrendMeWindow>
ThermoProbeFileTrendWindow::Persist::CreateWindow(ThermoDoc*, const QRect& rect, QWidget* parent, int id)
{
    // Only CException becomes a null result; an exception of another type passes on to the caller.
    try {
        CWaitCursor wait;
        auto window = std::make_unique<ThermoProbeFileTrendWindow>(*this, parent);
        window->setGeometry(rect);
        window->setProperty("controlId", id);
        return window;
    } catch (const CException& failure) {
        SystemLog::Instance().Error(failure.GetErrorMessage(), CDateTime::GetUTCSystemTime());
        return nullptr;
    }
}

ThermoProbeFileTrendWindow::~ThermoProbeFileTrendWindow()
{
    // Members are destroyed after this body, so m_drag still exists here and receives no events
    // from the teardown that follows.
    removeEventFilter(m_drag.get());
}

std::unique_ptr<ThermoProbeFileTrendWindow>
ThermoProbeFileTrendWindow::OpenTrendFileWindow(const CString& path, const QRect& rect, QWidget* parent,
                                                int id)
{
    try {
        std::unique_ptr<ThermoProbeTrendFileReader> reader = ThermoProbeTrendFileReader::Create(path);
        const std::vector<ThermoProbeMeasurementId> fileIds = FromMeasurementValues(reader->GetFormat());
        CRefcountPtr<ProbedThermoImageByMeasurements> image = CreateProbedThermoImageByMeasurements(fileIds);
        ThermoProbeTrendDialog dialog(*image, ThermoProbeTrendDialog::ModeTrendFile, parent);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        CWaitCursor wait;
        // The records are asked for only after OK, so a cancelled dialog never gets as far as
        // ReadTrend.
        ThermoProbeTrendPtr trend = reader->ReadTrend();
        auto window = std::make_unique<ThermoProbeFileTrendWindow>(path, trend, reader->GetFormat(),
                                                                   dialog.Selection(), parent);
        window->setGeometry(rect);
        window->setProperty("controlId", id);
        return window;
    } catch (const CException& failure) {
        PEMessageBox(failure.GetErrorMessage(), PE_MB_OK | PE_MB_ICONERROR);
        return nullptr;
    }
}

CString ThermoProbeFileTrendWindow::TrendFileTitleName(const CString& path)
{
    // Backslashes are turned into slashes first, so that a Windows path gives its last component
    // on every platform.
    QString name = QFileInfo(path.toQString().replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    for (const char* extension : {"irtrend", "irtrend.csv"}) {
        const QString ending = QString::fromLatin1(extension);
        // The extra character chopped is the dot: "run1.irtrend" loses 8 characters and
        // "run1.irtrend.csv" loses 12, and both give "run1". The length test keeps a file named
        // just "irtrend" whole.
        if (name.length() > ending.length() && name.endsWith(ending, Qt::CaseInsensitive)) {
            name.chop(ending.length() + 1);
            break;
        }
    }
    return CString(name);
}

CString ThermoProbeFileTrendWindow::GetTitle() const
{
    return FormatString("%s: %s", TrendFileTitleName(m_path).GetString(), GetShortTitle().GetString());
}

// Takes the first and last record as the ends of the period, which relies on the records being in
// time order. With no records the period stays as it was.
void ThermoProbeFileTrendWindow::ShowWholeTrend()
{
    const ThermoProbeTrendPtr& trend = m_period->GetTrend();
    CDateTime cursor;
    if (trend && !trend->IsEmpty()) {
        const ThermoProbeTrendDataBuffer& data = trend->GetData();
        const CDateTime first = data.GetTime(0);
        const CDateTime last = data.GetTime(data.GetRecordCount() - 1);
        m_period->SetFixedTrendPeriod(first, last);
        m_drag->SetFullTrendPeriod(GetUpperBoundTrendPeriod(last - first));
        // Midpoint in days: records from day 10.0 to day 10.5 put the cursor at 10.25.
        cursor = CDateTime((first.GetDays() + last.GetDays()) / 2.0);
    }
    ApplyTrend(m_period, *m_set);
    // The time of the document's image replaces the midpoint, also when the trend is empty. If
    // neither gives a time, no cursor is shown.
    if (const ThermoDoc* document = GetThermoDocInstance())
        if (const CThermo* thermo = document->GetThermo())
            cursor = CDateTime::FromQDateTime(thermo->UTCDateTime());
    if (!cursor.IsZero())
        ShowCursor(cursor, false);
}

bool ThermoProbeFileTrendWindow::SetShownIds(const std::vector<ThermoProbeMeasurementId>& ids)
{
    // The set is made before anything is stored, so a failure leaves the window as it was. m_ids
    // and m_set must change together: the set is what is drawn, and the ids are what CreatePersist
    // saves.
    CRefcountPtr<ActionMeasurementSet> set = CreateActionMeasurementSet(ids);
    if (!set)
        return false;
    m_ids = ids;
    m_set = set;
    ApplyTrend(m_period, *m_set);
    return true;
}

void ThermoProbeFileTrendWindow::SelectMeasurements()
{
    // Built from the whole file format and not from m_ids, so that measurements not shown at
    // present can be chosen too.
    CRefcountPtr<ProbedThermoImageByMeasurements> image =
        CreateProbedThermoImageByMeasurements(FromMeasurementValues(m_format));
    ThermoProbeTrendDialog dialog(*image, ThermoProbeTrendDialog::ModeTrendFile, this);
    // Has to come before exec, which fills the tree and its ticks from the selection once.
    dialog.Selection() = m_ids;
    if (dialog.exec() == QDialog::Accepted)
        SetShownIds(dialog.Selection());
}

bool ThermoProbeFileTrendWindow::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // Any code other than the update code runs the command. Both ids count as handled even when an
    // update comes without a CmdUI.
    const bool update = code == CN_UPDATE_COMMAND_UI;
    switch (id) {
    case DiagramCommand::SelectTrendMeasurements:
        if (!update)
            SelectMeasurements();
        else if (ui)
            ui->Enable(true);
        return true;
    case DiagramCommand::WholeTrendPeriod:
        if (!update)
            ShowWholeTrend();
        else if (ui)
            ui->Enable(true);
        return true;
    default:
        return ThermoProbeTrendMeWindow::OnCmdMsg(id, code, ui);
    }
}

void ThermoProbeFileTrendWindow::ShowContextMenuAt(const QPoint& global, bool alignRight)
{
    QMenu menu(this);
    // Each entry gets its state from OnCmdMsg before the menu opens, so Export and Close are
    // enabled or disabled by the base class.
    const auto add = [&](unsigned id, const char* key, const char* text) {
        QAction* action = menu.addAction(TranslateText(key, text).toQString());
        action->setData(id);
        CmdUI ui(id);
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        CommandDispatcher::ApplyState(*action, ui, true);
    };
    add(DiagramCommand::SelectTrendMeasurements, "TA002234", "Select Measurements...");
    menu.addSeparator();
    add(DiagramCommand::WholeTrendPeriod, "TA002235", "Whole Period");
    menu.addSeparator();
    add(DiagramCommand::ExportTrend, "M0138", "Export...");
    menu.addSeparator();
    add(DiagramCommand::CloseTrend, "M0014", "Close");
    QPoint at = global;
    // For right alignment the given point is the menu's right edge: at x 500 a menu 180 wide opens
    // at 320. The width is taken only now, when all entries are in.
    if (alignRight)
        at.rx() -= menu.sizeHint().width();
    QAction* chosen = menu.exec(at);
    // The menu gives null when it is dismissed without a choice.
    if (chosen && chosen->data().isValid())
        OnCmdMsg(chosen->data().toUInt(), CN_COMMAND, nullptr);
}

} // namespace tessaro
