/*
 * Asks how a diagram is to be copied and remembers the answer in the user's profile. Choose is the
 * way in: it takes the stored format silently or runs the dialog, whose constructor presets the
 * controls from the same stored values. Only Choose writes them, and only after OK.
 */
#include "diagrams/CDialogClipFormat.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/WinAppRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaro {

CDialogClipFormat::CDialogClipFormat(QWidget* parent) : QDialog(parent)
{
    setObjectName("CDialogClipFormat");
    setWindowTitle(TranslateText("CV0455", "Copy Diagram").toQString());
    auto* layout = new QVBoxLayout(this);
    m_bitmap = new QRadioButton(TranslateText("CV0456", "As a picture").toQString(), this);
    m_bitmap->setObjectName("ClipFormatBitmap");
    m_drawing = new QRadioButton(TranslateText("CV0457", "As a drawing").toQString(), this);
    m_drawing->setObjectName("ClipFormatDrawing");
    m_show = new QCheckBox(TranslateText("CV0458", "Ask every time").toQString(), this);
    m_show->setObjectName("ShowClipDialog");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_bitmap);
    layout->addWidget(m_drawing);
    layout->addWidget(m_show);
    layout->addWidget(buttons);
    (GetStoredFormat() == 1 ? m_drawing : m_bitmap)->setChecked(true);
    m_show->setChecked(GetStoredShowDialog());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CDialogClipFormat::GetFormat() const
{
    // The two radio buttons share a parent and exclude each other, so testing one is enough: 1 is
    // the drawing, 0 the picture.
    return m_drawing->isChecked() ? 1 : 0;
}

bool CDialogClipFormat::GetShowDialog() const
{
    return m_show->isChecked();
}

int CDialogClipFormat::GetStoredFormat()
{
    return WinAppRegistry(Section).GetCheckedInt("ClipFormat", 0, 0, 1);
}

bool CDialogClipFormat::GetStoredShowDialog()
{
    return WinAppRegistry(Section).GetCheckedInt("ShowClipDialog", 1, 0, 1) != 0;
}

bool CDialogClipFormat::Choose(QWidget* parent, int& format)
{
    // Holding Shift brings the dialog up even when asking is switched off, which lets the user
    // tick "Ask every time" again.
    const bool shift = (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    if (!GetStoredShowDialog() && !shift) {
        format = GetStoredFormat();
        return true;
    }
    CDialogClipFormat dialog(parent);
    // Cancel leaves `format` and the profile as they were, even if the check box was changed.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    format = dialog.GetFormat();
    WinAppRegistry profile(Section);
    // Both values are stored together. After OK with the drawing chosen and the box cleared, the
    // profile holds 1 and 0, and the next Choose without Shift answers format 1 without a dialog.
    profile.SetInt("ClipFormat", format);
    profile.SetInt("ShowClipDialog", dialog.GetShowDialog() ? 1 : 0);
    return true;
}

} // namespace tessaro
