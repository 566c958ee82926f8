// The document's own settings and their notices: the sub-frame mask, the visual-layer
// information, the skipped close request, the measurement update rate read at construction, and
// the name shown while no image is open.
#include "ThermoDocTestSupport.h"

#include "common/QtPrinters.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/CTranslatorCSV.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::DocMessageLog;
using test::MemoryFrames;

// Each test drives its own ThermoDoc through public setters and reads the outcome back through
// getters and a DocMessageLog. The log counts only what the document and its sequence send after
// the log is built, so where it is created decides which messages belong to the count. The update
// rate and the translation table outlive a document, so the tests that change them put them back.
TEST(ThermoDocStateTest, TheSubFrameMaskReadsAllWhenUnsetAndIsAnnouncedOncePerChange)
{
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(MemoryFrames({"a"}), WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    EXPECT_EQ(document.GetSuperFrameMask(), 1u);
    DocMessageLog log(document);

    // The mask already read as 1 while unset, yet setting 1 explicitly still counts as a change;
    // only the repeated call is silent.
    document.SetSuperFrameMask(1);
    document.SetSuperFrameMask(1);
    EXPECT_EQ(log.Count(AppMsg::SubFrameMaskChanged), 1);
    // The change is a full recompute.
    EXPECT_EQ(log.Count(AppMsg::ObjectValuesRecomputed), 1);
}

TEST(ThermoDocStateTest, AnEqualVisualLayerChangesNothingUnlessTheUserSetsIt)
{
    ThermoDoc document;
    DocMessageLog log(document);
    CNorvalyVisualLayerInfo info;
    info.opacity = 128;
    CNorvalyVisualLayerInfo read;
    EXPECT_FALSE(document.GetVisualLayerInfo(read));

    document.SetVisualLayerInfo(info, false);
    EXPECT_TRUE(document.GetVisualLayerInfo(read));
    EXPECT_EQ(read.opacity, 128);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(log.Count(AppMsg::VisualLayerChanged), 1);

    // Same values without the user flag: the count stays at 1. The next call differs only in the
    // flag, and that alone sends a second message and marks the document modified.
    document.SetVisualLayerInfo(info, false);
    EXPECT_EQ(log.Count(AppMsg::VisualLayerChanged), 1);

    document.SetVisualLayerInfo(info, true);
    EXPECT_EQ(log.Count(AppMsg::VisualLayerChanged), 2);
    EXPECT_TRUE(document.IsModified());

    // Reset: no message, the information is gone.
    document.ResetVisualLayerInfo();
    EXPECT_EQ(log.Count(AppMsg::VisualLayerChanged), 2);
    EXPECT_FALSE(document.GetVisualLayerInfo(read));
    // The failed read also overwrites its argument: the opacity of 128 from the earlier read is
    // back to the default.
    EXPECT_EQ(read, CNorvalyVisualLayerInfo());
}

TEST(ThermoDocStateTest, ASkippedCloseOnlyClearsTheFlag)
{
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(MemoryFrames({"a", "b"}), WorkflowKindSequence));
    document.SetSkipNextClose(true);

    // The first request uses up the flag and keeps both frames, so the second one closes normally
    // and empties the sequence.
    document.OnCloseDocument();
    EXPECT_EQ(document.GetImageSequence().GetCount(), 2);

    document.OnCloseDocument();
    EXPECT_EQ(document.GetImageSequence().GetCount(), 0);
}

TEST(ThermoDocStateTest, ClearingTheSequenceLeavesTheFrameAndMakesTheContentNew)
{
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(MemoryFrames({"a", "b"}), WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(1));
    // Guards the check below: the content must have stopped being new before Clear() can make it
    // new again.
    ASSERT_FALSE(document.IsContentNew());
    DocMessageLog log(document);

    document.GetImageSequence().Clear();
    EXPECT_TRUE(document.IsContentNew());
    EXPECT_EQ(document.GetCurrentFrame(), -1);
    EXPECT_EQ(log.Count(AppMsg::FrameLeft), 1);
    EXPECT_EQ(log.Count(AppMsg::ContentReset), 1);
}

TEST(ThermoDocStateTest, TheMeasurementUpdateRateIsReadFromTheConfiguration)
{
    // The rate is static and survives the document, so it is saved here and restored at the end.
    const int saved = ThermoDoc::GetMeasurementUpdateRateMs();
    QTemporaryDir folder;
    const QString file = folder.filePath("AppConfig.ini");
    {
        // The inner scope closes the file, which flushes the text to disk before AppConfig is
        // given its path.
        QFile ini(file);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[RealtimeSupply]\nMeasurementUpdateRateMs=250\n");
    }
    AppConfig::SetFiles({file});
    {
        // Must come after SetFiles, because the constructor is what reads the rate.
        ThermoDoc document;
        EXPECT_EQ(ThermoDoc::GetMeasurementUpdateRateMs(), 250);
        // The first due check after construction finds the measurements due.
        EXPECT_GE(document.GetMeasurementAge(), 250);
    }
    AppConfig::SetFiles({});
    ThermoDoc::SetMeasurementUpdateRateMs(saved);
}

TEST(ThermoDocStateTest, WithoutAnImageTheNameIsEmptyInTheLoadedLanguage)
{
    // A table that translates the automation-mode refusal and the name of no image.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile table(dir.filePath("de.csv"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("TA001796,Bitte zuerst den Automatikmodus beenden.\nCV0001,Leer\n");
    // Closing flushes the rows, since LoadTable opens the file by name.
    table.close();
    ASSERT_TRUE(CTranslatorCSV::Instance().LoadTable(table.fileName()));
    ThermoDoc document;
    // Fetched while the table is loaded; after Clear() the same document answers "Empty", so the
    // name is looked up on each call.
    const CString name = document.GetImageDisplayName(nullptr);
    CTranslatorCSV::Instance().Clear();
    EXPECT_EQ(name, CString("Leer"));
    EXPECT_EQ(document.GetImageDisplayName(nullptr), CString("Empty"));
}

} // namespace
} // namespace tessaro
