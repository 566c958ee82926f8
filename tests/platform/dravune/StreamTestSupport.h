#pragma once
// Helpers shared by the stream tests: the encodings under test and a reader that walks every
// value of a stream, as a loader that knows all keys would.
#include "platform/dravune/CIStreamBinary.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamBinary.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/StreamCopy.h"
#include "platform/framework/Exceptions.h"

#include <memory>
#include <string>

namespace tessaro::test {

enum class Encoding
{
    Text,
    Binary,
    Memory
};

inline std::string EncodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Text:
        return "Text";
    case Encoding::Binary:
        return "Binary";
    case Encoding::Memory:
        return "Memory";
    }
    return "Unknown";
}

// A writer of the encoding and, once writing is done, a reader over what it wrote.
struct StreamPair
{
    explicit StreamPair(Encoding encoding) : encoding(encoding)
    {
        if (encoding == Encoding::Text)
            text = std::make_unique<COStreamText>();
        else if (encoding == Encoding::Binary)
            binary = std::make_unique<COStreamBinary>();
        else {
            memory = std::make_unique<CStreamMemory>();
            memory->SetPath(QStringLiteral("test"));
        }
    }
    IOStream& Out()
    {
        if (text)
            return *text;
        if (binary)
            return *binary;
        return *memory;
    }
    QByteArray Bytes() const
    {
        if (text)
            return QByteArray::fromStdString(text->GetString().str());
        return binary ? binary->GetData() : memory->GetData();
    }
    IIStream& In()
    {
        if (text) {
            textIn = std::make_unique<CIStreamText>();
            textIn->OpenFromString(text->GetString(), QStringLiteral("test"));
            return *textIn;
        }
        if (binary) {
            binaryIn = std::make_unique<CIStreamBinary>();
            binaryIn->OpenFromData(binary->GetData(), QStringLiteral("test"));
            return *binaryIn;
        }
        memory->Rewind();
        return *memory;
    }

    Encoding encoding;
    std::unique_ptr<COStreamText> text;
    std::unique_ptr<COStreamBinary> binary;
    std::unique_ptr<CStreamMemory> memory;
    std::unique_ptr<CIStreamText> textIn;
    std::unique_ptr<CIStreamBinary> binaryIn;
};

// Opens data with the text and the binary reader, reads every value (copying it into a scratch
// stream) and, on a second pass, skips every top-level value. A broken input must fail with
// CFormatException and nothing else; returns how many of the four passes failed that way.
inline int ReadThroughAllReaders(const QByteArray& data)
{
    int failures = 0;
    for (int pass = 0; pass < 4; ++pass) {
        try {
            std::unique_ptr<IIStream> in;
            if (pass % 2 == 0) {
                auto text = std::make_unique<CIStreamText>();
                text->OpenFromData(data);
                in = std::move(text);
            } else {
                auto binary = std::make_unique<CIStreamBinary>();
                binary->OpenFromData(data);
                in = std::move(binary);
            }
            if (pass < 2) {
                COStreamBinary scratch;
                CopyStreamRecords(*in, scratch);
            } else {
                CString key;
                while (in->ReadKey(key)) {
                }
            }
        } catch (const CFormatException&) {
            ++failures;
        }
    }
    return failures;
}

} // namespace tessaro::test
