#pragma once
// The main frame's keyboard accelerators: rows of a key sequence and the command it sends.
// A command may have several rows (Ctrl+C and Ctrl+Insert both copy); a key sequence sends
// exactly one command.
#include "platform/framework/CommandTarget.h"

#include <QKeySequence>
#include <QList>

#include <vector>

namespace tessaro {

struct Accelerator
{
    QKeySequence keys;
    CommandId commandId = 0;
};

class AcceleratorTable
{
public:
    AcceleratorTable() = default;
    // Throws CFormatException when a key sequence is empty or sends two different commands.
    explicit AcceleratorTable(std::vector<Accelerator> rows);

    const std::vector<Accelerator>& Rows() const { return m_rows; }
    // The key sequences of a command, in table order; empty when it has none.
    QList<QKeySequence> KeysFor(CommandId commandId) const;
    // The command a key sequence sends, or 0.
    CommandId CommandFor(const QKeySequence& keys) const;
    // Every command of the table once, in the order of its first row.
    std::vector<CommandId> CommandIds() const;

private:
    std::vector<Accelerator> m_rows;
};

} // namespace tessaro
