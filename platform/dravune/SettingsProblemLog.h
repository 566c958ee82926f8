#pragma once
// SettingsProblemLog: the one place where readers of stored settings report a value they could
// not use (malformed text, out of range, unknown name) together with the value used instead.
// Each distinct problem (section, key and stored text) is reported once per program run, so a
// setting read again and again does not flood the event log.
//
// The program's event log lives above this layer: the application installs a sink at start-up.
// Problems reported before that (the language is read before the event log exists) are kept and
// handed to the sink when it is installed.
//
// Threads: any thread; one mutex guards the sink, the reported set and the kept texts.
#include "platform/framework/CString.h"

#include <QString>

#include <functional>

namespace tessaro {

class SettingsProblemLog
{
public:
    using Sink = std::function<void(const CString& text)>;

    // Reports that the stored text of section\key could not be used and `used` is taken instead.
    // `reason` says why ("is not a number", "is out of range 0 to 3", ...).
    static void Report(const CString& section, const char* key, const QString& storedText,
                       const QString& reason, const QString& used);

    // Installs the sink (an empty function removes it) and hands it the problems kept so far.
    static void SetSink(Sink sink);
    // Forgets what was reported and kept (tests).
    static void Reset();
};

} // namespace tessaro
