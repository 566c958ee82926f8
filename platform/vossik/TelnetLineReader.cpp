/*
 * Turns received bytes into line items with a state machine that takes one byte at a time. Feed
 * strips telnet commands and hands what remains to Append, which grows the pending line, or to
 * EndLine, which emits it. State and pending line outlive each call, so a line or command may be
 * split between two Feed calls.
 */
#include "platform/vossik/TelnetLineReader.h"

namespace tessaro {

namespace {

constexpr unsigned char Iac = 255;
constexpr unsigned char Se = 240;
constexpr unsigned char Sb = 250;
constexpr unsigned char Will = 251;
constexpr unsigned char Dont = 254;

} // namespace

void TelnetLineReader::Feed(const QByteArray& data, std::vector<Item>& items)
{
    for (const char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        switch (m_state) {
        case AfterCr:
            m_state = Data;
            // Swallows the second half of a line end: "a\r\nb" yields "a" without an empty line
            // after it, while "\r\r" falls through and ends two lines.
            if (byte == '\n' || byte == '\0')
                break;
            [[fallthrough]];
        case Data:
            if (byte == Iac)
                m_state = Command;
            else if (byte == '\n')
                EndLine(items);
            else if (byte == '\r') {
                EndLine(items);
                m_state = AfterCr;
            } else
                Append(c);
            break;
        case Command:
            if (byte == Iac) {
                Append(c);
                m_state = Data;
            } else if (byte >= Will && byte <= Dont)
                m_state = Option;
            else if (byte == Sb)
                m_state = Subnegotiation;
            else
                m_state = Data;
            break;
        case Option:
            m_state = Data;
            break;
        case Subnegotiation:
            if (byte == Iac)
                m_state = SubnegotiationCommand;
            break;
        case SubnegotiationCommand:
            // An escaped Iac inside the option data must not end it, so only Se leads back to
            // Data.
            m_state = byte == Se ? Data : Subnegotiation;
            break;
        }
    }
}

void TelnetLineReader::Append(char byte)
{
    if (m_tooLong)
        return;
    // A line of exactly 1024 bytes still passes; byte 1025 discards it, and m_tooLong then holds
    // until EndLine.
    if (m_line.size() >= MaxLineLength) {
        m_tooLong = true;
        m_line.clear();
        return;
    }
    m_line.append(byte);
}

void TelnetLineReader::EndLine(std::vector<Item>& items)
{
    if (m_tooLong)
        items.push_back(Item{Item::TooLong, QByteArray()});
    else
        items.push_back(Item{Item::Line, m_line});
    m_line.clear();
    m_tooLong = false;
}

} // namespace tessaro
