// The scope that makes a thermogram compute with its document's correction parameters.
#include "PalScaleTestSupport.h"

#include "document/DocCorrectParameterScope.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterList.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tessaro {
namespace {

// A 8 x 6 thermogram (emissivity 1) with computed arrays.
CThermoPtr GradientThermo()
{
    // The frame is a temporary; the returned pointer keeps the thermogram for the test. The arrays
    // are allocated here because the first test reads a result entry before any scope exists.
    CThermoPtr thermo = test::GradientFrame("t", 20.0, 60.0)->GetThermo();
    EXPECT_TRUE(thermo->AllocTemps(true, true));
    return thermo;
}

TEST(DocCorrectParameterScopeTest, AppliesTheDocumentEmissivityAndRestoresOnExit)
{
    ThermoDoc document;
    document.GetFilters().Add(test::MakeEmissivityFilter(0.9).Get());
    CThermoPtr thermo = GradientThermo();
    // Copied as a number, because the scope changes the array's contents. Entry 47 is the last of
    // the 8 x 6 pixels: 5 * 8 + 7.
    const double before = thermo->GetResultArray()[47];
    {
        DocCorrectParameterScope scope(*thermo, document);
        EXPECT_TRUE(scope.IsApplied());
        EXPECT_DOUBLE_EQ(thermo->GetEmissivity(), 0.9);
        EXPECT_GT(thermo->GetResultArray()[47], before); // the hot corner reads warmer
    }
    // The inner block has ended, so the scope's destructor has put back both the emissivity and
    // the computed temperatures.
    EXPECT_DOUBLE_EQ(thermo->GetEmissivity(), 1.0);
    EXPECT_DOUBLE_EQ(thermo->GetResultArray()[47], before);
}

TEST(DocCorrectParameterScopeTest, RestoresWhenLeftByAnException)
{
    ThermoDoc document;
    document.GetFilters().Add(test::MakeEmissivityFilter(0.7).Get());
    CThermoPtr thermo = GradientThermo();
    // Unwinding destroys the scope before EXPECT_THROW catches the exception, so the emissivity
    // checked afterwards is the restored one. The assertion inside shows that 0.7 was in force
    // when the exception was thrown.
    EXPECT_THROW(
        {
            DocCorrectParameterScope scope(*thermo, document);
            ASSERT_DOUBLE_EQ(thermo->GetEmissivity(), 0.7);
            throw std::runtime_error("failed while the parameters were applied");
        },
        std::runtime_error);
    EXPECT_DOUBLE_EQ(thermo->GetEmissivity(), 1.0);
}

TEST(DocCorrectParameterScopeTest, WithoutAnEmissivityFilterTheThermogramKeepsItsOwnParameters)
{
    ThermoDoc document;
    CThermoPtr thermo = GradientThermo();
    // A copy: the setters change only this set, and UpdateTPO has to bring it to the thermogram
    // for the comparisons below to hold.
    CCorrectParameterSet own = thermo->GetCorrectParameterSet();
    own.SetEmissivity(0.85);
    own.SetAmbient(5.0);
    own.UpdateTPO(*thermo, nullptr);
    // Addresses are compared, so an equal copy would not do: without the filter the thermogram's
    // own set must be returned.
    EXPECT_EQ(&DocCorrectParameterScope::GetDocumentParameters(document, *thermo),
              &thermo->GetCorrectParameterSet());
    {
        DocCorrectParameterScope scope(*thermo, document);
        EXPECT_FALSE(scope.IsApplied());
        EXPECT_EQ(thermo->GetCorrectParameterSet(), own);
    }
    // Leaving a scope that applied nothing must not reset the emissivity of 0.85 or the ambient of
    // 5.
    EXPECT_EQ(thermo->GetCorrectParameterSet(), own);
}

} // namespace
} // namespace tessaro
