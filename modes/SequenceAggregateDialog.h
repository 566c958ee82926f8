#pragma once
// SequenceAggregateDialog: asks which aggregate to make of the document's sequence: a list of the
// aggregate kinds of the class list that are available and need no more frames than the sequence
// has. User-interface thread only.
#include "modes/CSqAggregate.h"
#include "platform/framework/KeyedDialog.h"

#include <vector>

class QListWidget;

namespace tessaro {

class SequenceAggregateDialog : public KeyedDialog
{
public:
    SequenceAggregateDialog(int frameCount, QWidget* parent = nullptr);

    // The kinds offered, in class-list order.
    const std::vector<const CSqAggregate::ClassInfo*>& GetOffered() const { return m_offered; }
    // The chosen kind (null when none is offered).
    const CSqAggregate::ClassInfo* GetChosen() const;
    void SetChosen(int row);
    QListWidget* GetList() const { return m_list; }

private:
    std::vector<const CSqAggregate::ClassInfo*> m_offered;
    QListWidget* m_list;
};

} // namespace tessaro
