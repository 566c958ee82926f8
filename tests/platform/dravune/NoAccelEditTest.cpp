// NoAccelEdit takes pasted, dropped or middle-clicked data only when there is some: missing data
// and data without any format insert nothing, text is inserted at the cursor.
#include "platform/dravune/NoAccelEdit.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// The box with its data entry points reachable.
class Box : public NoAccelEdit
{
public:
    using NoAccelEdit::canInsertFromMimeData;
    using NoAccelEdit::insertFromMimeData;
};

TEST(NoAccelEdit, InsertsOnlyDataThatExists)
{
    QMimeData empty;
    QMimeData text;
    text.setText(QStringLiteral(" pasted"));
    const struct
    {
        const char* name;
        const QMimeData* data;
        bool accepted;
        const char* after;
    } cases[] = {
        {"missing", nullptr, false, "kept"},
        {"no format", &empty, false, "kept"},
        {"text", &text, true, "kept pasted"},
    };
    for (const auto& c : cases) {
        Box box;
        box.setPlainText(QStringLiteral("kept"));
        box.moveCursor(QTextCursor::End);
        EXPECT_EQ(box.canInsertFromMimeData(c.data), c.accepted) << c.name;
        box.insertFromMimeData(c.data);
        EXPECT_EQ(box.toPlainText(), QString::fromLatin1(c.after)) << c.name;
    }
}

} // namespace
} // namespace tessaro
