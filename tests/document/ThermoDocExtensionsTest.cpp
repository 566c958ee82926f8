// The document's extension list: one extension per registered factory, typed and by-id lookup,
// destruction before the document's own members, and the registry's refusal of a taken id.
#include "document/ThermoDocExtensions.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocNotations.h"
#include "document/ThermoDocRangeOI.h"
#include "document/ThermoPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro {
namespace {

// What the test extensions saw, in order.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

class RecordingExtension : public ThermoDocExtension
{
public:
    RecordingExtension(ThermoDoc& document, std::string name) : m_document(document), m_name(std::move(name))
    {
        // Built last: the whole document is there.
        Events().push_back(m_name +
                           (m_document.GetPicture() ? " made with picture" : " made without picture"));
    }
    ~RecordingExtension() override
    {
        // The whole document is still there while its extensions go (a live source that stops
        // its camera tells listeners that read the document's sequence).
        Events().push_back(m_name +
                           (m_document.GetPicture() ? " gone with picture" : " gone without picture") +
                           " and " + std::to_string(m_document.GetImageSequence().GetCount()) + " frames");
    }

    ThermoDoc& m_document;
    const std::string m_name;
};

class OtherExtension : public RecordingExtension
{
public:
    using RecordingExtension::RecordingExtension;
};

// Registers factories for one test and removes them again.
class RegisteredForTest
{
public:
    RegisteredForTest()
    {
        EXPECT_TRUE(ThermoDocExtensions::Register("test_first", [](ThermoDoc& document) {
            return std::make_unique<RecordingExtension>(document, "first");
        }));
        EXPECT_TRUE(ThermoDocExtensions::Register("test_second", [](ThermoDoc& document) {
            return std::make_unique<OtherExtension>(document, "second");
        }));
        EXPECT_TRUE(ThermoDocExtensions::Register(
            "test_none", [](ThermoDoc&) -> std::unique_ptr<ThermoDocExtension> { return nullptr; }));
        Events().clear();
    }
    ~RegisteredForTest()
    {
        for (const char* id : {"test_first", "test_second", "test_none"})
            ThermoDocExtensions::Unregister(id);
    }
};

// The document library registers only the range of interest and the image's notations, which
// its collection stores; the subsystems above register the rest.
TEST(ThermoDocExtensions, DocumentLibraryAloneRegistersOnlyTheRangeOfInterestAndTheNotations)
{
    EXPECT_EQ(ThermoDocExtensions::GetRegisteredIds(),
              std::vector<CString>({ThermoDocNotations::ExtensionId, ThermoDocRangeOI::ExtensionId}));
    ThermoDoc document;
    EXPECT_EQ(document.GetExtensions().GetCount(), 2u);
    EXPECT_NE(ThermoDocRangeOI::Of(document), nullptr);
    EXPECT_NE(document.GetExtension<ThermoDocNotations>(), nullptr);
    EXPECT_EQ(document.GetExtension<RecordingExtension>(), nullptr);
}

TEST(ThermoDocExtensions, EveryDocumentGetsOneOfEachAndFindsThemByClassAndId)
{
    RegisteredForTest registered;
    EXPECT_EQ(
        ThermoDocExtensions::GetRegisteredIds(),
        std::vector<CString>({"notations", "range_of_interest", "test_first", "test_none", "test_second"}));
    ThermoDoc document;
    ThermoDoc other;
    ASSERT_EQ(document.GetExtensions().GetCount(), 4u); // the factory answering null adds nothing

    auto* first = dynamic_cast<RecordingExtension*>(document.GetExtension("test_first"));
    auto* second = document.GetExtension<OtherExtension>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_name, "first");
    EXPECT_EQ(&second->m_document, &document);
    EXPECT_EQ(document.GetExtension("test_second"), second);
    EXPECT_EQ(document.GetExtension("test_none"), nullptr);
    EXPECT_EQ(document.GetExtension("no_such_extension"), nullptr);
    // The typed lookup answers the first of a matching class.
    EXPECT_EQ(document.GetExtension<RecordingExtension>(), first);
    // Each document has its own.
    EXPECT_NE(other.GetExtension<OtherExtension>(), second);
    EXPECT_EQ(&other.GetExtension<OtherExtension>()->m_document, &other);
}

TEST(ThermoDocExtensions, ExtensionsAreMadeLastAndGoFirstInReverseOrder)
{
    RegisteredForTest registered;
    {
        ThermoDoc document;
        EXPECT_EQ(Events(),
                  std::vector<std::string>({"first made with picture", "second made with picture"}));
        Events().clear();
    }
    EXPECT_EQ(Events(), std::vector<std::string>({"second gone with picture and 0 frames",
                                                  "first gone with picture and 0 frames"}));
}

TEST(ThermoDocExtensions, SecondFactoryForAnIdIsRefusedAndTheFirstStays)
{
    RegisteredForTest registered;
    EXPECT_FALSE(ThermoDocExtensions::Register("test_first", [](ThermoDoc& document) {
        return std::make_unique<OtherExtension>(document, "impostor");
    }));
    EXPECT_FALSE(ThermoDocExtensions::Register("test_empty", {}));
    EXPECT_EQ(
        ThermoDocExtensions::GetRegisteredIds(),
        std::vector<CString>({"notations", "range_of_interest", "test_first", "test_none", "test_second"}));
    ThermoDoc document;
    EXPECT_EQ(Events(), std::vector<std::string>({"first made with picture", "second made with picture"}));
}

} // namespace
} // namespace tessaro
