/*
 * Adds a file type list and an aggregate time field to the location dialog and works on its own
 * copy of the parameters. The constructor only builds and arranges the widgets, OnInitDialog fills
 * them from the copy and OnOK writes them back, so the list has no entries before initialization
 * and GetParameters gives the user's choices only after OK.
 */
#include "acquisition/ThermoProbeTrendRecordingDialog.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/zentaro/ThermoProbeTrendFileFormat.h"
#include "platform/zentaro/ThermoProbeTrendTypes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

// Static because it supplies an argument of the base class constructor, which runs before
// m_parameters exists. It returns a copy, so the caller's location object is not the one edited.
RecordingLocation
ThermoProbeTrendRecordingDialog::InitialLocation(const ThermoProbeTrendRecorderParameters& parameters)
{
    if (parameters.location)
        return *parameters.location;
    RecordingLocationPtr location;
    RecordingLocation::MakeDefault(TranslateText("TA002255", "trend"), location);
    return *location;
}

ThermoProbeTrendRecordingDialog::ThermoProbeTrendRecordingDialog(
    const ThermoProbeTrendRecorderParameters& parameters, QWidget* parent)
    : RecordingLocationDialog(InitialLocation(parameters), 420, parent), m_parameters(parameters)
{
    setObjectName(QStringLiteral("ThermoProbeTrendRecordingDialog"));
    // Relies on the base class having installed a vertical box layout by now; the cast does not
    // check it.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The location controls go into the storage group.
    auto* storage = new QGroupBox(QStringLiteral("TA001929_Storage location"), this);
    auto* storageLayout = new QVBoxLayout(storage);
    // The controls leave the dialog's layout before they join the group's, since a widget belongs
    // in one layout at a time; adding them also makes the group box their parent.
    layout->removeWidget(GetLocationControls());
    storageLayout->addWidget(GetLocationControls());
    auto* typeRow = new QHBoxLayout();
    auto* typeLabel = new QLabel(QStringLiteral("**(TA002935_Save as type):"), storage);
    typeLabel->setObjectName(QStringLiteral("835"));
    m_fileType = new QComboBox(storage);
    m_fileType->setObjectName(QStringLiteral("788"));
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(m_fileType, 1);
    storageLayout->addLayout(typeRow);

    auto* data = new QGroupBox(QStringLiteral("TA002233_Trend data"), this);
    auto* dataLayout = new QHBoxLayout(data);
    dataLayout->addWidget(
        new QLabel(QStringLiteral("**(TA002232_Aggregate measurements (recording)):"), data));
    m_aggregate = new CDoubleSpinButtonCtrl(data);
    m_aggregate->setObjectName(QStringLiteral("792"));
    dataLayout->addWidget(m_aggregate, 1);
    dataLayout->addWidget(new QLabel(QStringLiteral("TA000780_s"), data));

    // Positions 0 and 1 put both groups above whatever the base class left in the layout.
    layout->insertWidget(0, storage);
    layout->insertWidget(1, data);
    if (auto* buttons = findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("V0002_Start"));
}

ThermoProbeTrendRecordingDialog::~ThermoProbeTrendRecordingDialog() = default;

void ThermoProbeTrendRecordingDialog::OnInitDialog()
{
    RecordingLocationDialog::OnInitDialog();
    m_aggregate->SetPrecision(3, 10);
    m_aggregate->SetRange(ThermoProbeTrendMinAggregateTimeS(ThermoProbeTrendPeriodTenSeconds, 0),
                          ThermoProbeTrendMaxAggregateTimeS());
    m_aggregate->SetPosition(m_parameters.aggregateTime.GetInSeconds());
    // Emptied first, so that a repeated initialization does not list the formats twice.
    m_fileType->clear();
    for (int format = 0; format <= 1; ++format) {
        const CString text = FormatString("%s (*.%s)", GetTrendFileFormatName(format).GetString(),
                                          GetTrendFileExtension(format).GetString());
        // The format number travels as item data, and OnOK reads that instead of relying on the
        // position in the list.
        m_fileType->addItem(text.toQString(), format);
    }
    // Any number other than 1 selects entry 0, so a stored 7 becomes 0 once the user confirms.
    const int selected = m_fileType->findData(m_parameters.fileFormat == 1 ? 1 : 0);
    m_fileType->setCurrentIndex(selected);
}

void ThermoProbeTrendRecordingDialog::OnOK()
{
    m_parameters.fileFormat = m_fileType->currentData().toInt();
    m_parameters.aggregateTime = CDateTimeSpan::Seconds(m_aggregate->GetPosition());
    RecordingLocationDialog::OnOK();
    // Read after the base class has handled OK, and copied so that the parameters hold an object
    // apart from the dialog's.
    m_parameters.location = RecordingLocationPtr(new RecordingLocation(*GetLocation()));
}

} // namespace tessaro
