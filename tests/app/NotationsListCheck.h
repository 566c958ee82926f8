#pragma once
// The check every selected-notations list file must pass (the fuzz target and the corpus test
// share it): it reads to pairs with unique keys, and those pairs are written and read back the
// same.
#include "app/SelectedNotationsList.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <set>
#include <stdexcept>

namespace tessaro::test {

// The number of pairs read; throws std::logic_error when the pairs break the rules above.
inline int ReadNotationsListAndRoundTrip(const QByteArray& data, const QString& scratchFolder)
{
    SelectedNotationsList list(scratchFolder + QStringLiteral("/selected_notations.list"));
    list.ReadFromData(data);
    std::set<QString> keys;
    for (const auto& pair : list.GetPairs())
        if (!keys.insert(pair.first).second)
            throw std::logic_error("a key is in the list twice");
    if (!list.Write())
        throw std::logic_error("the list cannot be written");
    SelectedNotationsList again(list.GetPath());
    again.Read();
    if (again.GetPairs() != list.GetPairs())
        throw std::logic_error("the list does not read back from what it writes");
    return int(list.GetPairs().size());
}

} // namespace tessaro::test
