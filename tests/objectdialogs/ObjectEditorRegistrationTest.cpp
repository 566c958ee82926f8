// The editor registries of the analysis objects and the filters as the object dialogs fill them:
// which classes have an editor, and that an object's Properties command or a filter's Edit reaches
// the dialog of its own class.
#include "analysis/AnaObjectEditors.h"
#include "analysis/AnaRulerObj.h"
#include "analysis/DrawArrowObj.h"
#include "analysis/DrawBoxObj.h"
#include "filters/AnaFilterEditors.h"
#include "platform/framework/ModalRunner.h"
#include "tests/analysis/AnaObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro {
namespace {

TEST(ObjectEditorRegistration, EveryObjectClassWithADialogHasItsEditorOnce)
{
    EXPECT_EQ(GetAnaObjectEditorClasses(),
              (std::vector<CString>{"AnaLabelObj", "AnaPointObj", "AnaProfObj", "AnaReferenceTempObj",
                                    "AnaRulerObj", "DrawArrowObj", "DrawBoxObj"}));
    EXPECT_FALSE(AddAnaObjectEditor("DrawBoxObj", [](AnaObject&, QWidget*) { return 0; }));
}

// An editor entered under another class's name would open the wrong dialog (and cast the object
// to a class it is not): each command is checked against the dialog it opens.
TEST(ObjectEditorRegistration, ThePropertiesCommandOpensTheDialogOfTheObjectsClass)
{
    test::TestObjectOwner owner;
    DrawBoxObj box(&owner, DrawBoxObj::KindRect, QRect(2, 2, 20, 10));
    DrawArrowObj arrow(&owner, QRect(0, 0, 40, 20));
    AnaRulerObj ruler(&owner, 0, AnaRulerObj::KindFree, QRect(0, 0, 30, 0));
    const struct
    {
        AnaObject* object;
        int command;
        const char* dialog;
    } cases[] = {{&box, DrawBoxObj::CommandProperties, "tessaro::CDialogBoxObj"},
                 {&arrow, 1015, "tessaro::CDialogArrowObj"},
                 {&ruler, 1015, "tessaro::CDialogRulerObj"}};
    for (const auto& c : cases) {
        std::vector<std::string> opened;
        ModalPlayerScope player([&opened](QDialog& dialog) {
            opened.push_back(dialog.metaObject()->className());
            return int(QDialog::Rejected);
        });
        c.object->RunCommand(c.command);
        EXPECT_EQ(opened, std::vector<std::string>{c.dialog});
    }
}

TEST(ObjectEditorRegistration, EveryFilterClassWithADialogHasItsEditorOnce)
{
    EXPECT_EQ(
        GetAnaFilterEditorClasses(),
        (std::vector<CString>{"AnaFilterAverage", "AnaFilterMedian", "AnaFilterMemory", "AnaFilterMorphology",
                              "AnaFilterTempOffset", "AnaFilterTempOffsetConst"}));
    EXPECT_FALSE(
        AddAnaFilterEditor("AnaFilterMedian", [](std::any&, const AnaFilterEditContext&) { return false; }));
}

} // namespace
} // namespace tessaro
