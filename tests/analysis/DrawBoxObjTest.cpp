// Drawing boxes (rectangle, ellipse, text box): defaults per kind, the room their text gets, the
// record, what they draw, and the properties dialog's live edits, OK and Cancel.
#include "analysis/DrawBoxObj.h"
#include "analysis/AnaObjectRecord.h"
#include "objectdialogs/CDialogBoxObj.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/ModalRunner.h"
#include "tests/analysis/AnaObjectTestSupport.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace tessaro {
namespace {

// Keeps the commit flag of each EndChange call, in order, so a test can tell how many edits ended
// and which of them asked to be recorded. The area, object and last argument are ignored, and the
// base class is not called.
class BoxOwner : public test::TestObjectOwner
{
public:
    using test::TestObjectOwner::TestObjectOwner;
    void EndChange(const ObjectsUpdateArea&, bool commit, AnaObject*, int) override
    {
        commits.push_back(commit);
    }
    std::vector<bool> commits;
};

TEST(DrawBoxObjTest, EachKindStartsWithItsOwnLook)
{
    struct Case
    {
        int kind;
        const char* text;
        QRgb fill;
    };
    // The top byte of a fill is its alpha: 0x00FFFFFF is fully transparent white, 0x80FFFFFF is
    // white at alpha 128, about half. Only kind 20 starts with a visible background and with text.
    const Case cases[] = {{18, "", 0x00FFFFFF}, {19, "", 0x00FFFFFF}, {20, "Note", 0x80FFFFFF}};
    test::TestObjectOwner owner;
    for (const Case& c : cases) {
        DrawBoxObj box(&owner, c.kind, QRect(2, 2, 20, 10));
        EXPECT_EQ(box.GetText(), CString(c.text)) << c.kind;
        EXPECT_EQ(box.GetFillColor(), c.fill) << c.kind;
        EXPECT_EQ(box.GetLineColor(), 0xFFFF0000u) << c.kind;
        EXPECT_EQ(box.GetLineWidth(), 1) << c.kind;
        EXPECT_EQ(box.GetTextColor(), 0xFF000000u) << c.kind;
        EXPECT_EQ(box.GetTextScale(), 1.0) << c.kind;
    }
}

TEST(DrawBoxObjTest, TextGetsTheRoomInsideTheOutlineAndInsideAnEllipse)
{
    test::TestObjectOwner owner;
    DrawBoxObj rect(&owner, DrawBoxObj::KindRect, QRect(10, 10, 21, 11));
    // The outline runs through pixel centres, so a box 21 pixels wide from x = 10 spans 10.5 to
    // 30.5, which is 20 units and not 21.
    EXPECT_EQ(rect.GetShapeRect(), QRectF(10.5, 10.5, 20, 10));
    // The default line width of 1 is taken off on each side: 10.5 + 1 = 11.5, 20 - 2 = 18 and 10 -
    // 2 = 8.
    EXPECT_EQ(rect.GetTextRect(), QRectF(11.5, 11.5, 18, 8));
    rect.SetLineWidth(6); // half the box or more: no room left
    // Taking 6 off both sides of a height of 10 would give -2; the height has to stop at 0 instead
    // of turning negative.
    EXPECT_EQ(rect.GetTextRect().height(), 0.0);

    DrawBoxObj ellipse(&owner, DrawBoxObj::KindEllipse, QRect(10, 10, 22, 22));
    ellipse.SetLineWidth(0);
    const QRectF text = ellipse.GetTextRect();
    // A square inside a circle of diameter 20 has sides of 20 / sqrt(2), about 14.14. The
    // tolerance is tighter than the rounding of the factor: a full-precision root would differ by
    // about 6e-7 and fail, so GetTextRect has to use 1.4142135 as well.
    EXPECT_NEAR(text.width(), 20 / 1.4142135, 1e-9);
    EXPECT_NEAR(text.center().x(), ellipse.GetShapeRect().center().x(), 1e-9);
    EXPECT_NEAR(text.center().y(), ellipse.GetShapeRect().center().y(), 1e-9);
}

TEST(DrawBoxObjTest, TheRecordKeepsTheLookAndMissingKeysKeepTheKindsDefaults)
{
    test::TestObjectOwner owner;
    DrawBoxObj box(&owner, DrawBoxObj::KindText, QRect(3, 4, 30, 20));
    // The text holds a line break and a two-byte UTF-8 letter, so the record must carry both
    // unchanged.
    box.SetText(CString("Line one\nzwei \xC3\xA4"));
    box.SetTextScale(1.75);
    box.SetLineWidth(3);
    box.SetTextColor(0xFF0000FF);
    box.SetLineColor(0xFF00FF00);
    box.SetFillColor(0x40FF0000);
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(box, stream));
    // Writing leaves the position at the end of the data; loading has to begin at the start.
    stream.Rewind();
    std::unique_ptr<AnaObject> copy;
    ASSERT_TRUE(LoadAnaObject(copy, &owner, stream));
    auto* loaded = dynamic_cast<DrawBoxObj*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->GetProperties().IsSame(box.GetProperties()));
    EXPECT_EQ(loaded->GetRect(), box.GetRect());

    // A record with only a hostile width and scale: both brought into range, the rest defaults.
    CStreamMemory hostile;
    // The block is written by hand because SaveAnaObject would write the whole look. The block
    // name selects the text kind, and the qualified SaveBody call bypasses the override of the
    // box.
    hostile.BeginBlock("draw_text");
    box.AnaRectObj::SaveBody(hostile); // the rectangle alone
    hostile.WriteInt("line_width", 1000);
    hostile.WriteDbl("text_scale", 1e9);
    hostile.EndBlock();
    hostile.Rewind();
    ASSERT_TRUE(LoadAnaObject(copy, &owner, hostile));
    // The pointer must be fetched again, since copy now holds the newly loaded object and the old
    // value belonged to the previous one.
    loaded = dynamic_cast<DrawBoxObj*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetLineWidth(), DrawBoxObj::MaxLineWidth);
    EXPECT_EQ(loaded->GetTextScale(), 5.0);
    EXPECT_EQ(loaded->GetText(), CString("Note"));
    EXPECT_EQ(loaded->GetFillColor(), 0x80FFFFFFu);
}

TEST(DrawBoxObjTest, OutlineAndBackgroundAreDrawnOnlyWhenAsked)
{
    struct Case
    {
        int width;
        QRgb fill;
        bool edge;   // the outline's pixel is red
        bool inside; // the inside is painted
    };
    const Case cases[] = {
        {1, 0x00FFFFFF, true, false}, {0, 0x00FFFFFF, false, false}, {0, 0xFFFFFFFF, false, true}};
    test::TestObjectOwner owner(2);
    for (const Case& c : cases) {
        DrawBoxObj box(&owner, DrawBoxObj::KindRect, QRect(5, 5, 11, 11));
        // Without text, the pixel in the middle depends on the background alone.
        box.SetText(CString());
        box.SetLineWidth(c.width);
        box.SetFillColor(c.fill);
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::black);
        {
            // The painter lives in its own scope so that it has finished with the image before
            // pixels are read.
            QPainter painter(&image);
            box.Paint(painter, 0, false);
        }
        // The shape runs through the pixel centres: (5.5 .. 15.5) x 2 in the view.
        const QRgb edge = image.pixel(21, 11);
        // Green separates the red outline from a white background, which is high in red too. The
        // loose thresholds leave room for edge pixels blended with the black image.
        EXPECT_EQ(qRed(edge) > 100 && qGreen(edge) < 50, c.edge) << c.width;
        // Pixel 21 at zoom 2 is 10.5 in image units, the centre of a shape reaching from 5.5 to
        // 15.5.
        EXPECT_EQ(qGreen(image.pixel(21, 21)) > 100, c.inside) << c.width;
    }
}

// The box keeps a pointer to the owner, so the owner is declared first: members are built in this
// order and destroyed in reverse.
class CDialogBoxObjTest : public ::testing::Test
{
protected:
    // The player is set through a static call and would outlive the test, so it is cleared even
    // for tests that set none.
    void TearDown() override { ModalRunner::SetPlayer({}); }
    BoxOwner owner;
    DrawBoxObj box{&owner, DrawBoxObj::KindText, QRect(2, 2, 30, 20)};
};

TEST_F(CDialogBoxObjTest, OkRecordsAChangeOnlyWhenSomethingChanged)
{
    {
        CDialogBoxObj dialog(box, nullptr);
        dialog.show();
        dialog.accept();
    }
    {
        CDialogBoxObj dialog(box, nullptr);
        dialog.show();
        dialog.GetControl<QSlider>(QStringLiteral("501"))->setValue(200);
        EXPECT_EQ(qAlpha(box.GetFillColor()), 200);
        // The slider replaces the alpha byte only; the white below it stays.
        EXPECT_EQ(box.GetFillColor() & 0xFFFFFF, 0xFFFFFFu);
        dialog.accept();
    }
    // Each dialog ends its edit exactly once. The untouched one passes false even though it was
    // accepted, so OK alone does not record a change.
    EXPECT_EQ(owner.commits, (std::vector<bool>{false, true}));
}

TEST_F(CDialogBoxObjTest, EditsShowAtOnceAndCancelRestoresAllSixProperties)
{
    const BoxPropertiesSnapshot before = box.GetProperties();
    // The player answers the colour dialogs in place of a user and must be set before a button is
    // clicked. The same answer serves all three buttons.
    ModalRunner::SetPlayer(PlayDialog<QColorDialog>([](QColorDialog& dialog) {
        dialog.setCurrentColor(QColor(1, 2, 3));
        return int(QDialog::Accepted);
    }));
    {
        CDialogBoxObj dialog(box, nullptr);
        dialog.show();
        dialog.GetControl<QPlainTextEdit>(QStringLiteral("498"))->setPlainText(QStringLiteral("Hot"));
        // The spin box counts in percent, so 250 becomes a scale of 2.5.
        dialog.GetControl<QSpinBox>(QStringLiteral("495"))->setValue(250);
        dialog.GetControl<QSpinBox>(QStringLiteral("491"))->setValue(7);
        dialog.GetControl<QSlider>(QStringLiteral("501"))->setValue(10);
        for (const char* button : {"497", "493", "494"})
            dialog.GetControl<QPushButton>(QString::fromLatin1(button))->click();
        EXPECT_EQ(box.GetText(), CString("Hot"));
        EXPECT_EQ(box.GetTextScale(), 2.5);
        EXPECT_EQ(box.GetLineWidth(), 7);
        EXPECT_EQ(box.GetTextColor(), 0xFF010203u);
        EXPECT_EQ(box.GetLineColor(), 0xFF010203u);
        // The slider value 10 is 0x0A. The chosen colour is opaque, yet only its 01 02 03 part is
        // taken over.
        EXPECT_EQ(box.GetFillColor(), 0x0A010203u); // the chosen colour keeps the alpha
        dialog.reject();
    }
    EXPECT_TRUE(box.GetProperties().IsSame(before));
    EXPECT_EQ(box.GetText(), before.text);
    // The live edits add no entries of their own; the single one comes from the cancelled dialog.
    EXPECT_EQ(owner.commits, std::vector<bool>{false});
}

TEST_F(CDialogBoxObjTest, TheSpinsKeepTheirLimits)
{
    CDialogBoxObj dialog(box, nullptr);
    dialog.show();
    auto* scale = dialog.GetControl<QSpinBox>(QStringLiteral("495"));
    auto* width = dialog.GetControl<QSpinBox>(QStringLiteral("491"));
    EXPECT_EQ(scale->minimum(), 10);
    // 500 percent equals the 5.0 at which loading caps the scale, so the dialog can show each
    // scale up to that cap.
    EXPECT_EQ(scale->maximum(), 500);
    EXPECT_EQ(width->minimum(), 0);
    EXPECT_EQ(width->maximum(), 20);
    dialog.reject();
}

} // namespace
} // namespace tessaro
