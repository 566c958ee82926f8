/*
 * Holds the entry form between two states of one value: m_coordinates goes out to the fields as
 * text and comes back through Parse. A value set before the dialog is initialised waits in the
 * member until OnInitDialog shows it. Only a successful parse lets OnOK go on to the base class.
 */
#include "panes/CDialogGPSCoordinates.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/PEMessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

CDialogGPSCoordinates::CDialogGPSCoordinates(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("CDialogGPSCoordinates"));
    setWindowTitle(TranslateText("TA001254", "GPS Coordinates").toQString());
    m_latitude = new QLineEdit(this);
    m_latitude->setObjectName(QStringLiteral("587"));
    m_longitude = new QLineEdit(this);
    m_longitude->setObjectName(QStringLiteral("621"));
    // Room for the longest form shown: "W 180° 00' 00.000\"".
    m_latitude->setMinimumWidth(
        m_latitude->fontMetrics().horizontalAdvance(QStringLiteral("W 000\u00b0 00' 00.000\"  ")));
    // Latitudes need two digits for the degrees, longitudes three; both fields take the longer
    // form's width so that they match.
    m_longitude->setMinimumWidth(m_latitude->minimumWidth());
    auto* form = new QFormLayout;
    form->addRow(new QLabel(TranslateText("TA001255", "Latitude:").toQString(), this), m_latitude);
    form->addRow(new QLabel(TranslateText("TA001256", "Longitude:").toQString(), this), m_longitude);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("D0000_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("D0001_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

CDialogGPSCoordinates::~CDialogGPSCoordinates() = default;

void CDialogGPSCoordinates::SetCoordinates(const CGPSCoordinates& coordinates)
{
    m_coordinates = coordinates;
    // Before initialisation the value is only stored; OnInitDialog then writes it to the fields.
    if (m_initialised)
        ShowCoordinates();
}

void CDialogGPSCoordinates::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    m_initialised = true;
    ShowCoordinates();
}

void CDialogGPSCoordinates::ShowCoordinates()
{
    // Invalid coordinates empty both fields, so no text of an earlier position stays behind.
    if (m_coordinates.IsValid()) {
        m_latitude->setText(m_coordinates.LatitudeToDMS().ToString().toQString());
        m_longitude->setText(m_coordinates.LongitudeToDMS().ToString().toQString());
    } else {
        m_latitude->clear();
        m_longitude->clear();
    }
}

void CDialogGPSCoordinates::OnOK()
{
    // Parse reads into the member that GetCoordinates returns, so a caller should take the result
    // only after the dialog was accepted.
    if (!m_coordinates.Parse(CString(m_latitude->text()), CString(m_longitude->text()))) {
        PEMessageBox(TranslateText("TA001266", "Coordinates is wrong formatted."), PE_MB_ICONWARNING);
        return;
    }
    KeyedDialog::OnOK();
}

} // namespace tessaro
