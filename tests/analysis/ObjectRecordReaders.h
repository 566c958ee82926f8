#pragma once
// Reads every object record of outside data as the collection file and the clipboard would: the
// data opened with the text and with the binary reader, each record created for an owner, then
// written back and cloned. A broken or hostile input must fail with CFormatException and nothing
// else, and create no object of another family. Shared by the fuzz target and the corpus test.
#include "AnaObjectTestSupport.h"
#include "analysis/AnaObjectRecord.h"
#include "analysis/AnalysisObjects.h"
#include "platform/dravune/CIStreamBinary.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamBinary.h"
#include "platform/framework/Exceptions.h"

#include <QByteArray>

#include <memory>

namespace tessaro::test {

// Returns how many objects were read over both readers.
inline int ReadObjectRecords(const QByteArray& data)
{
    int read = 0;
    for (int pass = 0; pass < 2; ++pass) {
        TestObjectOwner owner;
        AnalysisObjects collection(nullptr);
        try {
            std::unique_ptr<IIStream> in;
            if (pass == 0) {
                auto text = std::make_unique<CIStreamText>();
                text->OpenFromData(data);
                in = std::move(text);
            } else {
                auto binary = std::make_unique<CIStreamBinary>();
                binary->OpenFromData(data);
                in = std::move(binary);
            }
            std::unique_ptr<AnaObject> object;
            while (LoadAnaObject(object, &owner, *in)) {
                ++read;
                COStreamBinary scratch;
                SaveAnaObject(*object, scratch);
                std::unique_ptr<AnaObject> copy = object->Clone(&owner);
                collection.Add(std::move(object));
                collection.Add(std::move(copy));
            }
            // Links and groups of what was read resolve without harm.
            for (AnaObject* each : collection.GetObjects()) {
                collection.GetLabeledObject(each);
                collection.FindLabel(each);
                collection.SetCurrentObject(each, false, false);
            }
            collection.RemoveIf([](const AnaObject*) { return true; });
        } catch (const CFormatException&) {
        }
    }
    return read;
}

} // namespace tessaro::test
