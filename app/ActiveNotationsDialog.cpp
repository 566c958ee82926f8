/*
 * Shows the notation set in force for one image and lets the user choose another. Update reads the
 * selection back from the briefcase each time instead of keeping a copy, so the name box and
 * preview change together. The constructor calls it last, once both widgets exist, and OnChange
 * calls it after the briefcase dialog closes.
 */
#include "app/ActiveNotationsDialog.h"

#include "app/NotationsBriefcase.h"
#include "platform/framework/ModalRunner.h"
#include "platform/framework/TextTranslation.h"
#include "platform/pellisk/CLegacyNotationsPreviewWnd.h"
#include "platform/pellisk/CNotationsBriefcase.h"
#include "platform/pellisk/CNotationsBriefcaseDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

ActiveNotationsDialog::ActiveNotationsDialog(NotationsBriefcase& briefcase, QString imagePath,
                                             QWidget* parent)
    : QDialog(parent), m_briefcase(briefcase), m_imagePath(std::move(imagePath))
{
    setObjectName(QStringLiteral("ActiveNotationsDialog"));
    setWindowTitle(TextTranslation::Translate(QStringLiteral("TA002410_Notations Set")));
    // Widgets and layouts are handed to the dialog as children, so no member needs deleting.
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("824"));
    m_name->setReadOnly(true);
    m_name->setAlignment(Qt::AlignCenter);
    // A font sized in pixels reports a point size of -1 and is left as it is; otherwise the name
    // is drawn a tenth larger, 10 points becoming 11.
    QFont font = QGuiApplication::font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.1);
    m_name->setFont(font);
    auto* change = new QPushButton(TextTranslation::Translate(QStringLiteral("**(D0259_Change) ...")), this);
    change->setObjectName(QStringLiteral("668"));
    row->addWidget(m_name, 1);
    row->addWidget(change);
    layout->addLayout(row);
    m_preview = new CLegacyNotationsPreviewWnd(this);
    m_preview->setObjectName(QStringLiteral("170"));
    m_preview->setFrameShadow(QFrame::Sunken);
    layout->addWidget(m_preview, 1);
    auto* close = new QPushButton(TextTranslation::Translate(QStringLiteral("D0003_Close")), this);
    close->setObjectName(QStringLiteral("1"));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(change, &QPushButton::clicked, this, &ActiveNotationsDialog::OnChange);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(360, 300);
    Update();
}

ActiveNotationsDialog::~ActiveNotationsDialog() = default;

void ActiveNotationsDialog::Update()
{
    QString name;
    // Holding the shared pointer keeps the set alive through Show; it must not be null, as it is
    // dereferenced there.
    const std::shared_ptr<const CLegacyNotations> set = m_briefcase.GetSelectedNotations(m_imagePath, &name);
    m_name->setText(name);
    m_preview->Show(*set);
}

void ActiveNotationsDialog::OnChange()
{
    CNotationsBriefcaseDialog dialog(m_briefcase.GetBriefcase(), this);
    // An accepted dialog with no name chosen leaves the selection as it was.
    if (ModalRunner::Run(dialog) == QDialog::Accepted && !dialog.GetSelectedName().isEmpty())
        m_briefcase.SelectNotations(m_imagePath, dialog.GetSelectedName());
    Update();
}

} // namespace tessaro
