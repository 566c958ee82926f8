/*
 * Reads a semicolon-separated text table of cameras and their lenses, and matches images to its
 * entries through their metadata. Get loads the table on first use and then hands out the same
 * shared, constant object. Parse skips bad lines with a reported problem instead of failing as a
 * whole, and attaches each lens to the valid camera record above it. For an image, FindForImage
 * picks the camera and ReadImageLens the lens, both preferring an exact record over a name.
 */
#include "platform/norvaly/NorvalyCameras.h"

#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/OutsideFile.h"
#include "platform/norvaly/CThermo.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <mutex>

namespace tessaro {

namespace {

constexpr int kMaxId = 999999;
constexpr int kMaxImageSide = 16384;
constexpr qsizetype kMaxNameLength = 100;

// Uses the C locale, so the decimal separator is a point whatever the user's settings. Text such
// as "inf" or "nan" can parse as a number, hence the finite test. The output is written only on
// success.
bool ParseNumber(const QString& text, double& value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Both bounds are inclusive, and the output is left alone on failure.
bool ParseInt(const QString& text, int low, int high, int& value)
{
    bool ok = false;
    const int v = QLocale::c().toInt(text.trimmed(), &ok);
    if (!ok || v < low || v > high)
        return false;
    value = v;
    return true;
}

bool ParseName(const QString& text, CString& name)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > kMaxNameLength)
        return false;
    // Control characters inside the name reject it; those at the ends that count as white space
    // were trimmed already.
    for (const QChar c : trimmed)
        if (c.category() == QChar::Other_Control)
            return false;
    name = CString(trimmed);
    return true;
}

bool IsFov(double degrees)
{
    return degrees > 0.0 && degrees < 180.0;
}

// Guards the pointer only. The table behind it is constant, so holders read it without the lock.
std::mutex g_tableMutex;
std::shared_ptr<const NorvalyCameraTable> g_table;

// Tries the two places in order and returns an empty table, not null, when nothing can be loaded,
// so Get does not search the disk again on each call.
std::shared_ptr<const NorvalyCameraTable> ReadProgramTable()
{
    const QString share = GetProgramShareFolder();
    const QString candidates[] = {share + QStringLiteral("/cameras.csv"),
                                  share + QStringLiteral("/share/cameras.csv")};
    for (const QString& path : candidates) {
        if (!QFileInfo(path).isFile())
            continue;
        QByteArray text;
        QString reason;
        if (!OutsideFile::TryReadAll(path, NorvalyCameraTable::MaxFileBytes, text, &reason)) {
            qWarning("The camera table cannot be read: %s", qPrintable(reason));
            // A file that exists but cannot be read ends the search; the second place is not tried
            // in its stead.
            break;
        }
        std::vector<CString> problems;
        auto table = std::make_shared<NorvalyCameraTable>(NorvalyCameraTable::Parse(text, &problems));
        for (const CString& problem : problems)
            qWarning("Camera table %s: %s", qPrintable(path), problem.GetString());
        return table;
    }
    qWarning("No camera table in %s: the optics pane lists no cameras", qPrintable(share));
    return std::make_shared<NorvalyCameraTable>();
}

} // namespace

// The name is left out, so two lenses that differ only in name count as the same. The numbers are
// compared exactly, without a tolerance.
bool NorvalyLens::SameOptics(const NorvalyLens& other) const
{
    return horizontalFov == other.horizontalFov && verticalFov == other.verticalFov &&
           distance1 == other.distance1 && distance2 == other.distance2 && id == other.id;
}

bool NorvalyCameraTable::ParseLens(const QString& text, NorvalyLens& lens)
{
    // Exactly six fields are required, so a lens name cannot contain a semicolon.
    const QStringList fields = text.split(QLatin1Char(';'));
    if (fields.size() != 6)
        return false;
    // Read into a local first, so a record that fails halfway leaves the caller's lens unchanged.
    // The second distance may be -1 but no other negative value: "25;19;0.5;-1;7;Wide" is
    // accepted, while -2 in that place is not.
    NorvalyLens read;
    if (!ParseNumber(fields[0], read.horizontalFov) || !IsFov(read.horizontalFov) ||
        !ParseNumber(fields[1], read.verticalFov) || !IsFov(read.verticalFov) ||
        !ParseNumber(fields[2], read.distance1) || read.distance1 < 0.0 ||
        !ParseNumber(fields[3], read.distance2) || (read.distance2 < 0.0 && read.distance2 != -1.0) ||
        !ParseInt(fields[4], 0, kMaxId, read.id) || !ParseName(fields[5], read.name))
        return false;
    lens = read;
    return true;
}

NorvalyCameraTable NorvalyCameraTable::Parse(const QByteArray& bytes, std::vector<CString>* problems)
{
    NorvalyCameraTable table;
    auto problem = [&](int line, const char* what) {
        if (problems)
            problems->push_back(FormatString("line %d skipped: %s", line, what));
    };
    // Splitting at the line feed is enough for files with carriage returns too, as the trim below
    // removes them.
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // The camera that following lens lines belong to, or null. It points into the table's own list
    // and is set again after each append, so it does not outlive a move of the elements.
    NorvalyCamera* current = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Counts from 1 and includes blank and comment lines, so it matches what a text editor
        // shows.
        const int lineNumber = int(i) + 1;
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString kind = line.section(QLatin1Char(';'), 0, 0).trimmed();
        const QString rest = line.section(QLatin1Char(';'), 1);
        if (kind == QStringLiteral("camera")) {
            // Reset before the record is checked, so the lenses below a rejected camera are
            // reported and do not end up with the previous one.
            current = nullptr;
            const QStringList fields = rest.split(QLatin1Char(';'));
            NorvalyCamera camera;
            if (fields.size() != 4 || !ParseInt(fields[0], 0, kMaxId, camera.id) ||
                !ParseName(fields[1], camera.name) || !ParseInt(fields[2], 1, kMaxImageSide, camera.width) ||
                !ParseInt(fields[3], 1, kMaxImageSide, camera.height)) {
                problem(lineNumber, "not a camera record (id;name;width;height)");
                continue;
            }
            // The first camera with an id wins; a later duplicate is skipped together with its
            // lenses.
            if (table.Find(camera.id)) {
                problem(lineNumber, "a camera with this id is listed already");
                continue;
            }
            if (table.m_cameras.size() >= MaxCameras) {
                problem(lineNumber, "too many cameras");
                continue;
            }
            table.m_cameras.push_back(std::move(camera));
            current = &table.m_cameras.back();
        } else if (kind == QStringLiteral("lens")) {
            NorvalyLens lens;
            if (!current) {
                problem(lineNumber, "a lens without a valid camera record above it");
            } else if (!ParseLens(rest, lens)) {
                problem(lineNumber, "not a lens record (hfov;vfov;distance;distance;id;name)");
            } else if (current->lenses.size() >= MaxLensesPerCamera) {
                problem(lineNumber, "too many lenses for the camera");
            } else {
                current->lenses.push_back(std::move(lens));
            }
        } else {
            problem(lineNumber, "unknown record");
        }
    }
    return table;
}

// The pointer refers into this table, so the caller must keep the table alive while using it.
const NorvalyCamera* NorvalyCameraTable::Find(int id) const
{
    for (const NorvalyCamera& camera : m_cameras)
        if (camera.id == id)
            return &camera;
    return nullptr;
}

const NorvalyCamera* NorvalyCameraTable::FindForImage(const CThermo& image) const
{
    const QMap<QString, QString>& metadata = image.GetMetadata();
    // An id in the metadata settles the matter: when it is malformed or not in the table the
    // result is null, even if the camera name would match.
    const auto idText = metadata.constFind(QStringLiteral("camera_id"));
    if (idText != metadata.constEnd()) {
        int id = -1;
        return ParseInt(*idText, 0, kMaxId, id) ? Find(id) : nullptr;
    }
    const auto name = metadata.constFind(QStringLiteral("Camera"));
    if (name == metadata.constEnd())
        return nullptr;
    // Names need not be unique, so the first match in table order is taken, ignoring case.
    for (const NorvalyCamera& camera : m_cameras)
        if (camera.name.toQString().compare(name->trimmed(), Qt::CaseInsensitive) == 0)
            return &camera;
    return nullptr;
}

// A lens record in the metadata is parsed on its own and need not be among the camera's lenses; a
// malformed one gives false without trying the name. On false the output lens is unchanged.
bool NorvalyCameraTable::ReadImageLens(const CThermo& image, const NorvalyCamera& camera, NorvalyLens& lens)
{
    const QMap<QString, QString>& metadata = image.GetMetadata();
    const auto record = metadata.constFind(QStringLiteral("lens_record"));
    if (record != metadata.constEnd())
        return ParseLens(*record, lens);
    const auto name = metadata.constFind(QStringLiteral("Lens"));
    if (name == metadata.constEnd())
        return false;
    for (const NorvalyLens& candidate : camera.lenses)
        if (candidate.name.toQString().compare(name->trimmed(), Qt::CaseInsensitive) == 0) {
            lens = candidate;
            return true;
        }
    return false;
}

std::shared_ptr<const NorvalyCameraTable> NorvalyCameraTable::Get()
{
    // Held during the load as well, so threads that ask at the same time wait and share one table.
    std::lock_guard lock(g_tableMutex);
    if (!g_table)
        g_table = ReadProgramTable();
    return g_table;
}

// Passing null makes the next Get read the program's table again. Callers that already hold the
// former table keep it.
void NorvalyCameraTable::SetForTesting(std::shared_ptr<const NorvalyCameraTable> table)
{
    std::lock_guard lock(g_tableMutex);
    g_table = std::move(table);
}

} // namespace tessaro
