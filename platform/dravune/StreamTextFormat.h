#pragma once
// Layout of the text persistence stream (COStreamText, CIStreamText), human-readable:
//
//   calvetro-stream 1
//   index i 3
//   ratio d 0.1
//   marker d 5e-324
//   hidden b 1
//   name s "Spot \"1\"\n"
//   position x #0a0000001400000000
//   point t 5 #0100000002000000
//   filters {
//     "odd key" i 1
//   }
//
// Tokens are separated by any whitespace, so a stream may also be one line. A key is written
// bare when it holds only printable ASCII other than quote and braces, otherwise quoted like a
// text. Texts escape \\ \" \n \r \t and other control bytes as \xHH; bytes above 127 stay as they
// are when the text is valid UTF-8, otherwise they are escaped too. Doubles are written in the
// shortest form that reads back bit-exactly; a NaN is written with its bit pattern ("nan:HEX").
// Binary values are hexadecimal after '#'.
#include <cstddef>
#include <string>
#include <string_view>

namespace tessaro::StreamTextFormat {

inline constexpr std::string_view kMagic = "calvetro-stream";
// Version this program writes; readers refuse newer ones.
inline constexpr int kVersion = 1;

bool IsBareKey(std::string_view key);
// Appends text in quotes with the escapes above.
void AppendQuoted(std::string& out, std::string_view text);
// Appends '#' and the bytes as lower-case hexadecimal.
void AppendHex(std::string& out, const void* data, std::size_t length);
// Appends the double so that it reads back bit-exactly.
void AppendDouble(std::string& out, double value);

} // namespace tessaro::StreamTextFormat
