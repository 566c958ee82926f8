// The toolbar frame-name sentry: the box shows the current image's name from the first new picture
// on, grows with long names up to twice the base width and shrinks only on a reset (DPI change,
// cleared sequence, opened project); the main frame makes it through the registered maker.
#include "PanesTestSupport.h"

#include "app/AppMessageTypes.h"
#include "app/Project.h"
#include "panes/ToolbarFrameNameSentry.h"

#include "common/QtPrinters.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::OpenDocument;

// 132 characters: at 96 DPI even 4 pixels per character ask for 528, beyond the limit of 400, so
// the width is capped there.
const char* const kLongName = "a-very-long-image-name-of-a-survey-of-the-north-facade-and-its-windows-"
                              "taken-on-a-cold-morning-in-january-with-the-second-camera.irt";

// Selects the frame known by the name (the sequence may sort its frames).
bool SelectNamed(ThermoDoc& document, const char* name)
{
    // SelectFrame runs only after a successful lookup, so the -1 is never used as an index.
    int index = -1;
    return document.GetImageSequence().FindImageByName(CString(name), &index) && document.SelectFrame(index);
}

// Base and Needed work out the width rule independently of the sentry, from the edit's own DPI and
// font, so the expectations hold on any screen. m_other sends messages that do not come from a
// document.
class ToolbarFrameNameSentryTest : public ::testing::Test
{
protected:
    // Multiplied before dividing to keep the integer result exact: a base of 200 at 144 DPI gives
    // 300.
    int Base() const { return ToolbarFrameNameSentry::kBaseWidth96 * m_edit.logicalDpiX() / 96; }
    int Needed(const QString& text) const
    {
        // The mean width of ten sample characters, rounded up by the added 9: an advance of 83
        // gives 9, not 8.
        const int charWidth = (QFontMetrics(m_edit.font(), &m_edit).horizontalAdvance("WW34567890") + 9) / 10;
        // Applies the upper limit alone; callers take the maximum with Base(), because a short
        // name leaves the box at its base width. With 9 pixels per character, "roof.irt" needs 72.
        return std::min(int(text.length()) * charWidth, 2 * Base());
    }

    QLineEdit m_edit;
    test::TestSender m_other;
};

TEST_F(ToolbarFrameNameSentryTest, BindingAnEditResetsItToTheBaseWidth)
{
    ToolbarFrameNameSentry sentry;
    // Text and width both start off wrong, so the check shows that binding resets each of them.
    m_edit.setText(QStringLiteral("stale"));
    m_edit.setFixedWidth(100);
    sentry.SetEdit(&m_edit);
    EXPECT_EQ(sentry.GetEdit(), &m_edit);
    EXPECT_TRUE(m_edit.text().isEmpty());
    EXPECT_EQ(m_edit.width(), Base());
    // Binding none leaves the box as it is.
    sentry.SetEdit(nullptr);
    EXPECT_EQ(sentry.GetEdit(), nullptr);
    EXPECT_EQ(m_edit.width(), Base());
}

TEST_F(ToolbarFrameNameSentryTest, TheNameAppearsWithTheFirstNewPictureAfterContentLoaded)
{
    ToolbarFrameNameSentry sentry;
    sentry.SetEdit(&m_edit);
    // The sentry is not given the document; it picks it up from the bus messages of opening.
    auto document = OpenDocument({"wall.irt", "roof.irt"});
    ASSERT_TRUE(document);
    EXPECT_EQ(sentry.GetDocument(), document.get());
    EXPECT_EQ(m_edit.text(), document->GetImageDisplayName().toQString());
    EXPECT_FALSE(m_edit.text().isEmpty());
    EXPECT_GT(sentry.GetCharWidth(), 0);
    ASSERT_TRUE(SelectNamed(*document, "roof.irt"));
    EXPECT_EQ(m_edit.text(), QStringLiteral("roof.irt"));
    EXPECT_EQ(m_edit.width(), std::max(Base(), Needed("roof.irt")));

    // A cleared sequence unbinds and empties the box.
    test::CloseDocument(document);
    EXPECT_EQ(sentry.GetDocument(), nullptr);
    EXPECT_TRUE(m_edit.text().isEmpty());
    EXPECT_EQ(m_edit.width(), Base());
}

TEST_F(ToolbarFrameNameSentryTest, ALongNameWidensTheBoxToTwiceTheBaseWidthAtMost)
{
    ToolbarFrameNameSentry sentry;
    sentry.SetEdit(&m_edit);
    auto document = OpenDocument({kLongName, "short.irt"});
    ASSERT_TRUE(document);
    ASSERT_TRUE(SelectNamed(*document, kLongName));
    EXPECT_EQ(m_edit.text(), QString::fromUtf8(kLongName));
    EXPECT_EQ(m_edit.width(), 2 * Base());
    // The absolute width is pinned only at 96 DPI; elsewhere just the ratio to the base can be
    // checked.
    if (m_edit.logicalDpiX() == 96) {
        EXPECT_EQ(m_edit.width(), 400);
    }

    // A shorter name does not shrink the box; a DPI change does.
    ASSERT_TRUE(SelectNamed(*document, "short.irt"));
    EXPECT_EQ(m_edit.text(), QStringLiteral("short.irt"));
    EXPECT_EQ(m_edit.width(), 2 * Base());
    // The screen has not changed here: the message itself makes the sentry start from the base
    // width and fit the current name again.
    m_other.Send(AppMsg::DpiChanged, 0, nullptr);
    EXPECT_EQ(m_edit.text(), QStringLiteral("short.irt"));
    EXPECT_EQ(m_edit.width(), std::max(Base(), Needed("short.irt")));
    test::CloseDocument(document);
}

TEST_F(ToolbarFrameNameSentryTest, ADpiChangeMeasuresTheCharacterWidthAgain)
{
    ToolbarFrameNameSentry sentry;
    sentry.SetEdit(&m_edit);
    auto document = OpenDocument({"name.irt"});
    ASSERT_TRUE(document);
    const int before = sentry.GetCharWidth();
    ASSERT_GT(before, 0);
    QFont larger = m_edit.font();
    // Tripled, so that the rounding to whole pixels cannot hide the difference.
    larger.setPointSizeF(larger.pointSizeF() * 3);
    m_edit.setFont(larger);
    // The character width is measured once and kept, so a new font has no effect until the DPI
    // message arrives.
    EXPECT_EQ(sentry.GetCharWidth(), before);
    m_other.Send(AppMsg::DpiChanged, 0, nullptr);
    EXPECT_GT(sentry.GetCharWidth(), before);
    EXPECT_EQ(m_edit.width(), std::max(Base(), Needed("name.irt")));
    test::CloseDocument(document);
}

TEST_F(ToolbarFrameNameSentryTest, OpeningAProjectResetsAndRefillsTheBox)
{
    ToolbarFrameNameSentry sentry;
    sentry.SetEdit(&m_edit);
    auto document = OpenDocument({kLongName, "short.irt"});
    ASSERT_TRUE(document);
    ASSERT_TRUE(SelectNamed(*document, kLongName));
    // Going from the long name to the short one leaves the box at full width with a short text,
    // which makes the reset below visible.
    ASSERT_TRUE(SelectNamed(*document, "short.irt"));
    ASSERT_EQ(m_edit.width(), 2 * Base());
    // Calls the sinks directly, without a project file. The document stays open, so the box must
    // be filled again and not just emptied.
    Project::Instance().NotifySinks(&ProjectEventSink::OnProjectOpened, Project::Instance());
    EXPECT_EQ(m_edit.text(), QStringLiteral("short.irt"));
    EXPECT_EQ(m_edit.width(), std::max(Base(), Needed("short.irt")));
    test::CloseDocument(document);
}

TEST_F(ToolbarFrameNameSentryTest, ASentryLeavesTheProjectWhenDestroyed)
{
    // Compared relative to the count before, as other parts of the program may have sinks of their
    // own.
    const std::size_t before = Project::Instance().GetSinkCount();
    {
        ToolbarFrameNameSentry sentry;
        EXPECT_EQ(Project::Instance().GetSinkCount(), before + 1);
    }
    // A sink left behind would be called after its sentry is gone.
    EXPECT_EQ(Project::Instance().GetSinkCount(), before);
}

TEST_F(ToolbarFrameNameSentryTest, TheMainFrameMakesItsSentryThroughTheRegisteredMaker)
{
    // The frame knows only the base class, so the cast checks that the registered maker builds
    // this sentry.
    const std::unique_ptr<ToolbarFrameNameBinding> made = ToolbarFrameNameBinding::Make();
    EXPECT_NE(dynamic_cast<ToolbarFrameNameSentry*>(made.get()), nullptr);
}

} // namespace
} // namespace tessaro
