/*
 * Holds the shared pieces of the clipboard dialogs: the Shift test, translated texts and the
 * common controls. The Shift test goes through one replaceable function, which ShiftScope swaps in
 * and puts back.
 */
#include "platform/ostrel/CDialogClipCommon.h"

#include "platform/framework/TextTranslation.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace tessaro {

namespace {

// A function-local static is created on first use; returning a reference lets ShiftScope replace
// the stored function.
std::function<bool()>& ShiftQuestion()
{
    static std::function<bool()> question;
    return question;
}

} // namespace

bool CDialogClipCommon::IsShiftHeld()
{
    if (const std::function<bool()>& question = ShiftQuestion())
        return question();
    // queryKeyboardModifiers asks the window system for the present state, not the state at the
    // last event Qt handled.
    return QApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// Keeps the question that was installed before, so scopes can nest; they must end in reverse order
// for the right one to come back. An empty function makes the keyboard answer again.
CDialogClipCommon::ShiftScope::ShiftScope(std::function<bool()> isShiftHeld)
    : m_previous(std::exchange(ShiftQuestion(), std::move(isShiftHeld)))
{}

CDialogClipCommon::ShiftScope::~ShiftScope()
{
    ShiftQuestion() = std::move(m_previous);
}

QString CDialogClipCommon::Text(const char* key, const char* english)
{
    return TextTranslation::Lookup(QString::fromLatin1(key), QString::fromUtf8(english));
}

// ToFormat maps unknown numbers to the bitmap, so a stored 7 checks that button. Radio buttons
// with the same parent exclude each other, so the other one is cleared.
void CDialogClipCommon::FormatGroup::Check(int format) const
{
    (ToFormat(format) == FormatMetafile ? metafile : bitmap)->setChecked(true);
}

// Looks at the bitmap button alone: whenever it is unchecked the answer is FormatMetafile.
int CDialogClipCommon::FormatGroup::GetChecked() const
{
    return bitmap->isChecked() ? FormatBitmap : FormatMetafile;
}

// Neither button is checked on return, so the caller picks the first choice with Check. The struct
// holds plain pointers; the widgets belong to the group box, and that to the parent.
CDialogClipCommon::FormatGroup CDialogClipCommon::MakeFormatGroup(QWidget* parent)
{
    FormatGroup format;
    format.group = new QGroupBox(Text("D0144", "Format"), parent);
    format.group->setObjectName(QStringLiteral("656"));
    auto* layout = new QVBoxLayout(format.group);
    format.bitmap = new QRadioButton(Text("D0141", "Bitmap"), format.group);
    format.bitmap->setObjectName(QStringLiteral("231"));
    format.metafile = new QRadioButton(Text("D0142", "Metafile picture"), format.group);
    format.metafile->setObjectName(QStringLiteral("232"));
    layout->addWidget(format.bitmap);
    layout->addWidget(format.metafile);
    return format;
}

QCheckBox* CDialogClipCommon::MakeOnlyWithShiftBox(QWidget* parent)
{
    auto* box = new QCheckBox(Text("D0143", "Only show this dialog when the Shift key is down"), parent);
    box->setObjectName(QStringLiteral("233"));
    return box;
}

} // namespace tessaro
