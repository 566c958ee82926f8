#include "platform/zentaro/ActionRoutineDialog.h"

#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionRoutineFactory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace tessaro {

namespace {

// A new routine of the same type with the same trigger and options, through its stored record.
CRefcountPtr<ActionRoutine> CopyRoutine(const ActionRoutine& routine, const ActionRoutineFactory& factory)
{
    CRefcountPtr<ActionRoutine> copy;
    if (!factory.CreateRoutine(routine.GetTypeId(), copy) || !copy)
        throw CCustomException::Formatted("The action type '%s' is not known here.",
                                          routine.GetTypeId().GetString());
    COStreamText out;
    routine.Save(out);
    CIStreamText in;
    in.OpenFromString(out.GetString(), QStringLiteral("action"));
    CString key;
    in.ReadKey(key);
    copy->Load(in);
    return copy;
}

} // namespace

ActionRoutineDialog::ActionRoutineDialog(QWidget* parent, const ActionRoutineFactory& factory,
                                         const ActionConditionSet& conditions, const ActionConstIO& io,
                                         bool existing)
    : QDialog(parent), m_factory(factory), m_io(io), m_type(new QComboBox(this)),
      m_trigger(new QComboBox(this)), m_options(new QGroupBox(QStringLiteral("Options"), this)),
      m_optionsLayout(new QVBoxLayout(m_options)), m_error(new QLabel(this))
{
    setWindowTitle(existing ? QStringLiteral("Edit action") : QStringLiteral("Add action"));
    setObjectName(QStringLiteral("ActionRoutineDialog"));
    setModal(true);
    m_type->setObjectName(QStringLiteral("routineType"));
    m_trigger->setObjectName(QStringLiteral("triggerCondition"));
    m_options->setObjectName(QStringLiteral("options"));
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setStyleSheet(QStringLiteral("color: #b00000"));
    m_error->setWordWrap(true);
    m_error->hide();

    std::vector<CString> types;
    factory.GetTypeIds(types);
    for (const CString& type : types)
        m_type->addItem(factory.GetTypeDisplayName(type).toQString(), type.toQString());
    m_type->setEnabled(!existing);

    for (int i = 0; i < conditions.Count(); ++i) {
        const CString name = conditions.GetFunction(i)->GetName();
        if (!IsHiddenActionFunction(name))
            m_trigger->addItem(name.toQString());
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ActionRoutineDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ActionRoutineDialog::reject);

    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("Action:"), m_type);
    form->addRow(QStringLiteral("Triggered by condition:"), m_trigger);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_options, 1);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
}

ActionRoutineDialog::ActionRoutineDialog(QWidget* parent, const ActionRoutineFactory& factory,
                                         const ActionConditionSet& conditions, const ActionConstIO& io)
    : ActionRoutineDialog(parent, factory, conditions, io, false)
{
    connect(m_type, &QComboBox::currentIndexChanged, this, &ActionRoutineDialog::OnTypeChosen);
    OnTypeChosen(m_type->currentIndex());
    if (m_trigger->count() > 0)
        m_trigger->setCurrentIndex(0);
}

ActionRoutineDialog::ActionRoutineDialog(QWidget* parent, const ActionRoutine& routine,
                                         const ActionRoutineFactory& factory,
                                         const ActionConditionSet& conditions, const ActionConstIO& io)
    : ActionRoutineDialog(parent, factory, conditions, io, true)
{
    const int type = m_type->findData(routine.GetTypeId().toQString());
    if (type < 0)
        m_type->addItem(routine.GetTypeDisplayName().toQString(), routine.GetTypeId().toQString());
    m_type->setCurrentIndex(type < 0 ? m_type->count() - 1 : type);
    ShowRoutine(CopyRoutine(routine, factory));
}

ActionRoutineDialog::~ActionRoutineDialog() = default;

void ActionRoutineDialog::OnTypeChosen(int index)
{
    CRefcountPtr<ActionRoutine> routine;
    if (index >= 0 && !m_factory.CreateRoutine(CString(m_type->itemData(index).toString()), routine))
        routine = nullptr;
    // The new routine names no trigger: the condition chosen so far stays selected.
    ShowRoutine(routine);
}

void ActionRoutineDialog::ShowRoutine(const CRefcountPtr<ActionRoutine>& routine)
{
    // The page edits the routine it was made for: it goes with it.
    delete m_page;
    m_page = nullptr;
    m_routine = routine;
    m_error->hide();
    if (!m_routine) {
        m_options->hide();
        return;
    }
    const int trigger = m_trigger->findText(m_routine->TriggerCondition().toQString(), Qt::MatchFixedString);
    if (trigger >= 0 || !m_routine->TriggerCondition().IsEmpty())
        m_trigger->setCurrentIndex(trigger);
    m_page = m_routine->CreateOptionsDialog(m_options, m_io);
    if (m_page) {
        m_page->setObjectName(QStringLiteral("optionsPage"));
        m_optionsLayout->addWidget(m_page);
    }
    m_options->setVisible(m_page != nullptr);
    // Once the new page is laid out.
    QTimer::singleShot(0, this, [this] { GrowToContents(); });
}

void ActionRoutineDialog::GrowToContents()
{
    // The minimum size a layout gives a window leaves out the height its wrapped texts need at the
    // window's width: that height is asked for directly. Before the first show, the toolkit sizes
    // the window for its contents itself.
    QLayout* layout = this->layout();
    if (!layout || !isVisible())
        return;
    // Texts changed since the last layout (a new refusal) are measured again.
    layout->invalidate();
    layout->activate();
    const int needed =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width()) : sizeHint().height();
    if (height() < needed)
        resize(width(), needed);
    // The layout may have measured a wrapped text at a width its label does not get (inside the
    // options frame): what the labels still lack is added.
    layout->activate();
    int missing = 0;
    for (const QLabel* label : findChildren<QLabel*>())
        if (label->isVisible() && label->wordWrap())
            missing += std::max(0, label->heightForWidth(label->width()) - label->height());
    if (missing > 0)
        resize(width(), height() + missing);
}

void ActionRoutineDialog::accept()
{
    QString error;
    if (!m_routine)
        error = QStringLiteral("There is no action to add.");
    else if (m_trigger->currentIndex() < 0) {
        error = QStringLiteral("Choose the condition that triggers the action.");
        m_trigger->setFocus();
    } else if (!m_routine->ValidateOptions(m_page)) {
        // The routine's page has focused the entry it refuses.
        error = QStringLiteral("The action's options are not complete.");
    }
    if (!error.isEmpty()) {
        m_error->setText(error);
        m_error->show();
        // Once the refusals (here and on the page) are laid out.
        QTimer::singleShot(0, this, [this] { GrowToContents(); });
        return;
    }
    m_routine->SetTriggerCondition(CString(m_trigger->currentText()));
    QDialog::accept();
}

} // namespace tessaro
