#pragma once
// ReportFramePrefetch: the answers of one report frame made in one pass over its images, from what
// the previous report frame of the run was asked (ReportRunHints): each image is selected once,
// its field values and notations rows compiled when the hints ask for them, and every hinted
// picture of it rendered into memory or probed. A render that fails is kept as an entry without a
// picture, so that it is answered false without a second try. Without hinted renders the pass
// does nothing and every lookup misses. User-interface thread only.
#include "platform/quillet/CNotationsTableData.h"
#include "platform/quillet/CReportFieldValueCollection.h"
#include "reports/ReportRunHints.h"

#include <QByteArray>

#include <optional>
#include <vector>

class QIODevice;

namespace tessaro {

class ReportFrameRenderer;

class ReportFramePrefetch
{
public:
    // Runs the pass over the images first .. first + count - 1 (those that exist). A selection that
    // fails ends the pass: what was made so far is kept.
    ReportFramePrefetch(ReportFrameRenderer& renderer, int firstFrame, int frameCount,
                        const ReportRunHints& hints);

    // The answer of a probe: from an equal probe entry, else whether an equal render entry has a
    // picture; empty when neither exists.
    std::optional<bool> FindProbe(const ClipartRequest& request) const;
    // The picture of an equal render entry copied whole into the stream (a failed write throws
    // CReportError), answering whether the entry has one; else false from an equal probe entry
    // that answered false; empty when neither exists.
    std::optional<bool> CopyRendered(const ClipartRequest& request, QIODevice& stream) const;
    // Appends the compiled values or rows; false when the pass compiled none.
    bool CopyFieldValues(CReportFieldValueCollection& values) const;
    bool CopyNotationsTable(CNotationsTableData& table) const;

private:
    struct RenderedEntry
    {
        ClipartRequest request;
        std::optional<QByteArray> picture;
    };
    struct ProbeEntry
    {
        ClipartRequest request;
        bool answer = false;
    };

    void RunPass(ReportFrameRenderer& renderer, int firstFrame, int frameCount, const ReportRunHints& hints);

    std::vector<RenderedEntry> m_rendered;
    std::vector<ProbeEntry> m_probes;
    std::optional<CReportFieldValueCollection> m_fieldValues;
    std::optional<CNotationsTableData> m_notations;
};

} // namespace tessaro
