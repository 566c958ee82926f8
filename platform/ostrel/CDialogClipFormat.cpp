#include "platform/ostrel/CDialogClipFormat.h"

#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"
#include "platform/framework/TextTranslation.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <atomic>

namespace tessaro {

namespace {

constexpr const char* kSection = "Clipboard";
constexpr const char* kFormatKey = "ClipFormat";
constexpr const char* kShowKey = "ShowClipDialog";

// The shared values of every instance for the rest of the run (user-interface thread only).
int& SharedFormat()
{
    static int format = CDialogClipFormat::FormatBitmap;
    return format;
}

bool& SharedShow()
{
    static bool show = true;
    return show;
}

QString Text(const char* key, const char* english)
{
    return TextTranslation::Lookup(QString::fromLatin1(key), QString::fromUtf8(english));
}

} // namespace

CDialogClipFormat::CDialogClipFormat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDialogClipFormat"));
    setWindowTitle(Text("D0160", "Select copy format"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(Text("D0144", "Format"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_bitmap = new QRadioButton(Text("D0141", "Bitmap"), group);
    m_bitmap->setObjectName(QStringLiteral("231"));
    m_metafile = new QRadioButton(Text("D0142", "Metafile picture"), group);
    m_metafile->setObjectName(QStringLiteral("232"));
    groupLayout->addWidget(m_bitmap);
    groupLayout->addWidget(m_metafile);
    layout->addWidget(group);
    m_onlyWithShift = new QCheckBox(Text("D0143", "Only show this dialog when the Shift key is down"), this);
    m_onlyWithShift->setObjectName(QStringLiteral("233"));
    layout->addWidget(m_onlyWithShift);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Every click updates the shared values at once (a cancel does not store them).
    connect(m_bitmap, &QRadioButton::toggled, this, [this] { TakeControls(); });
    connect(m_onlyWithShift, &QCheckBox::toggled, this, [this] { TakeControls(); });
}

void CDialogClipFormat::TakeControls()
{
    SharedFormat() = m_bitmap->isChecked() ? FormatBitmap : FormatMetafile;
    SharedShow() = !m_onlyWithShift->isChecked();
}

int CDialogClipFormat::DoModal()
{
    WinAppRegistry registry{CString(kSection)};
    const int stored = registry.GetInt(kFormatKey, FormatBitmap);
    SharedFormat() = stored == FormatMetafile ? FormatMetafile : FormatBitmap;
    SharedShow() = registry.GetInt(kShowKey, 1) != 0;
    const bool shift = QApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    if (!SharedShow() && !shift)
        return QDialog::Accepted;

    const bool show = SharedShow();
    (SharedFormat() == FormatBitmap ? m_bitmap : m_metafile)->setChecked(true);
    m_onlyWithShift->setChecked(!show);
    TakeControls();
    const int result = ModalRunner::Run(*this);
    if (result == QDialog::Accepted) {
        registry.SetInt(kFormatKey, SharedFormat());
        registry.SetInt(kShowKey, SharedShow() ? 1 : 0);
    }
    return result;
}

int CDialogClipFormat::GetClipFormat()
{
    return SharedFormat();
}

bool CDialogClipFormat::GetShowDialog()
{
    return SharedShow();
}

} // namespace tessaro
