/*
 * Writes a picture's values, unit and capture time as a MATLAB file. ExportThermoPicture checks
 * the sizes, reorders the values by column and lets matio make the file in a temporary folder,
 * then reads it back and writes it to the target in one go. Errors from matio arrive through a
 * process-wide log hook in a static string, which is cleared before each export and read after a
 * failure.
 */
#include "platform/bridges/CMatlabExporter.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/norvaly/NoValue.h"

#include <QFile>
#include <QTemporaryDir>

#include <matio.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace tessaro {

namespace {

// The last message matio logged during an export (its log hook is process-wide).
QString& MatioMessage()
{
    static QString message;
    return message;
}

void CaptureMatioMessage(int /*level*/, char* message)
{
    if (message)
        MatioMessage() = QString::fromUtf8(message).trimmed();
}

struct MatCloser
{
    void operator()(mat_t* mat) const
    {
        if (mat)
            Mat_Close(mat);
    }
};

struct VarFreer
{
    void operator()(matvar_t* var) const { Mat_VarFree(var); }
};

// Adds one variable; false when matio refuses it.
bool WriteVariable(mat_t* mat, const char* name, matio_classes classType, matio_types dataType, size_t* dims,
                   void* data)
{
    // With this flag matio refers to the caller's buffer instead of copying it, so the data must
    // live until the write is done and stays the caller's to free.
    const std::unique_ptr<matvar_t, VarFreer> var(
        Mat_VarCreate(name, classType, dataType, 2, dims, data, MAT_F_DONT_COPY_DATA));
    return var && Mat_VarWrite(mat, var.get(), MAT_COMPRESSION_NONE) == 0;
}

bool WriteText(mat_t* mat, const char* name, const CString& text)
{
    // A copy of its own, since matio takes a pointer to data that is not const.
    QByteArray bytes(text.GetString());
    size_t dims[2] = {1, size_t(bytes.size())};
    return WriteVariable(mat, name, MAT_C_CHAR, MAT_T_UTF8, dims, bytes.data());
}

} // namespace

int IsMatlabExportAvailable()
{
    return 1;
}

int CMatlabExporter::ExportThermoPicture(const MatlabPicture& picture, const CString& path, int /*version*/)
{
    m_lastError = CString();
    // Negative sizes count as 0, so -1 x 10 gives no values and is refused below. The size check
    // also keeps the reordering loop within the vector.
    const std::size_t count =
        std::size_t(std::max(picture.width, 0)) * std::size_t(std::max(picture.height, 0));
    if (count == 0 || picture.values.size() != count) {
        m_lastError = CString("The image holds no values to write.");
        return 0;
    }
    // The folder and the file in it are removed when this object goes out of scope, on failure as
    // well.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        m_lastError =
            CString(QStringLiteral("No temporary folder: %1").arg(folder.errorString()).toUtf8().constData());
        return 0;
    }
    const QByteArray made = QFile::encodeName(folder.filePath(QStringLiteral("export.mat")));

    // MATLAB keeps matrices column by column: element (row y, column x) at x * height + y.
    std::vector<double> columns(count);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // In a picture 3 wide and 2 high, the pixel x = 1, y = 1 is read from 1 * 3 + 1 = 4
            // and stored at 1 * 2 + 1 = 3.
            const double value = picture.values[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)];
            columns[std::size_t(x) * std::size_t(picture.height) + std::size_t(y)] =
                IsNoValue(value) ? std::numeric_limits<double>::quiet_NaN() : value;
        }

    // Otherwise a message from an earlier export could be given as the reason for this one.
    MatioMessage().clear();
    Mat_LogInitFunc("calvetro", &CaptureMatioMessage);
    bool written = false;
    {
        // The inner block closes the file at its end, so that it is complete before it is read
        // back below.
        const std::unique_ptr<mat_t, MatCloser> mat(Mat_CreateVer(made.constData(), nullptr, MAT_FT_MAT5));
        if (mat) {
            size_t dims[2] = {size_t(picture.height), size_t(picture.width)};
            // Stops at the first variable that matio refuses.
            written =
                WriteVariable(mat.get(), "temperatures", MAT_C_DOUBLE, MAT_T_DOUBLE, dims, columns.data()) &&
                WriteText(mat.get(), "unit", picture.unit) &&
                WriteText(mat.get(), "capture_time", picture.captureTime);
        }
    }
    if (!written) {
        const QString reason =
            MatioMessage().isEmpty() ? QStringLiteral("matio could not write the file") : MatioMessage();
        m_lastError = CString(QStringLiteral("The MATLAB file %1 could not be written: %2")
                                  .arg(path.toQString(), reason)
                                  .toUtf8()
                                  .constData());
        return 0;
    }
    QFile file(QFile::decodeName(made));
    QString reason;
    if (!file.open(QIODevice::ReadOnly) ||
        !AtomicFile::TryWriteAll(path.toQString(), file.readAll(), &reason, AtomicFile::Folder::MustExist)) {
        // No reason was given when opening the temporary file failed, since the write was then not
        // tried; the file's own error takes its place.
        if (reason.isEmpty())
            reason = file.errorString();
        m_lastError = CString(reason.toUtf8().constData());
        return 0;
    }
    return 1;
}

} // namespace tessaro
