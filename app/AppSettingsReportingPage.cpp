/*
 * Edits a copy of the report settings: OnInitDialog builds the controls, loads the stored settings
 * and shows them, and OnOK gathers the controls into a new ReportSettings and saves it. The
 * background colour has no control that holds its value, so it lives in m_color between the
 * chooser, the swatch and OnOK. User actions mark the page modified, while filling the controls
 * does not.
 */
#include "app/AppSettingsReportingPage.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/PEMessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <array>

namespace tessaro {

namespace {

constexpr int kStandardDpi = 96;
constexpr std::array kScales{100, 125, 150, 200, 250, 300};

QString Name(int id)
{
    return QString::number(id);
}

// The resolution of the screen the window is on; 96 without one.
int DisplayDpi(const QWidget& window)
{
    const QScreen* screen = window.screen();
    return screen ? qRound(screen->logicalDotsPerInch()) : kStandardDpi;
}

} // namespace

AppSettingsReportingPage::AppSettingsReportingPage(QWidget* parent)
    : AppSettingsPage(CString("S0104_Reports"), parent)
{
    setObjectName(QStringLiteral("AppSettingsReportingPage"));
}

AppSettingsReportingPage::~AppSettingsReportingPage() = default;

void AppSettingsReportingPage::OnInitDialog()
{
    // These keys carry a dash, which keyed texts cannot: they are looked up here.
    m_screen = new QRadioButton(TranslateText("WD0152-2", "Screen optimized").toQString(), this);
    m_screen->setObjectName(Name(IDC_SCREEN_OPTIMIZED));
    m_print = new QRadioButton(TranslateText("WD0152-1", "Print optimized").toQString(), this);
    m_print->setObjectName(Name(IDC_PRINT_OPTIMIZED));
    // Both may be unchecked (an unknown stored format), so they are not exclusive by themselves.
    auto* formats = new QButtonGroup(this);
    formats->addButton(m_screen);
    formats->addButton(m_print);
    m_resolution = new QComboBox(this);
    m_resolution->setObjectName(Name(IDC_RESOLUTION));
    m_background = new QCheckBox(QStringLiteral("D0329_Change background color"), this);
    m_background->setObjectName(Name(IDC_BACKGROUND));
    m_swatch = new QFrame(this);
    m_swatch->setObjectName(Name(IDC_SWATCH));
    m_swatch->setFrameShape(QFrame::Box);
    m_swatch->setMinimumSize(48, 20);
    m_swatch->setAutoFillBackground(true);
    m_choose = new QPushButton(QStringLiteral("..."), this);
    m_choose->setObjectName(Name(IDC_CHOOSE_COLOR));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("D0323_Image format"), this), 0, 0, 1, 3);
    layout->addWidget(m_screen, 1, 0, 1, 3);
    layout->addWidget(m_print, 2, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("WD0152A_Image resolution:"), this), 3, 0);
    layout->addWidget(m_resolution, 3, 1, 1, 2);
    layout->addWidget(m_background, 4, 0);
    layout->addWidget(m_swatch, 4, 1);
    layout->addWidget(m_choose, 4, 2);
    layout->setRowStretch(5, 1);

    // Loading comes before the controls are filled: FillResolutions selects by
    // m_settings.imageDpi, and UpdateSwatch reads both m_color and the check box.
    m_settings.Load();
    m_background->setChecked(m_settings.background != 0);
    m_color = m_settings.backgroundColor;
    // The legacy screen value is shown as screen and becomes formatScreen at the next OK. A value
    // matching none of the three leaves both buttons unchecked.
    if (m_settings.format == ReportSettings::formatScreen ||
        m_settings.format == ReportSettings::formatScreenLegacy)
        m_screen->setChecked(true);
    else if (m_settings.format == ReportSettings::formatPrint)
        m_print->setChecked(true);
    FillResolutions();
    UpdateSwatch();

    // clicked comes from the user and not from setChecked, so the stored state set above does not
    // mark the page modified.
    connect(m_background, &QCheckBox::clicked, this, [this] {
        UpdateSwatch();
        SetModified(true);
    });
    connect(m_choose, &QPushButton::clicked, this, &AppSettingsReportingPage::OnChooseColor);
    for (QRadioButton* button : {m_screen, m_print})
        connect(button, &QRadioButton::clicked, this, [this] { SetModified(true); });
    connect(m_resolution, &QComboBox::activated, this, [this] { SetModified(true); });
    AppSettingsPage::OnInitDialog();
}

void AppSettingsReportingPage::FillResolutions()
{
    const QWidget* mainWindow = window();
    // The text shows the current ppi, but the item's data is 0: what gets stored is the choice
    // "same as display", not the number of this screen.
    m_resolution->addItem(TranslateText("TA003076", "Same as display").toQString() +
                              QStringLiteral(" (%1 ppi)").arg(DisplayDpi(*mainWindow)),
                          0);
    for (const int scale : kScales) {
        // The ppi is the item's data and so the value stored; for example 125 * 96 / 100 = 120 and
        // 250 * 96 / 100 = 240. The listed scales all divide without a remainder.
        const int ppi = scale * kStandardDpi / 100;
        m_resolution->addItem(QStringLiteral("%1% (%2 ppi)").arg(scale).arg(ppi), ppi);
    }
    // A stored resolution that is not on the list gives -1, an empty selection; OnOK then keeps
    // the stored number.
    m_resolution->setCurrentIndex(m_resolution->findData(m_settings.imageDpi));
}

void AppSettingsReportingPage::UpdateSwatch()
{
    const bool enabled = m_background->isChecked();
    m_swatch->setEnabled(enabled);
    m_choose->setEnabled(enabled);
    QPalette palette = m_swatch->palette();
    // A temporary ReportSettings converts between the stored 0x00BBGGRR form and Qt's QRgb, in
    // which red and blue are the other way round: 0x0000FF in m_color is pure red.
    ReportSettings colour;
    colour.backgroundColor = m_color;
    // Switched off, the swatch takes the button colour. m_color is left alone, so ticking the box
    // again brings the chosen colour back.
    palette.setColor(QPalette::Window,
                     enabled ? QColor(colour.GetBackgroundRgb()) : palette.color(QPalette::Button));
    m_swatch->setPalette(palette);
    m_swatch->update();
}

void AppSettingsReportingPage::OnChooseColor()
{
    ReportSettings colour;
    colour.backgroundColor = m_color;
    QRgb chosen = colour.GetBackgroundRgb();
    bool accepted = false;
    if (m_chooser) {
        // The first argument is passed by value, so the chooser may write its result to the second
        // while still reading the initial colour.
        accepted = m_chooser(chosen, chosen);
    } else {
        const QColor picked = QColorDialog::getColor(QColor(chosen), this);
        // A cancelled colour dialog returns an invalid colour; its rgb() is read below but dropped
        // by the accepted check.
        accepted = picked.isValid();
        chosen = picked.rgb();
    }
    if (!accepted)
        return;
    colour.SetBackgroundRgb(chosen);
    m_color = colour.backgroundColor;
    UpdateSwatch();
    SetModified(true);
}

void AppSettingsReportingPage::OnOK()
{
    // Before the first activation the control pointers are null, and a page the user did not open
    // must leave the stored settings as they are.
    if (!IsInitialised())
        return;
    ReportSettings settings;
    settings.background = m_background->isChecked() ? 1 : 0;
    settings.backgroundColor = m_color;
    // Print is stored just when its button alone is checked. With neither checked, as after an
    // unknown stored format, OK stores the screen format.
    settings.format = m_print->isChecked() && !m_screen->isChecked() ? ReportSettings::formatPrint
                                                                     : ReportSettings::formatScreen;
    const int index = m_resolution->currentIndex();
    settings.imageDpi = index >= 0 ? m_resolution->itemData(index).toInt() : m_settings.imageDpi;
    if (!settings.Save())
        PEMessageBox(CString("The report settings could not be saved; they apply until the program ends."),
                     PE_MB_ICONERROR);
    // Taken over after a failed save as well, so a later OK without a selected resolution falls
    // back to the value last accepted here.
    m_settings = settings;
}

} // namespace tessaro
