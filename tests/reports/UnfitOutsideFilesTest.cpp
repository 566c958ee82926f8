// Readers of outside files beyond images (trend files, templates and their import, stream images
// a report names, notation trees, table files, bitmaps, language tables) against names that are
// not regular files or are larger than the reader's cap: each refuses, names the file where it
// reports a reason, and none blocks in open or reads a device without end.
#include "app/CDIB.h"
#include "platform/dravune/CTranslatorCSV.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/ModalRunner.h"
#include "platform/ostrel/CTableFile.h"
#include "platform/pellisk/CLegacyNotations.h"
#include "platform/quillet/CReportError.h"
#include "platform/quillet/CReportTemplateUI.h"
#include "platform/quillet/CWordReportServer.h"
#include "platform/quillet/DocxPackage.h"
#include "platform/zentaro/ThermoProbeTrendFileReader.h"
#include "reports/ReportFrameId.h"
#include "tests/common/UnfitFiles.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tessaro::test {
namespace {

// What a reader made of the file: nothing when it read it, else the reason it gave (empty when it
// reports a refusal by its result only).
using Refusal = std::optional<QString>;

template <class Read>
Refusal CatchRefusal(Read read)
{
    try {
        read();
        return std::nullopt;
    } catch (const CException& failure) {
        return failure.GetErrorMessage().toQString();
    }
}

Refusal ByResult(bool read)
{
    return read ? Refusal() : Refusal(QString());
}

// Imports the file as a new template into folder, naming it "Imported"; the message shown is the
// refusal.
Refusal ImportTemplate(const QString& path, const QString& folder)
{
    QString shown;
    const ModalPlayerScope player([&](QDialog& dialog) {
        if (auto* name = qobject_cast<QInputDialog*>(&dialog))
            name->setTextValue(QStringLiteral("Imported"));
        else if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            shown = box->text();
        return int(QDialog::Accepted);
    });
    CReportTemplatePtr created;
    CReportTemplateEditorPtr editor;
    const int made = CReportTemplateUI::CreateNew(CString(path), CString(folder), nullptr,
                                                  CWordReportServer::Instance(), nullptr, created, editor);
    return made ? Refusal() : Refusal(shown);
}

struct OutsideReader
{
    const char* name;
    const char* fileName;
    qint64 cap;
    bool namesFile; // whether the refusal names the file
    std::function<Refusal(const QString& path, const QString& folder)> read;
};

const OutsideReader kOutsideReaders[] = {
    {"trend file", "probe.irtrend", 4096, true,
     [](const QString& p, const QString&) {
         return CatchRefusal([&] { ThermoProbeTrendFileReader::Create(CString(p)); });
     }},
    {"trend file check", "check.irtrend", 4096, false,
     [](const QString& p, const QString&) {
         return ByResult(ThermoProbeTrendFileReader::IsTrendFile(CString(p)));
     }},
    {"template", "report.docx", DocxPackageLimits().archiveBytes, true,
     [](const QString& p, const QString&) {
         return CatchRefusal([&] { DocxPackage::ReadFile(CString(p)); });
     }},
    {"template import", "import.docx", DocxPackageLimits().archiveBytes, true, ImportTemplate},
    {"stream image", "frame.irt", ReportFrameId::MaxStreamRecordBytes, false,
     [](const QString& p, const QString&) {
         return ByResult(ReportFrameId::CreateImage(ReportFrameId(CPreloadImage::ClassStream, CString(p))) !=
                         nullptr);
     }},
    {"notation tree", "notes.json", CLegacyNotations::kMaxDataSize, false,
     [](const QString& p, const QString&) { return ByResult(CLegacyNotations().LoadFromFile(p)); }},
    {"table file", "table.csv", CTableFileCsv::kMaxFileSize, false,
     [](const QString& p, const QString&) {
         std::vector<QStringList> rows;
         return ByResult(CTableFileCsv(QLatin1Char(',')).Read(p, rows));
     }},
    {"bitmap", "picture.bmp", CDIB::kMaxFileBytes, true,
     [](const QString& p, const QString&) { return CatchRefusal([&] { CDIB().LoadFile(p); }); }},
    {"language table", "xx.csv", 16 * 1024 * 1024, true,
     [](const QString& p, const QString&) {
         QString error;
         return CTranslatorCSV::CheckTable(p, &error) ? Refusal() : Refusal(error);
     }},
};

class UnfitOutsideFilesTest : public ::testing::TestWithParam<Unfit>
{};

INSTANTIATE_TEST_SUITE_P(Kinds, UnfitOutsideFilesTest, ::testing::ValuesIn(kUnfitKinds),
                         [](const auto& info) { return UnfitName(info.param); });

TEST_P(UnfitOutsideFilesTest, EveryReaderRefusesWithoutBlocking)
{
    QTemporaryDir dir;
    for (const OutsideReader& reader : kOutsideReaders) {
        SCOPED_TRACE(reader.name);
        const QString path = dir.filePath(QString::fromLatin1(reader.fileName));
        const QString folder = dir.filePath(QStringLiteral("imported"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(MakeUnfit(GetParam(), path, reader.cap));
        const Refusal refusal = reader.read(path, folder);
        ASSERT_TRUE(refusal.has_value()) << "the file was read";
        if (reader.namesFile)
            EXPECT_TRUE(refusal->contains(path)) << refusal->toStdString();
        EXPECT_TRUE(QDir(folder).isEmpty()) << "a template was imported";
    }
}

} // namespace
} // namespace tessaro::test
