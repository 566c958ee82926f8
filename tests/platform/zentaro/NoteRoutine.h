#pragma once
// A routine type for the tests of routine sets and the routine dialog. Two types: "note" keeps a
// message (at most MaxMessage characters) and a priority (0 .. 9) under the keys "message" and
// "priority" and has an options page (a line edit "message" and a spin box "priority"; an empty
// message is refused); "plain" has no options and no page. A stored message that is too long or a
// priority out of range is refused, as a real routine refuses its own bad options.
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionRoutine.h"
#include "platform/zentaro/ActionRoutineFactory.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

namespace tessaro::test {

class NoteRoutine final : public ActionRoutine
{
public:
    static constexpr int MaxMessage = 256;

    explicit NoteRoutine(const CString& type) : m_type(type) {}

    CString GetTypeId() const override { return m_type; }
    static CString DisplayName(const CString& type) { return type == "note" ? "Write a note" : "Do nothing"; }
    CString GetTypeDisplayName() const override { return DisplayName(m_type); }
    CString GetDescription() const override { return GetTypeDisplayName() + ": " + message; }
    void Activate(const ActionIO&) override {}
    void Deactivate() override {}

    QWidget* CreateOptionsDialog(QWidget* parent, const ActionConstIO&) override
    {
        if (m_type != "note")
            return nullptr;
        auto* page = new QWidget(parent);
        auto* text = new QLineEdit(message.toQString(), page);
        text->setObjectName(QStringLiteral("message"));
        auto* level = new QSpinBox(page);
        level->setObjectName(QStringLiteral("priority"));
        level->setRange(0, 9);
        level->setValue(priority);
        auto* form = new QFormLayout(page);
        form->addRow(QStringLiteral("Message:"), text);
        form->addRow(QStringLiteral("Priority:"), level);
        return page;
    }

    bool ValidateOptions(QWidget* page) override
    {
        if (!page)
            return m_type != "note" || !message.IsEmpty();
        auto* text = page->findChild<QLineEdit*>(QStringLiteral("message"));
        if (text->text().isEmpty()) {
            text->setFocus();
            return false;
        }
        message = CString(text->text());
        priority = page->findChild<QSpinBox*>(QStringLiteral("priority"))->value();
        return true;
    }

    CString message;
    int priority = 0;

protected:
    void SaveImpl(IOStream& out) const override
    {
        ActionRoutine::SaveImpl(out);
        if (m_type != "note")
            return;
        out.WriteStr("message", message);
        out.WriteInt("priority", priority);
    }
    void BeforeLoadImpl(IIStream& in) override
    {
        ActionRoutine::BeforeLoadImpl(in);
        message.Empty();
        priority = 0;
    }
    bool LoadImpl(IIStream& in, const CString& key) override
    {
        if (ActionRoutine::LoadImpl(in, key))
            return true;
        if (m_type != "note")
            return false;
        if (key == "message") {
            message = in.ReadStr();
            if (message.GetLength() > MaxMessage)
                throw CCustomException("the message is too long");
            return true;
        }
        if (key == "priority") {
            priority = in.ReadInt();
            if (priority < 0 || priority > 9)
                throw CCustomException("the priority is out of range");
            return true;
        }
        return false;
    }

private:
    CString m_type;
};

class NoteRoutineFactory final : public ActionRoutineFactory
{
public:
    void GetTypeIds(std::vector<CString>& ids) const override
    {
        ids.push_back("note");
        ids.push_back("plain");
    }
    CString GetTypeDisplayName(const CString& typeId) const override
    {
        return typeId == "note" || typeId == "plain" ? NoteRoutine::DisplayName(typeId) : CString();
    }
    bool CreateRoutine(const CString& typeId, CRefcountPtr<ActionRoutine>& routine) const override
    {
        if (typeId != "note" && typeId != "plain")
            return false;
        routine = CRefcountPtr<ActionRoutine>(new NoteRoutine(typeId));
        return true;
    }
};

} // namespace tessaro::test
