/*
 * Checks the rows once, in the constructor, and then answers lookups by linear search in table
 * order. No method changes the rows afterwards, so the lookups rely on what the constructor
 * established.
 */
#include "app/AcceleratorTable.h"

#include "platform/framework/Exceptions.h"

#include <algorithm>

namespace tessaro {

AcceleratorTable::AcceleratorTable(std::vector<Accelerator> rows) : m_rows(std::move(rows))
{
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (it->keys.isEmpty() || it->commandId == 0)
            throw CFormatException(CString("accelerator without keys or command"));
        // Only the rows before this one are searched, so each pair is compared once and no clash
        // gives back `it`. Repeating a row with the same command is allowed; the same keys with
        // commands 5 and 7 throw.
        const auto clash = std::find_if(m_rows.begin(), it, [&](const Accelerator& earlier) {
            return earlier.keys == it->keys && earlier.commandId != it->commandId;
        });
        if (clash != it)
            throw CFormatException(FormatString("accelerator %s sends both %u and %u",
                                                it->keys.toString().toUtf8().constData(), clash->commandId,
                                                it->commandId));
    }
}

QList<QKeySequence> AcceleratorTable::KeysFor(CommandId commandId) const
{
    QList<QKeySequence> keys;
    for (const Accelerator& row : m_rows) {
        if (row.commandId == commandId && !keys.contains(row.keys))
            keys.append(row.keys);
    }
    return keys;
}

CommandId AcceleratorTable::CommandFor(const QKeySequence& keys) const
{
    const auto it =
        std::find_if(m_rows.begin(), m_rows.end(), [&](const Accelerator& row) { return row.keys == keys; });
    // Zero can mean no match because the constructor rejects rows with command 0.
    return it == m_rows.end() ? 0 : it->commandId;
}

std::vector<CommandId> AcceleratorTable::CommandIds() const
{
    std::vector<CommandId> ids;
    for (const Accelerator& row : m_rows) {
        if (std::find(ids.begin(), ids.end(), row.commandId) == ids.end())
            ids.push_back(row.commandId);
    }
    return ids;
}

} // namespace tessaro
