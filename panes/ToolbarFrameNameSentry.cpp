/*
 * Shows a document's image name in a bound edit box and sizes the box to it. Bus messages, project
 * events and SetEdit lead to Reset, Update or both. The box and the document may arrive in either
 * order, because Update does nothing until both are there. Where both run, Reset goes first: it
 * clears the text and m_charWidth, and Update then measures and fills again.
 */
#include "panes/ToolbarFrameNameSentry.h"

#include "app/AppMessageTypes.h"
#include "app/Project.h"
#include "document/ThermoDoc.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace tessaro {

namespace {

// Every main frame gets its sentry from here.
const bool g_registered = ToolbarFrameNameBinding::SetMaker(
    [] { return std::unique_ptr<ToolbarFrameNameBinding>(new ToolbarFrameNameSentry); });

// The text whose tenth is taken as the width of one character: wide letters and digits.
constexpr const char* kMeasureText = "WW34567890";

} // namespace

ToolbarFrameNameSentry::ToolbarFrameNameSentry() : AppMessageSubscriber(AppMessageList::Normal)
{
    Project::Instance().AddSink(*this);
    SetEnabled(1);
}

QLineEdit* ToolbarFrameNameSentry::GetEdit() const
{
    return m_edit;
}

ToolbarFrameNameSentry::~ToolbarFrameNameSentry()
{
    // Pairs with the AddSink call in the constructor, so the project does not keep a sink that is
    // gone.
    Project::Instance().RemoveSink(*this);
}

ThermoDoc* ToolbarFrameNameSentry::GetDocument() const
{
    return m_document;
}

void ToolbarFrameNameSentry::SetEdit(QLineEdit* edit)
{
    m_edit = edit;
    if (m_edit) {
        Reset();
        Update();
    }
}

int ToolbarFrameNameSentry::GetWantedWidth() const
{
    // Needs a bound box; both callers check for it. Multiplying before dividing keeps the
    // fraction: 120 dots per inch give 200 * 120 / 96 = 250, whereas 120 / 96 alone would be cut
    // to 1.
    return kBaseWidth96 * m_edit->logicalDpiX() / 96;
}

void ToolbarFrameNameSentry::Reset()
{
    if (!m_edit)
        return;
    m_edit->clear();
    m_edit->setFixedWidth(GetWantedWidth());
    m_charWidth = 0;
}

void ToolbarFrameNameSentry::Update()
{
    if (!m_document || !m_edit)
        return;
    const QString text = m_document->GetImageDisplayName().toQString();
    m_edit->setText(text);
    if (m_charWidth == 0) {
        const int measured = QFontMetrics(m_edit->font(), m_edit).horizontalAdvance(kMeasureText);
        // Rounds the tenth up: a measured 83 pixels gives 92 / 10 = 9 per character.
        m_charWidth = (measured + 9) / 10;
        // A width of 0 also means not measured, so the next Update tries again.
        if (m_charWidth == 0)
            return;
    }
    const int base = GetWantedWidth();
    // With 9 pixels per character and a base of 200, 10 characters need 90 and get the base, 30
    // get 270, and 60 would need 540 but are capped at 400.
    const int needed = std::min(static_cast<int>(text.length()) * m_charWidth, 2 * base);
    const int wanted = std::max(base, needed);
    // The box only grows here; Reset shrinks it.
    if (m_edit->width() < wanted)
        m_edit->setFixedWidth(wanted);
}

void ToolbarFrameNameSentry::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::SequenceCleared:
        // The document is dropped and no Update follows, so the box stays empty until another
        // document has loaded and a new picture arrives.
        m_document = nullptr;
        Reset();
        break;
    case AppMsg::DpiChanged:
        Reset();
        Update();
        break;
    case AppMsg::NewCurrentPicture:
        Update();
        break;
    case AppMsg::ContentLoaded:
        // The box is filled with the next new picture.
        if (auto* document = dynamic_cast<ThermoDoc*>(message.sender))
            m_document = document;
        break;
    default:
        break;
    }
}

void ToolbarFrameNameSentry::OnProjectOpened(Project&)
{
    Reset();
    Update();
}

} // namespace tessaro
