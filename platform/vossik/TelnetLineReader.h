#pragma once
// TelnetLineReader: cuts the bytes a telnet client sends into command lines. Telnet option
// negotiation (IAC commands, WILL/WONT/DO/DONT with their option, sub-negotiations up to IAC SE)
// is dropped; an escaped IAC IAC is the byte 255. A line ends at LF, CR, CR LF or CR NUL and holds
// at most MaxLineLength bytes: a longer line is reported once as too long, its bytes dropped up to
// its end. The reader never holds more than MaxLineLength bytes, whatever it is fed.
//
// One reader per connection; not thread-safe (the connection's thread feeds it).
#include <QByteArray>

#include <vector>

namespace tessaro {

class TelnetLineReader
{
public:
    static constexpr int MaxLineLength = 1024;

    struct Item
    {
        enum Kind
        {
            Line,    // a complete line, without its end
            TooLong, // a line longer than MaxLineLength ended
        };
        Kind kind = Line;
        QByteArray line; // empty for TooLong
    };

    // Reads the received bytes; every line they complete is appended to items.
    void Feed(const QByteArray& data, std::vector<Item>& items);
    // The bytes of the line not yet ended.
    int GetPendingLength() const { return int(m_line.size()); }

private:
    enum State
    {
        Data,
        Command, // after IAC
        Option,  // after IAC WILL/WONT/DO/DONT
        Subnegotiation,
        SubnegotiationCommand, // IAC inside a sub-negotiation
        AfterCr,               // a CR ended the line; LF or NUL following it belong to it
    };
    void Append(char byte);
    void EndLine(std::vector<Item>& items);

    QByteArray m_line;
    bool m_tooLong = false;
    State m_state = Data;
};

} // namespace tessaro
