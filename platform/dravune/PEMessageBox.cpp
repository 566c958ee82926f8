#include "platform/dravune/PEMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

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

// The window a box is shown over: the active window, unless it is a splash screen or a window that
// deletes itself when it closes (it could go while the box is open and take the box with it). Such
// a box is shown without a parent.
QWidget* BoxParent()
{
    QWidget* active = QApplication::activeWindow();
    if (!active || active->windowType() == Qt::SplashScreen || active->testAttribute(Qt::WA_DeleteOnClose))
        return nullptr;
    return active;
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
    // The box lives on the heap and belongs to its parent window while it is open: should that
    // window be deleted under it, the box goes with it and the call answers as a closed box. What
    // is left afterwards is deleted here.
    QPointer<QMessageBox> box =
        new QMessageBox(IconOf(type), title, text.toQString(), QMessageBox::NoButton, BoxParent());
    const auto deleteBox = qScopeGuard([&box] { delete box.data(); });
    const ButtonList buttons = ButtonsOf(type);
    QMessageBox::StandardButtons standard;
    for (const auto& [button, answer] : buttons)
        standard |= button;
    box->setStandardButtons(standard);
    const std::size_t defaultIndex = std::min<std::size_t>((type & 0xF00) >> 8, buttons.size() - 1);
    box->setDefaultButton(buttons[defaultIndex].first);

    const auto pressed = static_cast<QMessageBox::StandardButton>(box->exec());
    if (box)
        for (const auto& [button, answer] : buttons)
            if (button == pressed)
                return answer;
    // Closed without a button (Escape without a Cancel button, or the box's window went): the
    // answer a closed box gives.
    return buttons.size() == 1 ? buttons.front().second : PE_IDCANCEL;
}

} // namespace tessaro
