#include "platform/dravune/PEMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <atomic>
#include <utility>
#include <vector>

namespace tessaro {

namespace {

std::atomic<bool> g_silent{false};

using ButtonList = std::vector<std::pair<QMessageBox::StandardButton, int>>;

ButtonList ButtonsOf(unsigned type)
{
    switch (type & 0xF) {
    case PE_MB_OKCANCEL:
        return {{QMessageBox::Ok, PE_IDOK}, {QMessageBox::Cancel, PE_IDCANCEL}};
    case PE_MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, PE_IDABORT},
                {QMessageBox::Retry, PE_IDRETRY},
                {QMessageBox::Ignore, PE_IDIGNORE}};
    case PE_MB_YESNOCANCEL:
        return {{QMessageBox::Yes, PE_IDYES}, {QMessageBox::No, PE_IDNO}, {QMessageBox::Cancel, PE_IDCANCEL}};
    case PE_MB_YESNO:
        return {{QMessageBox::Yes, PE_IDYES}, {QMessageBox::No, PE_IDNO}};
    case PE_MB_RETRYCANCEL:
        return {{QMessageBox::Retry, PE_IDRETRY}, {QMessageBox::Cancel, PE_IDCANCEL}};
    default:
        return {{QMessageBox::Ok, PE_IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned type)
{
    switch (type & 0xF0) {
    case PE_MB_ICONERROR:
        return QMessageBox::Critical;
    case PE_MB_ICONQUESTION:
        return QMessageBox::Question;
    case PE_MB_ICONWARNING:
        return QMessageBox::Warning;
    case PE_MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int PESilent(int set, int value)
{
    if (set)
        return g_silent.exchange(value != 0) ? 1 : 0;
    return g_silent.load() ? 1 : 0;
}

int PEMessageBox(const CString& text, unsigned type, const CString& caption)
{
    const QString title = caption.IsEmpty() ? QApplication::applicationDisplayName() : caption.toQString();
    QMessageBox box(IconOf(type), title, text.toQString(), QMessageBox::NoButton,
                    QApplication::activeWindow());
    const ButtonList buttons = ButtonsOf(type);
    QMessageBox::StandardButtons standard;
    for (const auto& [button, answer] : buttons)
        standard |= button;
    box.setStandardButtons(standard);
    const std::size_t defaultIndex = std::min<std::size_t>((type & 0xF00) >> 8, buttons.size() - 1);
    box.setDefaultButton(buttons[defaultIndex].first);

    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [button, answer] : buttons)
        if (button == pressed)
            return answer;
    // Closed without a button (Escape without a Cancel button): the answer a closed box gives.
    return buttons.size() == 1 ? buttons.front().second : PE_IDCANCEL;
}

} // namespace tessaro
