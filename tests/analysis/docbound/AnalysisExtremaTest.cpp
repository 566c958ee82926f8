// The automatic hot- and cold-spot search as an extension of every document.
#include "analysis/docbound/AnalysisExtrema.h"
#include "analysis/docbound/AnaObjectOwnerThermoDoc.h"
#include "app/AppMessageRouter.h"
#include "app/AppMessageTypes.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessaro {
namespace {

bool InFirstList(const AppMessageSubscriber* subscriber)
{
    const std::vector<AppMessageSubscriber*>& first =
        AppMessageRouter::Instance().GetList(AppMessageList::First);
    return std::find(first.begin(), first.end(), subscriber) != first.end();
}

// The extensions the libraries of this binary register; a registrar that is dropped (or a
// library not linked whole) fails here.
TEST(AnalysisExtrema, EveryDocumentExtensionOfTheLinkedLibrariesIsRegistered)
{
    EXPECT_EQ(ThermoDocExtensions::GetRegisteredIds(),
              std::vector<CString>({AnaObjectOwnerThermoDoc::ExtensionId, AnalysisExtrema::ExtensionId}));
}

TEST(AnalysisExtrema, SecondFactoryUnderItsIdIsRefused)
{
    EXPECT_FALSE(ThermoDocExtensions::Register(AnalysisExtrema::ExtensionId, [](ThermoDoc& document) {
        return std::make_unique<AnalysisExtrema>(document);
    }));
    ThermoDoc document;
    EXPECT_EQ(document.GetExtensions().GetCount(), ThermoDocExtensions::GetRegisteredIds().size());
}

TEST(AnalysisExtrema, EveryDocumentHasOneBoundToItInTheFirstBusList)
{
    ThermoDoc document;
    AnalysisExtrema* extrema = document.GetExtension<AnalysisExtrema>();
    ASSERT_NE(extrema, nullptr);
    EXPECT_EQ(document.GetExtension(AnalysisExtrema::ExtensionId), extrema);
    EXPECT_EQ(&extrema->GetDocument(), &document);
    EXPECT_TRUE(InFirstList(extrema));
    // It starts inactive and stays so while the document shows a picture.
    EXPECT_FALSE(extrema->IsActive());
    ASSERT_TRUE(document.LoadPlaceholder(WorkflowKindSingleFrame));
    EXPECT_FALSE(extrema->IsActive());

    ThermoDoc other;
    AnalysisExtrema* otherExtrema = other.GetExtension<AnalysisExtrema>();
    ASSERT_NE(otherExtrema, nullptr);
    EXPECT_NE(otherExtrema, extrema);
    EXPECT_EQ(&otherExtrema->GetDocument(), &other);
}

TEST(AnalysisExtrema, LeavesTheBusWithItsDocument)
{
    const AppMessageSubscriber* extrema = nullptr;
    {
        ThermoDoc document;
        extrema = document.GetExtension<AnalysisExtrema>();
        ASSERT_TRUE(InFirstList(extrema));
    }
    EXPECT_FALSE(InFirstList(extrema));
}

} // namespace
} // namespace tessaro
