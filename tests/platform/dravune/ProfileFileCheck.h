#pragma once
// The check every input of the profile-file reader must pass (the fuzz target and the corpus
// test share it): the input reads or fails with CFormatException, nothing else; what reads is
// written out and read again to the very same text (nothing is lost or changed by a second
// load and save).
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"

#include <QByteArray>
#include <QString>

namespace tessaro::test {

// True when the input was read (and round-tripped); false when it failed as a broken file.
// A text that changes on its second round trip throws std::logic_error.
inline bool ReadProfileAndRoundTrip(const QByteArray& data)
{
    QByteArray first;
    try {
        const SettingsProfileFile file(QStringLiteral("input.pproj"), data);
        first = file.ToText();
    } catch (const CFormatException&) {
        return false;
    }
    const SettingsProfileFile again(QStringLiteral("again.pproj"), first);
    if (again.ToText() != first)
        throw std::logic_error("a profile file changes when it is saved a second time");
    return true;
}

} // namespace tessaro::test
