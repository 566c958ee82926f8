// The whole road of opening images into the thermal image document: the open command's routine
// with the program's document service, template, document and windows. One image, several images,
// a sequence, unreadable files, a cancel in the wait box, and replacing the open document.
#include "ThermoDocTestSupport.h"

#include "DialogPlayers.h"
#include "app/CApplicationMode.h"
#include "app/ImageDocumentService.h"
#include "app/ImageOpening.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/RecentFileList.h"
#include "app/SystemLog.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/PreviewPictureWindow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoDocService.h"
#include "document/ThermoDocTemplate.h"
#include "document/WorkflowTypeDialog.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/framework/MdiFrame.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/WholeFrameComputations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tessaro {
namespace {

// The pixels whose temperatures the opening tests compare.
constexpr int CheckedPixels[] = {0, 17, 250, 767};

// A 32 x 24 raw image from 20 to 60 °C (at emissivity 1) that carries its own emissivity.
CThermoPtr ImageWithEmissivity(double emissivity)
{
    CThermoPtr thermo = test::RawImageOfTemperatures(32, 24, test::HorizontalGradient(20.0, 60.0, 32));
    CCorrectParameterSet parameters = thermo->GetCorrectParameterSet();
    parameters.SetEmissivity(emissivity);
    parameters.SetAmbient(15.0);
    thermo->SetCorrectParameterSet(parameters);
    return thermo;
}

// The temperatures of the image at `path` computed on their own with the emissivity.
std::vector<double> TemperaturesAt(const CString& path, double emissivity)
{
    CThermoPtr reference = CNorvaly::LoadImage(path);
    EXPECT_TRUE(reference);
    if (!reference)
        return {};
    CCorrectParameterSet parameters = reference->GetCorrectParameterSet();
    parameters.SetEmissivity(emissivity);
    reference->SetCorrectParameterSet(parameters);
    reference->AllocTemps(false, true);
    std::vector<double> values;
    for (const int pixel : CheckedPixels)
        values.push_back(FromPixel(reference->GetResultArray()[pixel]));
    return values;
}

std::vector<double> ShownTemperatures(const ThermoDoc& document)
{
    std::vector<double> values;
    const CThermo* thermo = document.GetThermo();
    if (!thermo || !thermo->HasResultArray())
        return values;
    for (const int pixel : CheckedPixels)
        values.push_back(FromPixel(thermo->GetResultArray()[pixel]));
    return values;
}

double ShownEmissivity(const ThermoDoc& document)
{
    double emissivity = -1.0;
    double ambient = 0.0;
    return document.GetImageEmissivity(emissivity, ambient) ? emissivity : -1.0;
}

// Gives the image's correction the emissivity, as the correction dialog does.
bool SetImageEmissivity(ThermoDoc& document, double emissivity)
{
    const AnaFilter* filter = document.GetFilters().GetEmissivityFilter();
    const CCorrectParameterSet* current = filter ? filter->GetCorrectParameterSet() : nullptr;
    CCorrectParameterSet parameters = current ? *current : CCorrectParameterSet(*document.GetThermo());
    parameters.SetEmissivity(emissivity);
    return ThermoDocCorrection(document).Apply(parameters, 0);
}

// Answers every message box that opens while it lives, recording its text.
class MessageBoxAnswerer
{
public:
    MessageBoxAnswerer()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

// Counts the wait box's positions; cancels from the given update on.
class CancellingWaitBox : public ImageOpeningWaitBox
{
public:
    explicit CancellingWaitBox(int cancelAt) : m_cancelAt(cancelAt) {}
    void BeginWait(const CString&) override {}
    bool UpdateWait(int) override { return m_cancelAt < 0 || ++m_updates < m_cancelAt; }

private:
    int m_cancelAt;
    int m_updates = 0;
};

class ImageOpeningDocumentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!CNorvaly::IsInitialized())
            CNorvaly::Initialize();
    }
    void SetUp() override
    {
        WinAppRegistry::SetProfilePath(m_profile.filePath(QStringLiteral("profile.ini")));
        ThermoDocTemplate::SetWindowFactories([] { return std::make_unique<MdiChildFrameBase>(); },
                                              [] { return std::make_unique<View>(); });
        auto docTemplate = std::make_unique<ThermoDocTemplate>();
        docTemplate->SetMdiFrame(&m_mainFrame);
        m_app.AddDocTemplate(std::move(docTemplate));
        m_previousService = ImageDocumentService::Get();
        ImageDocumentService::Register(&m_service);
        m_kindPlayer.emplace(test::PlayWorkflowKind([](int preset, int& chosen) {
            chosen = preset;
            return true;
        }));
        m_recent = std::make_unique<RecentFileList>();
        m_opening = std::make_unique<ImageOpening>(m_mode, m_recent.get());
        m_opening->SetWaitBox(std::make_unique<CancellingWaitBox>(-1));
    }
    void TearDown() override
    {
        if (ThermoDoc* document = GetThermoDocInstance()) {
            document->SetModifiedFlag(false);
            document->OnCloseDocument();
        }
        Settle();
        m_opening.reset();
        m_kindPlayer.reset();
        ImageDocumentService::Register(m_previousService);
        ThermoDocTemplate::SetWindowFactories(nullptr, nullptr);
        WinAppRegistry::SetProfilePath(QString());
    }
    // Lets the closed documents and frames go, as the event loop does.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    int ChildFrames() const { return int(m_mainFrame.GetChildFrames().size()); }
    // An image file cut short: the right header, a broken record.
    QString WriteTruncatedImage()
    {
        QFile good(test::SamplePath(QStringLiteral("circuit-board.irt")));
        EXPECT_TRUE(good.open(QIODevice::ReadOnly));
        const QString truncated = m_folder.Path("truncated.irt");
        QFile file(truncated);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good.readAll().left(200));
        return truncated;
    }

    QTemporaryDir m_profile;
    test::ImageFolder m_folder;
    WinApp m_app; // holds the image document template, as the program's application does
    MdiFrame m_mainFrame;
    ThermoDocService m_service; // finds the template among the application's
    ImageDocumentService* m_previousService = nullptr;
    CApplicationMode m_mode;
    std::unique_ptr<RecentFileList> m_recent;
    std::unique_ptr<ImageOpening> m_opening;
    std::optional<ModalPlayerScope> m_kindPlayer;
};

TEST_F(ImageOpeningDocumentTest, OneImageOpensIntoANewDocumentWithItsFrame)
{
    const CString wall = m_folder.Copy("house-wall.irt", "wall.irt");
    ASSERT_TRUE(m_opening->OpenIntoDocument({wall.toQString()}));
    ThermoDoc* document = GetThermoDocInstance();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetImageSequence().GetCount(), 1);
    EXPECT_EQ(document->GetCurrentFrame(), 0);
    EXPECT_FALSE(document->IsPlaceholderImage());
    EXPECT_EQ(document->GetWorkflow()->GetKind(), WorkflowKindSingleFrame);
    EXPECT_EQ(ChildFrames(), 1);
    EXPECT_EQ(m_recent->GetPath(0), wall);
}

TEST_F(ImageOpeningDocumentTest, AClosedDocumentIsNoLongerTheCurrentOne)
{
    const CString wall = m_folder.Copy("house-wall.irt", "wall.irt");
    ASSERT_TRUE(m_opening->OpenIntoDocument({wall.toQString()}));
    ThermoDoc* document = GetThermoDocInstance();
    ASSERT_NE(document, nullptr);
    document->OnCloseDocument();
    // Before its delayed deletion.
    EXPECT_EQ(GetThermoDocInstance(), nullptr);
    EXPECT_FALSE(m_service.HasDocument());
    Settle();
}

TEST_F(ImageOpeningDocumentTest, OpenInPreviewPutsPicturesBesideTheOpenImage)
{
    const CString wall = m_folder.Copy("house-wall.irt", "wall.irt");
    const CString board = m_folder.Copy("circuit-board.irt", "board.irt");
    ASSERT_TRUE(m_opening->OpenIntoDocument({wall.toQString()}));
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString photo = m_folder.Path("photo.jpg");
    ASSERT_TRUE(picture.save(photo));

    // With an image open the dialog offers "Open in Preview".
    bool show = false;
    bool checked = true;
    m_opening->GetOpenInPreviewState(show, checked);
    EXPECT_TRUE(show);
    EXPECT_FALSE(checked);

    ImageOpening::OpenChoice choice;
    choice.paths = {photo, board.toQString()};
    choice.openInPreview = true;
    m_opening->OpenChosenFiles(choice);
    PreviewPictureWindow* visual = FindPreviewPictureWindow(1);
    PreviewPictureWindow* infrared = FindPreviewPictureWindow(2);
    ASSERT_TRUE(visual && infrared);
    EXPECT_EQ(visual->GetShownPath(), CString(photo));
    EXPECT_EQ(infrared->GetShownPath(), board);
    // The document keeps its image; the windows sit in its workspace.
    EXPECT_EQ(GetThermoDocInstance()->GetImageSourceName(), wall);
    EXPECT_EQ(visual->mdiArea(), m_mainFrame.GetMdiArea());

    // A visual picture chosen without the option while an image is open goes to the previews too.
    const QString second = m_folder.Path("second.png");
    ASSERT_TRUE(picture.save(second));
    choice.paths = {second};
    choice.openInPreview = false;
    choice.visualImage = true;
    m_opening->OpenChosenFiles(choice);
    EXPECT_EQ(visual->GetItems().size(), 2u);
    EXPECT_EQ(visual->GetShownPath(), CString(second));
    EXPECT_EQ(FindPreviewPictureWindows(0).size(), 2u);
}

TEST_F(ImageOpeningDocumentTest, OpeningAgainReplacesTheDocument)
{
    const CString wall = m_folder.Copy("house-wall.irt", "wall.irt");
    const CString board = m_folder.Copy("circuit-board.irt", "board.irt");
    ASSERT_TRUE(m_opening->OpenIntoDocument({wall.toQString()}));
    QPointer<ThermoDoc> first = GetThermoDocInstance();

    // In the same pass of the event loop: the closed document must not be handed out again.
    ASSERT_TRUE(m_opening->OpenIntoDocument({board.toQString()}));
    ThermoDoc* second = GetThermoDocInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetImageSequence().GetCount(), 1) << "the old frames are gone";
    EXPECT_EQ(second->GetImageSourceName(), board);
    Settle();
    EXPECT_TRUE(first.isNull() || first == second);
    EXPECT_EQ(GetThermoDocInstance(), second);
    EXPECT_EQ(ChildFrames(), 1);
}

TEST_F(ImageOpeningDocumentTest, OpeningAgainFromTheEventLoopReplacesTheDocument)
{
    const CString wall = m_folder.Copy("house-wall.irt", "wall.irt");
    const CString board = m_folder.Copy("circuit-board.irt", "board.irt");
    ASSERT_TRUE(m_opening->OpenIntoDocument({wall.toQString()}));
    // As a menu command runs: inside an event handler of the running loop.
    QEventLoop loop;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = m_opening->OpenIntoDocument({board.toQString()});
        loop.quit();
    });
    loop.exec();
    ASSERT_TRUE(opened);
    QCoreApplication::processEvents();
    Settle();
    ThermoDoc* document = GetThermoDocInstance();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetImageSourceName(), board);
    EXPECT_EQ(ChildFrames(), 1);
}

TEST_F(ImageOpeningDocumentTest, SeveralImagesAndASequence)
{
    const QStringList images = {m_folder.Copy("house-wall.irt", "a.irt").toQString(),
                                m_folder.Copy("circuit-board.irt", "b.irt").toQString()};
    ASSERT_TRUE(m_opening->OpenIntoDocument(images));
    EXPECT_EQ(GetThermoDocInstance()->GetImageSequence().GetCount(), 2);
    EXPECT_EQ(m_recent->GetImageSetPaths(0), images);
    Settle();

    const CString sequence = m_folder.Copy("heating-process.irs", "heat.irs");
    ASSERT_TRUE(m_opening->OpenIntoDocument({sequence.toQString(), images.front()}));
    Settle();
    ThermoDoc* document = GetThermoDocInstance();
    ASSERT_NE(document, nullptr);
    EXPECT_GT(document->GetImageSequence().GetCount(), 2);
    EXPECT_EQ(document->GetWorkflow()->GetKind(), WorkflowKindSequence);
    EXPECT_EQ(m_recent->GetPath(0), sequence);
    EXPECT_EQ(ChildFrames(), 1);
}

TEST_F(ImageOpeningDocumentTest, UnreadableImagesLeaveNothingOpenAndSayWhy)
{
    const QString truncated = WriteTruncatedImage();

    MessageBoxAnswerer answerer;
    EXPECT_FALSE(m_opening->OpenIntoDocument({truncated}));
    Settle();
    EXPECT_EQ(GetThermoDocInstance(), nullptr);
    EXPECT_EQ(ChildFrames(), 0);
    // The message names the file and the reader's reason, and the event log has it too.
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts.front().contains(truncated)) << answerer.texts.front().toStdString();
    EXPECT_TRUE(answerer.texts.front().contains(QLatin1String("truncated")))
        << answerer.texts.front().toStdString();
    QFile log(SystemLog::Instance().GetCurrentFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(truncated + QLatin1String(" cannot be opened: ")));
    EXPECT_EQ(m_recent->GetCount(), 0);
}

TEST_F(ImageOpeningDocumentTest, AnUnreadableFileLeavesTheOpenImageAsItWas)
{
    const CString wall = m_folder.Copy("house-wall.irt", "wall.irt");
    ASSERT_TRUE(m_opening->OpenIntoDocument({wall.toQString()}));
    ThermoDoc* document = GetThermoDocInstance();
    ASSERT_NE(document, nullptr);
    const QString truncated = WriteTruncatedImage();

    // Through the open command's road, and with the image already made (as the shell and the
    // automation objects hand it over).
    MessageBoxAnswerer answerer;
    EXPECT_FALSE(m_opening->OpenIntoDocument({truncated}));
    EXPECT_FALSE(m_opening->OpenImageList({CPreloadImage::CreateSingleImage(CString(truncated))}));
    Settle();
    EXPECT_EQ(answerer.texts.size(), 2) << "the type error, each time";
    ASSERT_EQ(GetThermoDocInstance(), document);
    EXPECT_EQ(document->GetImageSequence().GetCount(), 1);
    EXPECT_EQ(document->GetImageSourceName(), wall);
    EXPECT_EQ(document->GetCurrentFrame(), 0);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(ChildFrames(), 1);
    EXPECT_EQ(m_recent->GetCount(), 1);
}

TEST_F(ImageOpeningDocumentTest, ACancelledSequenceKeepsTheOpenDocument)
{
    const CString wall = m_folder.Copy("house-wall.irt", "wall.irt");
    ASSERT_TRUE(m_opening->OpenIntoDocument({wall.toQString()}));
    ThermoDoc* document = GetThermoDocInstance();

    m_opening->SetWaitBox(std::make_unique<CancellingWaitBox>(2));
    EXPECT_FALSE(m_opening->OpenIntoDocument({m_folder.Copy("heating-process.irs", "heat.irs").toQString()}));
    Settle();
    EXPECT_EQ(GetThermoDocInstance(), document);
    EXPECT_EQ(document->GetImageSequence().GetCount(), 1);
    EXPECT_EQ(document->GetImageSourceName(), wall);
    EXPECT_EQ(ChildFrames(), 1);
}

TEST_F(ImageOpeningDocumentTest, AnImageOpensWithItsOwnCorrectionOrItsCollections)
{
    const CString plain =
        test::WriteImageFile(QDir(m_folder.Path("")), "plain.irt", *ImageWithEmissivity(0.9));
    // The same image saved with a collection: another emissivity and a note.
    const CString collected(m_folder.Path("collected.irt"));
    {
        ThermoDoc editor;
        ASSERT_TRUE(editor.LoadPreloadImage(
            {CPreloadImage::CreateSingleImage(plain), false, WorkflowKindSingleFrame}));
        ASSERT_TRUE(SetImageEmissivity(editor, 0.7));
        editor.SetNoteText(CString("solder joint"));
        ASSERT_TRUE(editor.OnSaveDocument(collected));
    }
    const struct
    {
        const char* name;
        CString path;
        double emissivity;
        const char* note;
    } cases[] = {{"image alone", plain, 0.9, ""}, {"with a collection", collected, 0.7, "solder joint"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = WholeFrameComputations::Get();
        ASSERT_TRUE(m_opening->OpenIntoDocument({c.path.toQString()}));
        const std::uint64_t computations = WholeFrameComputations::Get() - before;
        ThermoDoc* document = GetThermoDocInstance();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetWorkflow()->GetKind(), WorkflowKindSingleFrame);
        // The information pane's emissivity and ambient rows offer their editor only with a
        // correction in place.
        EXPECT_DOUBLE_EQ(ShownEmissivity(*document), c.emissivity);
        EXPECT_EQ(document->GetFilters().GetCount(), 1);
        EXPECT_EQ(document->GetNoteText(), CString(c.note));
        EXPECT_EQ(ShownTemperatures(*document), TemperaturesAt(plain, c.emissivity));
        // Opening changes nothing that closing would ask to save.
        EXPECT_FALSE(document->IsModified());
        EXPECT_FALSE(document->GetWorkflow()->IsModified(*document));
        // One whole-frame computation per open: neither the placeholder, nor the picture before
        // its correction, nor the collection's load, nor the document the open replaces computes.
        EXPECT_EQ(computations, 1u);
        Settle();
    }
    // Both images in one document: each step leaves one image's correction and takes the next
    // one's, and computes the frame once.
    ASSERT_TRUE(m_opening->OpenIntoDocument({plain.toQString(), collected.toQString()}));
    ThermoDoc* document = GetThermoDocInstance();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetImageSequence().GetCount(), 2);
    for (const auto& c : {cases[1], cases[0], cases[1]}) {
        SCOPED_TRACE(c.name);
        const int index = document->GetImageSequence().GetImage(0)->GetPath() == c.path ? 0 : 1;
        const std::uint64_t before = WholeFrameComputations::Get();
        ASSERT_TRUE(document->SelectFrame(index));
        EXPECT_EQ(WholeFrameComputations::Get() - before, 1u);
        EXPECT_DOUBLE_EQ(ShownEmissivity(*document), c.emissivity);
        EXPECT_EQ(document->GetNoteText(), CString(c.note));
        EXPECT_EQ(ShownTemperatures(*document), TemperaturesAt(plain, c.emissivity));
        EXPECT_FALSE(document->IsModified());
    }
}

TEST_F(ImageOpeningDocumentTest, SteppingThroughASequenceKeepsItsCollection)
{
    std::vector<CThermoPtr> frames = {ImageWithEmissivity(0.9), ImageWithEmissivity(0.9),
                                      ImageWithEmissivity(0.9)};
    const CString sequence = test::WriteSequenceFile(QDir(m_folder.Path("")), "steps.irs", frames);
    ASSERT_TRUE(m_opening->OpenIntoDocument({sequence.toQString()}));
    ThermoDoc* document = GetThermoDocInstance();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetWorkflow()->GetKind(), WorkflowKindSequence);
    EXPECT_DOUBLE_EQ(ShownEmissivity(*document), 0.9);
    ASSERT_TRUE(SetImageEmissivity(*document, 0.6));
    document->SetNoteText(CString("kiln door"));
    const CString first = test::WriteImageFile(QDir(m_folder.Path("")), "first.irt", *frames.front());
    for (const int frame : {1, 2, 0}) {
        SCOPED_TRACE(frame);
        const std::uint64_t before = WholeFrameComputations::Get();
        ASSERT_TRUE(document->SelectFrame(frame));
        const std::uint64_t computations = WholeFrameComputations::Get() - before;
        EXPECT_EQ(document->GetCurrentFrame(), frame);
        EXPECT_DOUBLE_EQ(ShownEmissivity(*document), 0.6);
        EXPECT_EQ(document->GetFilters().GetCount(), 1);
        EXPECT_EQ(document->GetNoteText(), CString("kiln door"));
        EXPECT_EQ(ShownTemperatures(*document), TemperaturesAt(first, 0.6));
        EXPECT_EQ(computations, 1u);
    }
}

// A float TIFF opened as it is: the picture's arrays read the frame's own temperatures instead of
// holding two more copies, and show exactly the file's values. A later correction computes new
// values without touching the frame's temperatures, and the image saved after it opens with the
// corrected values. A pixel without value (NaN in the file) makes the arrays keep storage of their
// own, with the no-value marker there.
TEST_F(ImageOpeningDocumentTest, AFloatTiffOpensOntoItsOwnTemperaturesAndStaysEditable)
{
    const struct
    {
        const char* name;
        bool pixelWithoutValue;
    } cases[] = {{"every pixel measured", false}, {"a pixel without value", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CThermoPtr measured = ImageWithEmissivity(0.9);
        if (c.pixelWithoutValue)
            measured->RawData()[17] = 0; // below the calibration curve: no temperature
        const CString tiff = test::WriteImageFile(QDir(m_folder.Path("")),
                                                  c.pixelWithoutValue ? "gap.tif" : "full.tif", *measured);
        CThermoPtr file = CNorvaly::LoadImage(tiff);
        ASSERT_TRUE(file);
        const float* fileValues = std::as_const(*file).SourceTemperatures();
        ASSERT_EQ(std::isnan(fileValues[17]), c.pixelWithoutValue);

        const std::uint64_t before = WholeFrameComputations::Get();
        ASSERT_TRUE(m_opening->OpenIntoDocument({tiff.toQString()}));
        // Nothing is computed where the arrays read the file's values; once otherwise.
        EXPECT_EQ(WholeFrameComputations::Get() - before, c.pixelWithoutValue ? 1u : 0u);
        ThermoDoc* document = GetThermoDocInstance();
        ASSERT_NE(document, nullptr);
        const CThermo& shown = *document->GetThermo();
        EXPECT_EQ(shown.ResultArraySharesSource(), !c.pixelWithoutValue);
        EXPECT_EQ(shown.WorkingArraySharesSource(), !c.pixelWithoutValue);
        for (const PixelValue* array : {shown.GetResultArray(), shown.GetWorkingArray()}) {
            ASSERT_NE(array, nullptr);
            for (int i = 0; i < int(shown.PixelCount()); ++i) {
                if (std::isnan(fileValues[i]))
                    EXPECT_TRUE(IsNoValue(array[i])) << i;
                else
                    EXPECT_EQ(array[i], fileValues[i]) << i;
            }
        }

        ASSERT_TRUE(SetImageEmissivity(*document, 0.7));
        const std::vector<double> corrected = TemperaturesAt(tiff, 0.7);
        EXPECT_EQ(ShownTemperatures(*document), corrected);
        EXPECT_NE(corrected, TemperaturesAt(tiff, 0.9));
        const CThermoPtr frame = document->GetImageSequence().GetImage(0)->GetThermo();
        ASSERT_TRUE(frame);
        EXPECT_EQ(std::memcmp(std::as_const(*frame).SourceTemperatures(), fileValues,
                              std::size_t(file->PixelCount()) * sizeof(float)),
                  0)
            << "the frame's temperatures are the file's";

        const CString saved(m_folder.Path(c.pixelWithoutValue ? "gap-edited.irt" : "full-edited.irt"));
        ASSERT_TRUE(document->OnSaveDocument(saved));
        Settle();
        ASSERT_TRUE(m_opening->OpenIntoDocument({saved.toQString()}));
        ASSERT_NE(GetThermoDocInstance(), nullptr);
        EXPECT_EQ(ShownTemperatures(*GetThermoDocInstance()), corrected);
        Settle();
    }
}
} // namespace
} // namespace tessaro
