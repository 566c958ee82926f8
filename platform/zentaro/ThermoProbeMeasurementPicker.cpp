/*
 * Builds two linked combo boxes, probe and measurement, and translates between their selection and
 * a measurement source. The constructor copies what it needs of the image's probes into m_probes,
 * so later calls work without the image. Each change of probe goes through ShowMeasurements, which
 * refills the measurement box from the probe's codes or, for an unknown or typed probe, from
 * m_namedCodes. SetSource may extend either list so that a stored source can be shown, and
 * GetSource joins the two choices again.
 */
#include "platform/zentaro/ThermoProbeMeasurementPicker.h"

#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/ThermoProbe.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include <algorithm>

namespace tessaro {

namespace {

const QString NoneText = QStringLiteral("(none)");

} // namespace

ThermoProbeMeasurementPicker::ThermoProbeMeasurementPicker(ProbedThermoImage* image, bool optional,
                                                           QWidget* parent)
    : QWidget(parent), m_fromImage(image != nullptr), m_probe(new QComboBox(this)),
      m_measurement(new QComboBox(this))
{
    m_probe->setObjectName(QStringLiteral("probe"));
    m_measurement->setObjectName(QStringLiteral("measurement"));
    // Collected in ascending order, which SetSource restores by sorting after it adds a code.
    for (int code = 0; code <= ThermoProbeMeasurementLast; ++code)
        if (!MeasurementDisplayName(code).IsEmpty())
            m_namedCodes.push_back(code);

    // The empty item data makes ChosenProbe return an empty name, the sign for no probe.
    if (optional && m_fromImage)
        m_probe->addItem(NoneText, QString());
    if (image) {
        const ThermoProbeNameConverter& converter = image->GetNameConverter();
        for (int type = 0; type < ThermoProbeTypeCount; ++type) {
            const int count = image->GetProbeCount(type);
            for (int index = 0; index < count; ++index) {
                // A probe stays valid only until the next probe of its kind is bound: all of it
                // is read at once.
                const ThermoProbe* probe = image->GetProbe(type, index);
                if (!probe)
                    continue;
                Probe entry;
                const CString display = probe->GetName();
                // Sources carry internal names, so the display name serves only as the visible
                // text.
                entry.internalName = converter.ToInternalName(display);
                for (int code = 0; code <= ThermoProbeMeasurementLast; ++code)
                    if (probe->IsMeasurementSupported(code))
                        entry.codes.push_back(code);
                entry.defaultCode = probe->GetDefaultMeasurement();
                // A probe that cannot be named or answers nothing is left out; of two with the
                // same internal name the first stays, as lookups go by that name.
                if (entry.internalName.IsEmpty() || entry.codes.empty() || FindProbe(entry.internalName))
                    continue;
                m_probe->addItem(display.toQString(), entry.internalName.toQString());
                m_probes.push_back(std::move(entry));
            }
        }
    } else {
        m_probe->setEditable(true);
        m_probe->lineEdit()->setPlaceholderText(optional
                                                    ? QStringLiteral("none, or a probe such as \"area 1\"")
                                                    : QStringLiteral("a probe such as \"point 1\""));
    }
    // Connected after the filling above, so adding probes does not refill the measurements each
    // time. The code shown so far is passed on, so "max" stays chosen when the new probe answers
    // it too.
    connect(m_probe, &QComboBox::currentIndexChanged, this, [this] {
        ShowMeasurements(m_measurement->currentData().isValid() ? m_measurement->currentData().toInt() : -1);
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_probe, 2);
    layout->addWidget(m_measurement, 1);
    ShowMeasurements(-1);
}

// The pointer leads into m_probes and is void once a probe is added there.
const ThermoProbeMeasurementPicker::Probe*
ThermoProbeMeasurementPicker::FindProbe(const CString& internalName) const
{
    const auto found = std::find_if(m_probes.begin(), m_probes.end(),
                                    [&](const Probe& probe) { return probe.internalName == internalName; });
    return found == m_probes.end() ? nullptr : &*found;
}

CString ThermoProbeMeasurementPicker::ChosenProbe() const
{
    // Typed text is itself the internal name; in a fixed list the name is in the item data.
    if (m_probe->isEditable())
        return CString(m_probe->currentText().trimmed());
    return CString(m_probe->currentData().toString());
}

void ThermoProbeMeasurementPicker::ShowMeasurements(int code)
{
    const CString name = ChosenProbe();
    const Probe* probe = FindProbe(name);
    const std::vector<int>& codes = probe ? probe->codes : m_namedCodes;
    // Only with an image does an empty name clear the measurements; a picker with a typed probe
    // offers them before anything is entered.
    const bool none = m_fromImage && name.IsEmpty();
    // A code not on offer, such as -1 for no wish, gives way to the probe's default, or to the
    // first named code when the probe is unknown.
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        code = probe ? probe->defaultCode : (codes.empty() ? -1 : codes.front());
    // Keeps listeners of the measurement box from seeing the half-filled list.
    const QSignalBlocker blocker(m_measurement);
    m_measurement->clear();
    if (none)
        return;
    for (const int offered : codes) {
        const CString text = MeasurementDisplayName(offered);
        m_measurement->addItem(text.IsEmpty() ? QString::number(offered) : text.toQString(), offered);
    }
    // findData gives -1 when the default code is not among the codes; max then selects the first
    // row.
    m_measurement->setCurrentIndex(std::max(0, m_measurement->findData(code)));
}

void ThermoProbeMeasurementPicker::SetSource(const CString& source)
{
    CString name;
    int code = -1;
    // A failed parse leaves code at -1, so ShowMeasurements falls back to a default.
    if (!ParseThermoProbeMeasurementSource(source, name, code))
        name.Empty();
    if (m_probe->isEditable()) {
        // A code without a display name (a source written elsewhere) stays offered as its number.
        if (!name.IsEmpty() &&
            std::find(m_namedCodes.begin(), m_namedCodes.end(), code) == m_namedCodes.end()) {
            m_namedCodes.push_back(code);
            std::sort(m_namedCodes.begin(), m_namedCodes.end());
        }
        m_probe->setEditText(name.toQString());
        ShowMeasurements(code);
        return;
    }
    if (!name.IsEmpty() && !FindProbe(name)) {
        // A probe the image lacks (a changed document) stays offered with every named code.
        Probe kept;
        kept.internalName = name;
        kept.codes = m_namedCodes;
        if (std::find(kept.codes.begin(), kept.codes.end(), code) == kept.codes.end())
            kept.codes.push_back(code);
        std::sort(kept.codes.begin(), kept.codes.end());
        kept.defaultCode = code;
        // Added before the item and the final ShowMeasurements, which looks the probe up and would
        // otherwise offer only m_namedCodes.
        m_probes.push_back(kept);
        m_probe->addItem(name.toQString(), name.toQString());
    }
    // No source chooses no probe (or "(none)"): a required measurement is picked by the user.
    const QSignalBlocker blocker(m_probe);
    // An index of -1, when nothing matches, leaves the box without a choice.
    m_probe->setCurrentIndex(m_probe->findData(name.toQString()));
    // The blocker silenced the connected handler, which would have passed the previously shown
    // code, so the list is filled here with the code of the source.
    ShowMeasurements(code);
}

CString ThermoProbeMeasurementPicker::GetSource() const
{
    const CString name = ChosenProbe();
    // With no probe chosen from an image the measurement box is empty and its data invalid.
    if (name.IsEmpty() || !m_measurement->currentData().isValid())
        return CString();
    const CString source = MakeThermoProbeMeasurementSource(name, m_measurement->currentData().toInt());
    return source;
}

} // namespace tessaro
