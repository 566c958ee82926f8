#pragma once
// CMsoTagReplacer: the values of %TAG% placeholders for other programs (the FrameWork object's
// ReplaceTag over D-Bus). A placeholder names a value of the current thermal image (%IMAGE_DATE%,
// %IMAGE_EMIS%, ...), of a named spot, line or area (%SPOT VALUE Sp1%, %LINE_AVG_L1%, ...) or the
// note (%NOTE%, always empty: nothing sets a note source). A text that is no placeholder, names no
// known value or an object that cannot be found comes back unchanged, "%" signs included, so a
// caller may hand over every %...% piece it finds.
//
// One replacer for the program (Instance, destroyed at exit); its handlers are asked in a fixed
// order and the first that knows the tag answers. User-interface thread only.
#include <QString>

#include <memory>
#include <vector>

namespace tessaro {

class AnaObject;
class ThermoDoc;

class CMsoTagReplacer
{
public:
    static CMsoTagReplacer& Instance();

    CMsoTagReplacer();
    ~CMsoTagReplacer();
    CMsoTagReplacer(const CMsoTagReplacer&) = delete;
    CMsoTagReplacer& operator=(const CMsoTagReplacer&) = delete;

    // The value of the placeholder for the current document (GetThermoDocInstance).
    QString Replace(const QString& text) const;
    // The same for the given document (null: no document, the text comes back unchanged).
    QString Replace(ThermoDoc* document, const QString& text) const;

    // One kind of placeholder: true with the value when it knows the inner text (the text without
    // its "%" signs, trimmed).
    class tr
    {
    public:
        virtual ~tr() = default;
        virtual bool Replace(ThermoDoc& document, const QString& tag, QString& result) const = 0;
    };
    // The image's own values (camera, file name, date, emissivity, scale limits ...).
    class trTVSInfo;
    // The spot values.
    class trObject;
    class trSpot;
    // Minimum, maximum, average and emissivity of the named line or area.
    class trMinMaxAvrEmis;
    class trArea;
    class trLine;
    // The note text.
    class trNote;

    // The note text the note placeholder gives; nothing in the program sets one.
    using NoteSource = QString (*)();

private:
    std::vector<std::unique_ptr<tr>> m_handlers;
    NoteSource m_noteSource = nullptr;
};

// Hands the FrameWork object's ReplaceTag the program's replacer (at start-up).
void InstallOfficeTagReplacer();

} // namespace tessaro
