#pragma once
// ThermoProbeFileTrendWindow: a trend window over a recorded trend file (binary or CSV), read once
// and whole. It shows the file's whole period with the measurements the user chose, and offers
// Select Measurements, Whole Period, Export and Close in its context menu. OpenTrendFileWindow
// asks for the measurements first (the trend measurement dialog in trend-file mode).
#include "diagrams/ThermoProbeTrendMeWindow.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeTrendDiagramDrag.h"

#include <memory>
#include <vector>

namespace tessaro {

class ThermoProbeFileTrendWindow : public ThermoProbeTrendMeWindow
{
public:
    // The stored description: the file and the shown measurements. Block layout: "file_path"
    // (string), then one "probe" block per shown measurement.
    class Persist final : public ThermoProbeTrendMeWindowPersist
    {
    public:
        static constexpr const char* Key = "thermo_probe_file_trend_window";

        Persist() = default;
        Persist(const CString& path, const std::vector<ThermoProbeMeasurementId>& ids)
            : m_path(path), m_ids(ids)
        {}

        CString GetPersistKey() const override { return Key; }
        void Save(IOStream& out) const override;
        void Load(IIStream& in) override;
        // Reads the file again; a file that cannot be read gives null and an error line in the
        // event log. The document is not used.
        std::unique_ptr<ThermoProbeTrendMeWindow> CreateWindow(ThermoDoc* document, const QRect& rect,
                                                               QWidget* parent, int id) override;

        const CString& GetPath() const { return m_path; }
        const std::vector<ThermoProbeMeasurementId>& GetIds() const { return m_ids; }

    private:
        CString m_path;
        std::vector<ThermoProbeMeasurementId> m_ids;
    };

    // The period a new window is made with (two hours), until the whole trend is shown.
    static constexpr e_ThermoProbeTrendPeriod InitialPeriod = ThermoProbeTrendPeriodTwoHours;

    // A window over a read trend, its format and the chosen measurements (ids that give no
    // measurement set show no curve).
    ThermoProbeFileTrendWindow(const CString& path, ThermoProbeTrendPtr trend,
                               const std::vector<NorvalyMeasurementValue>& format,
                               const std::vector<ThermoProbeMeasurementId>& ids, QWidget* parent = nullptr);
    // A window over the file a description names, read again. Throws CException when the file
    // cannot be read.
    explicit ThermoProbeFileTrendWindow(const Persist& description, QWidget* parent = nullptr);
    ~ThermoProbeFileTrendWindow() override;

    // Reads the file's format, asks for the measurements (none preselected), then reads the trend
    // and makes the window (with the given geometry, parent and object name). Null when the user
    // cancels; a file that cannot be read is reported in an error box and gives null too.
    static std::unique_ptr<ThermoProbeFileTrendWindow>
    OpenTrendFileWindow(const CString& path, const QRect& rect, QWidget* parent, int id);

    // A description with the path and the shown measurements.
    bool CreatePersist(ThermoProbeTrendMeWindowPersistPtr& persist) const override;
    // "<file name>: <short title>".
    CString GetTitle() const override;
    // The name a title shows for a path: its last component, without a trend extension.
    static CString TrendFileTitleName(const CString& path);

    // Fixes the period to the trend's records, shows the chosen measurements and puts the cursor
    // at the document's current image, else in the middle.
    void ShowWholeTrend();
    // The measurement dialog over the file's measurements with the shown ones preselected; OK
    // shows the chosen ones.
    void SelectMeasurements();

    const CString& GetPath() const { return m_path; }
    const std::vector<ThermoProbeMeasurementId>& GetShownIds() const { return m_ids; }
    // Shows other measurements of the file; false (nothing changed) when they make no set.
    bool SetShownIds(const std::vector<ThermoProbeMeasurementId>& ids);
    ThermoProbeTrendDiagramDrag& GetDrag() { return *m_drag; }

    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    void ShowContextMenuAt(const QPoint& global, bool alignRight) override;

private:
    struct FileContent
    {
        ThermoProbeTrendPtr trend;
        std::vector<NorvalyMeasurementValue> format;
    };
    static FileContent ReadFile(const CString& path);
    ThermoProbeFileTrendWindow(const CString& path, FileContent content,
                               const std::vector<ThermoProbeMeasurementId>& ids, QWidget* parent);

    CString m_path;
    ThermoProbeTrendPeriodPtr m_period;
    std::vector<NorvalyMeasurementValue> m_format;
    std::vector<ThermoProbeMeasurementId> m_ids;
    CRefcountPtr<ActionMeasurementSet> m_set;
    std::unique_ptr<ThermoProbeTrendDiagramDrag> m_drag;
};

} // namespace tessaro
