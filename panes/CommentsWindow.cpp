/*
 * Keeps a text box and the note text of one document equal in both directions. Refresh carries the
 * document's text into the box, and OnEditChange carries typed text back. m_updating stops the
 * first path from setting off the second, and m_lastText holds the text both sides last agreed on,
 * so an unchanged note leaves the box alone. Bus messages choose the bound document and trigger
 * the refreshes.
 */
#include "panes/CommentsWindow.h"

#include "app/AppMessageTypes.h"
#include "app/CMainFrame.h"
#include "app/MainFrameDocking.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/NoAccelEdit.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The initializer runs during static initialization, so the maker is registered without a call
// from elsewhere. The frame becomes the window's Qt parent and so its owner.
const bool g_registered = MainFrameDocking::AddPaneWindowMaker(
    MainFrameDocking::paneComments, [](CMainFrame& frame) -> QWidget* { return new CommentsWindow(&frame); });

} // namespace

CommentsWindow::CommentsWindow(QWidget* parent)
    : QWidget(parent), AppMessageSubscriber(AppMessageList::Normal)
{
    setObjectName(QStringLiteral("CommentsWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new NoAccelEdit(this);
    m_edit->setObjectName(QStringLiteral("1"));
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(m_edit);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &CommentsWindow::OnEditChange);
    m_document = GetThermoDocInstance();
    Refresh(true);
    ApplyFont();
    // Comes last because OnAppMessage uses m_edit without a check.
    SetEnabled(1);
}

CommentsWindow::~CommentsWindow() = default;

ThermoDoc* CommentsWindow::GetDocument() const
{
    return m_document;
}

void CommentsWindow::Refresh(bool enable)
{
    const CString text = m_document ? m_document->GetNoteText() : CString();
    // setPlainText drops the cursor position and the undo history, so it runs only for a text that
    // differs.
    if (text != m_lastText) {
        m_lastText = text;
        // setPlainText emits textChanged before it returns; without the flag, showing a note would
        // mark the document modified.
        m_updating = true;
        m_edit->setPlainText(text.toQString());
        m_updating = false;
    }
    if (enable)
        m_edit->setEnabled(m_document != nullptr);
}

void CommentsWindow::ApplyFont()
{
    m_updating = true;
    m_edit->setFont(QGuiApplication::font());
    // At 96 dpi the margin is 4 pixels, at 192 dpi it is 8.
    const int margin = logicalDpiX() / 24;
    m_edit->SetMargins(margin, margin);
    m_updating = false;
}

void CommentsWindow::OnEditChange()
{
    if (m_updating || !m_document)
        return;
    // Every change of the user marks the document, even one that ends at the stored text.
    m_lastText = CString(m_edit->toPlainText());
    // m_lastText is already the new text here, so a Refresh set off by this call finds no
    // difference and leaves the cursor in place.
    m_document->SetNoteText(m_lastText);
    m_document->SetModifiedFlag(true);
}

void CommentsWindow::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::NewCurrentPicture:
        Refresh(false);
        break;
    case AppMsg::DpiChanged:
        ApplyFont();
        break;
    case AppMsg::ContentLoaded:
        // A sender that is not a ThermoDoc leaves the present binding as it is.
        if (auto* document = dynamic_cast<ThermoDoc*>(message.sender)) {
            m_document = document;
            Refresh(true);
        }
        break;
    case AppMsg::ContentReset:
        m_document = nullptr;
        Refresh(true);
        break;
    default:
        break;
    }
}

} // namespace tessaro
