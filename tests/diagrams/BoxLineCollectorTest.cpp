// The box-line and profile-envelope collector over a sequence: rows per point against a plain
// loop over the frames the document shows (rectangles scanned both ways, a rectangle partly
// outside the image, a profile line), the current frame's rows, frames inserted and removed, a
// cancelled pass, and which objects it measures.
#include "analysis/AnaHistObj.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/ImageOpeningWaitBox.h"
#include "common/TestImages.h"
#include "diagrams/TrendDataCollectorBoxEnvelope.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "filters/PixelMask.h"
#include "platform/norvaly/CNorvalySqManager.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

// A namespace of its own: the folder's tests are compiled as one unit.
namespace tessaro::box_line_test {
namespace {

constexpr int Width = 64;
constexpr int Height = 48;
// Ten frames keep the wandering hot pixel inside the image: frame 9 has it at x = 6 + 45 = 51,
// below the width of 64. They also make a frame a tenth of a pass, which the cancelling test
// counts on.
constexpr int FrameCount = 10;

// Frame k: a slope that warms by k, with a hot pixel that wanders along row 20.
CThermoPtr Frame(int k)
{
    return test::RawImageOfTemperatures(Width, Height, [k](int x, int y) {
        if (x == 6 + 5 * k && y == 20)
            return 80.0 + k;
        // The last term adds a ripple of 0 to 0.10 that shifts with the frame, so rows are not
        // exact copies of each other. For k = 0, x = 4, y = 10 it is 0.01 * (58 % 11) = 0.03,
        // giving 20.03.
        return 20.0 + 0.5 * k + 0.25 * x - 0.1 * y + 0.01 * ((x * 7 + y * 3 + k) % 11);
    });
}

// Counts the wait boxes opened and cancels from a percentage on.
class CountingWaitBox final : public ImageOpeningWaitBox
{
public:
    // The counter belongs to the caller and goes up on construction. One box is opened per pass,
    // so the tests read it as the number of full passes made.
    CountingWaitBox(int& opened, int cancelAt) : m_cancelAt(cancelAt) { ++opened; }
    void BeginWait(const CString&) override {}
    // True means go on. A negative limit disables cancelling; with a limit of 20, 10 is accepted,
    // 20 is refused, and 100 is accepted again.
    bool UpdateWait(int percent) override { return m_cancelAt < 0 || percent < m_cancelAt || percent == 100; }

private:
    int m_cancelAt;
};

struct ReferenceEnvelope
{
    std::vector<BoxRowStatistics> rows; // third: the mean of the frames' means
    // The extremes start at the wrong ends of the number range, so the first row replaces both.
    double minimum = std::numeric_limits<double>::max();
    double maximum = -std::numeric_limits<double>::max();
    double average = 0.0;
};

// Holds a document with a sequence of ten frames and the helpers that compare the collector with a
// plain calculation. The helpers that read frames also move the document's current frame, so a
// test must not assume it is still on frame 0 afterwards.
class BoxLineCollectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const CString path =
            test::WriteSequenceFile(QDir(folder.path()), "run.irs", test::FrameSequence(FrameCount, Frame));
        CPreloadImageList frames;
        // The frames are written to a file and opened again, so the tests run on images read from
        // disk and not on the arrays they were made from.
        for (const auto& frame : CNorvalySqManager::OpenFrames(path))
            frames.push_back(CPreloadImagePtr(frame));
        ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
        // A frame must be current before objects are added, because their values are measured on
        // the image the document shows.
        ASSERT_TRUE(document.SelectFrame(0));
        owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
    }

    template <class T>
    T* Add(std::unique_ptr<T> object)
    {
        // The plain pointer is taken before ownership moves to the document's object list. It
        // serves as the test's handle and must not be deleted.
        T* raw = object.get();
        document.GetAnalysisObjects().Add(std::move(object));
        ObjectsUpdateArea all;
        // The full flag asks for an update not limited to an area, so the new object has its
        // values before a test uses it.
        all.full = true;
        document.UpdateObjects(all, {raw});
        return raw;
    }
    AnaHistObj* AddRectangle(const QRect& rect, bool vertical = false)
    {
        AnaHistObj* area = Add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, rect));
        area->SetVerticalScan(vertical);
        return area;
    }

    std::unique_ptr<TrendDataCollectorBoxEnvelope> MakeCollector(AnaObject* object, int cancelAt = -1)
    {
        auto collector = std::make_unique<TrendDataCollectorBoxEnvelope>(document, object);
        // The factory keeps a pointer to the fixture for its counter, so the collector must not
        // outlive the test. The tests hold it in a local variable.
        collector->SetWaitBoxFactory(
            [this, cancelAt] { return std::make_unique<CountingWaitBox>(boxesOpened, cancelAt); });
        return collector;
    }

    // The rows the document shows on a frame: per column (or row) of the rectangle's visible part,
    // or per profile value.
    std::vector<BoxRowStatistics> ShownRows(int frame, AnaObject* object)
    {
        // Selecting the frame is a lasting side effect, since the document stays on it. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(document.SelectFrame(frame));
        std::vector<BoxRowStatistics> rows;
        // A profile has one value per point on a frame, so minimum, maximum and mean are the same
        // number. Differences between them arise when frames are combined.
        if (const auto* profile = dynamic_cast<const AnaProfObj*>(object)) {
            for (const double v : profile->GetValues())
                rows.push_back({v, v, v});
            return rows;
        }
        const auto* area = dynamic_cast<const AnaHistObj*>(object);
        const CThermo& thermo = *document.GetThermo();
        // Pixels outside the image have no value, so the rectangle is cut first. QRect(50, 40, 30,
        // 20) leaves 14 columns of 8 pixels.
        const QRect box = GetAnaObjectBoundingRect(*area).intersected(QRect(0, 0, Width, Height));
        const bool vertical = area->GetVerticalScan();
        const int count = vertical ? box.height() : box.width();
        const int across = vertical ? box.width() : box.height();
        for (int point = 0; point < count; ++point) {
            BoxRowStatistics row;
            double sum = 0.0;
            for (int k = 0; k < across; ++k) {
                // The scan direction decides which coordinate follows the point. For the box at
                // (4, 10), point 2 and k 3 give pixel (6, 13) in a horizontal scan and (7, 12) in
                // a vertical one.
                const int x = vertical ? box.left() + k : box.left() + point;
                const int y = vertical ? box.top() + point : box.top() + k;
                const double v = FromPixel(thermo.GetResultArray()[y * Width + x]);
                row.minimum = std::min(row.minimum, v);
                row.maximum = std::max(row.maximum, v);
                sum += v;
            }
            row.third = sum / across;
            rows.push_back(row);
        }
        return rows;
    }

    ReferenceEnvelope Reference(AnaObject* object, int frames)
    {
        ReferenceEnvelope reference;
        for (int frame = 0; frame < frames; ++frame) {
            const std::vector<BoxRowStatistics> rows = ShownRows(frame, object);
            // The first frame sets the number of rows and later frames are added by index. This
            // works because the object and the image size stay the same over the sequence.
            if (reference.rows.empty())
                reference.rows.resize(rows.size());
            for (std::size_t j = 0; j < rows.size(); ++j) {
                reference.rows[j].minimum = std::min(reference.rows[j].minimum, rows[j].minimum);
                reference.rows[j].maximum = std::max(reference.rows[j].maximum, rows[j].maximum);
                // Adds this frame's share of the mean, so frames weigh the same. The divisor is
                // the number of frames asked for, which must match the number the collector has
                // aggregated.
                reference.rows[j].third += rows[j].third / frames;
            }
        }
        for (const BoxRowStatistics& row : reference.rows) {
            reference.minimum = std::min(reference.minimum, row.minimum);
            reference.maximum = std::max(reference.maximum, row.maximum);
            // The overall average is the mean of the row means, while the overall extremes are
            // picked from the row extremes.
            reference.average += row.third / double(reference.rows.size());
        }
        return reference;
    }

    void ExpectEnvelope(TrendDataCollectorBoxEnvelope& collector, const ReferenceEnvelope& reference,
                        const char* what)
    {
        // A different row count would make the loop read past the reference rows, so the
        // comparison stops here. ASSERT leaves this helper, not the calling test.
        ASSERT_EQ(collector.GetPointCount(), int(reference.rows.size())) << what;
        for (int point = 0; point < collector.GetPointCount(); ++point) {
            BoxRowStatistics row;
            ASSERT_TRUE(collector.GetAggregateRow(point, row)) << what << " point " << point;
            const BoxRowStatistics& expected = reference.rows[std::size_t(point)];
            // Extremes are picked from existing values and must agree almost to the bit. Means are
            // sums whose rounding depends on the order of adding, so they get a small tolerance.
            EXPECT_DOUBLE_EQ(row.minimum, expected.minimum) << what << " point " << point;
            EXPECT_DOUBLE_EQ(row.maximum, expected.maximum) << what << " point " << point;
            EXPECT_NEAR(row.third, expected.third, 1e-9) << what << " point " << point;
        }
        double minimum = 0.0, maximum = 0.0, average = 0.0;
        collector.GetOverall(minimum, maximum, average);
        EXPECT_DOUBLE_EQ(minimum, reference.minimum) << what;
        EXPECT_DOUBLE_EQ(maximum, reference.maximum) << what;
        EXPECT_NEAR(average, reference.average, 1e-9) << what;
    }

    // Declared before the document and therefore destroyed after it: the folder with the sequence
    // file is removed once the document is gone.
    QTemporaryDir folder;
    ThermoDoc document;
    AnaObjectOwnerThermoDoc* owner = nullptr;
    int boxesOpened = 0;
};

TEST_F(BoxLineCollectorTest, EnvelopesEqualAPlainLoopOverTheFramesTheDocumentShows)
{
    struct Case
    {
        const char* what;
        std::function<AnaObject*()> make;
        int points;
    };
    // The objects are made inside the loop, through these functions, and not here. The profile's
    // -1 skips the fixed count, and its length is then checked against the reference alone.
    const Case cases[] = {
        {"horizontal scan", [&] { return AddRectangle(QRect(4, 10, 40, 10)); }, 40},
        {"vertical scan", [&] { return AddRectangle(QRect(4, 10, 40, 10), true); }, 10},
        {"partly outside", [&] { return AddRectangle(QRect(50, 40, 30, 20)); }, Width - 50},
        {"profile line",
         [&] {
             return Add(std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                                     std::vector<QPoint>{{2, 20}, {60, 24}}));
         },
         -1},
    };
    for (const Case& c : cases) {
        AnaObject* object = c.make();
        const ReferenceEnvelope reference = Reference(object, FrameCount);
        if (c.points >= 0)
            EXPECT_EQ(int(reference.rows.size()), c.points) << c.what;
        const auto collector = MakeCollector(object);
        collector->CollectAllFrames();
        // CollectAllFrames leaves the collector in its plotting state. FinishPlotting has to
        // follow before the aggregated figures are read.
        EXPECT_TRUE(collector->IsPlotting());
        collector->FinishPlotting();
        EXPECT_EQ(collector->GetAggregatedFrames(), FrameCount) << c.what;
        ExpectEnvelope(*collector, reference, c.what);
    }
}

TEST_F(BoxLineCollectorTest, TheCurrentFramesRowsAreTheRectanglesColumnsOnThatFrame)
{
    AnaHistObj* area = AddRectangle(QRect(3, 5, 20, 30));
    const auto collector = MakeCollector(area);
    collector->CollectAllFrames();
    collector->FinishPlotting();
    for (const int frame : {0, 4, FrameCount - 1}) {
        // This call also makes the frame current, so it has to come before the record of the
        // current frame is fetched below.
        const std::vector<BoxRowStatistics> shown = ShownRows(frame, area);
        const BoxSetFrameData* record = collector->GetFrameBoxData(document.GetCurrentFrame());
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->rows.size(), shown.size());
        for (std::size_t j = 0; j < shown.size(); ++j) {
            BoxRowStatistics row;
            ASSERT_TRUE(collector->GetFrameRow(record, int(j), row));
            EXPECT_EQ(row.minimum, shown[j].minimum) << "frame " << frame << " column " << j;
            EXPECT_EQ(row.maximum, shown[j].maximum) << "frame " << frame << " column " << j;
            EXPECT_NEAR(row.third, shown[j].third, 1e-12) << "frame " << frame << " column " << j;
        }
        BoxRowStatistics beyond;
        // One past the last column is refused with false, so a caller can probe the end without
        // knowing the count.
        EXPECT_FALSE(collector->GetFrameRow(record, int(shown.size()), beyond));
    }
}

TEST_F(BoxLineCollectorTest, SwitchingTheScanDirectionCountsRowsAfterTheNextPass)
{
    AnaHistObj* area = AddRectangle(QRect(10, 10, 40, 10));
    const auto collector = MakeCollector(area);
    // Nothing calls CollectAllFrames in this test. Asking for the count and finishing is enough
    // for a pass, and the same again after the scan change makes the two boxes counted at the end.
    EXPECT_EQ(collector->GetPointCount(), 40);
    collector->FinishPlotting();
    area->SetVerticalScan(true);
    // What the trend's curves answer to the scan command.
    EXPECT_EQ(collector->OnSourceChange(false, 1), 1);
    // The rectangle is 40 wide and 10 high, so its points change from 40 columns to 10 rows.
    EXPECT_EQ(collector->GetPointCount(), 10);
    collector->FinishPlotting();
    EXPECT_EQ(boxesOpened, 2);
    ExpectEnvelope(*collector, Reference(area, FrameCount), "vertical after horizontal");
}

TEST_F(BoxLineCollectorTest, InsertedFramesAreMergedWithoutANewPassAndRemovedOnesLeave)
{
    AnaHistObj* area = AddRectangle(QRect(0, 15, 64, 10));
    const auto collector = MakeCollector(area);
    collector->CollectAllFrames();
    collector->FinishPlotting();
    ASSERT_EQ(boxesOpened, 1);

    // Three hotter frames in the middle of the sequence.
    CPreloadImageList inserted;
    // Frames 20 to 22 start at 30 to 31 degrees, against 24.5 for frame 9, so they raise the
    // maxima clearly. Their hot pixel would lie at x = 106 or beyond, outside the image.
    for (int k = 0; k < 3; ++k)
        inserted.push_back(test::InMemoryFrame("hot", Frame(20 + k)));
    ASSERT_TRUE(document.GetImageSequence().InsertImages(5, inserted, WorkflowKindSequence));
    ASSERT_EQ(document.GetImageSequence().GetCount(), FrameCount + 3);
    collector->OnFramesChanged(0, false, true);
    // The current-frame curves and the other envelope curves leave it to the minimum's.
    collector->OnFramesChanged(1, false, true);
    // Three notifications arrive for one insertion. The count must be 13 afterwards: merging the
    // new frames again for the other two would overstate it and skew the means.
    collector->OnFramesChanged(0, true, true);
    EXPECT_FALSE(collector->IsPlotting());
    EXPECT_EQ(collector->GetAggregatedFrames(), FrameCount + 3);
    ExpectEnvelope(*collector, Reference(area, FrameCount + 3), "after inserting");
    EXPECT_EQ(boxesOpened, 1);

    // The range includes both ends: 5 to 7 takes out the three inserted frames and brings the
    // count back to 10.
    document.GetImageSequence().RemoveImages(5, 7);
    ASSERT_EQ(document.GetImageSequence().GetCount(), FrameCount);
    collector->OnFramesChanged(0, false, false);
    EXPECT_EQ(collector->GetAggregatedFrames(), FrameCount);
    // A maximum cannot be undone by subtraction, so the warm peaks must really be gone from the
    // result. The box count shows that this took no new pass over the images.
    ExpectEnvelope(*collector, Reference(area, FrameCount), "after removing");
    EXPECT_EQ(boxesOpened, 1);
}

TEST_F(BoxLineCollectorTest, CancellingAfterTheThirdFrameAggregatesTheFirstThree)
{
    AnaHistObj* area = AddRectangle(QRect(8, 8, 30, 20));
    // Frame 2 reports 20 %, which the box answers with "cancelled".
    const auto collector = MakeCollector(area, 20);
    collector->CollectAllFrames();
    collector->FinishPlotting();
    // Frames 0 and 1 report 0 and 10 % and go on. Frame 2 is refused at 20 % but has been measured
    // by then, so it still counts.
    EXPECT_EQ(collector->GetAggregatedFrames(), 3);
    // The reference is built over three frames, so the means are divided by 3. Dividing by the
    // full sequence length would make them far too small.
    ExpectEnvelope(*collector, Reference(area, 3), "cancelled");
    BoxRowStatistics row;
    EXPECT_TRUE(collector->GetFrameRow(collector->GetFrameBoxData(2), 0, row));
    EXPECT_FALSE(collector->GetFrameRow(collector->GetFrameBoxData(3), 0, row));
}

TEST_F(BoxLineCollectorTest, MeasuresFullRectanglesAndProfilesOnly)
{
    AnaHistObj* masked = AddRectangle(QRect(4, 4, 10, 10));
    auto mask = std::make_shared<PixelMaskRangeOI>();
    masked->SetPixelMask(mask);
    // A mask object without a range excludes no pixel, so the rectangle still counts as full.
    // Setting the low limit of 22 below is what disqualifies it.
    EXPECT_TRUE(TrendDataCollectorBoxEnvelope::IsBoxLineObject(masked));
    mask->SetRange(document.GetThermo(), PixelMaskRangeOI::LimitLow, 22.0, 0.0, true);
    EXPECT_FALSE(TrendDataCollectorBoxEnvelope::IsBoxLineObject(masked));
    // The constructor repeats the test of the object and throws, so callers have to ask
    // IsBoxLineObject first or be ready for the exception.
    EXPECT_THROW(TrendDataCollectorBoxEnvelope(document, masked), std::invalid_argument);

    AnaHistObj* ellipse =
        Add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindEllipse, QRect(1, 1, 9, 9)));
    EXPECT_FALSE(TrendDataCollectorBoxEnvelope::IsBoxLineObject(ellipse));
    AnaProfObj* profile = Add(
        std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine, std::vector<QPoint>{{0, 0}, {30, 0}}));
    ASSERT_TRUE(TrendDataCollectorBoxEnvelope::IsBoxLineObject(profile));
    const auto collector = MakeCollector(profile);
    EXPECT_EQ(collector->GetName(), CString("Profile Trend Envelope"));
    EXPECT_FALSE(collector->HasScanDirection());
    // Both ends of the line belong to it, so x = 0 to 30 gives 31 points.
    EXPECT_EQ(collector->GetPointCount(), 31);
}

TEST_F(BoxLineCollectorTest, DetailsNameTheScanTheLengthAndTheObject)
{
    AnaHistObj* area = AddRectangle(QRect(2, 2, 25, 7), true);
    const auto collector = MakeCollector(area);
    CString first, second;
    // The rectangle is 25 wide and 7 high and scanned vertically, so its length is 7. The space
    // after the digit keeps a length such as 70 from matching.
    const std::pair<const char*, const char*> expected[] = {{"Scan:", "vertical"}, {"Len:", "7 "}};
    for (int line = 0; line < 2; ++line) {
        ASSERT_TRUE(collector->GetDetailsLine(line, first, second));
        EXPECT_EQ(first, CString(expected[line].first));
        // The length in pixels, then the unit's name.
        EXPECT_TRUE(second.toQString().startsWith(QLatin1String(expected[line].second)))
            << second.GetString();
    }
    ASSERT_TRUE(collector->GetDetailsLine(2, first, second));
    EXPECT_EQ(first, GetAnaObjectCaption(area, true));
    // There are three detail lines, with indexes 0 to 2. The false result for index 3 is how a
    // caller finds the end.
    EXPECT_FALSE(collector->GetDetailsLine(3, first, second));
}

} // namespace
} // namespace tessaro::box_line_test
