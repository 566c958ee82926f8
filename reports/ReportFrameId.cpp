/*
 * Converts between images and the text that names them in a report, and opens the image such a
 * text names. Parse splits the text, CreateImage chooses the kind of image by class id, and
 * OpenReportFrame passes the result to the current document or, without one, to the image opening.
 * ToString writes the form that Parse reads.
 */
#include "reports/ReportFrameId.h"

#include "app/ImageOpening.h"
#include "document/PreloadImageInfo.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "platform/dravune/OutsideFile.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CPreSequenceImage.h"
#include "platform/norvaly/CPreSingleImage.h"
#include "platform/norvaly/CPreStreamImage.h"

#include <QByteArray>

#include <exception>
#include <vector>

namespace tessaro {

namespace {

CString ClassIdText(int classId)
{
    return CString(QString::number(classId));
}

// Splits "<path>#<index>" of a sequence frame; a path without a numeric suffix is frame 0.
void SplitSequencePath(const CString& text, CString& path, int& index)
{
    const QString full = text.toQString();
    // The last "#" is the one that counts, so folder and file names may hold earlier ones.
    const int hash = full.lastIndexOf(QLatin1Char('#'));
    bool numeric = false;
    const int parsed = hash >= 0 ? full.mid(hash + 1).toInt(&numeric) : 0;
    // toInt accepts a sign, so suffixes such as "+3" and "-3" are turned down here and stay in the
    // path. "a.seq#12" gives "a.seq" and 12, while "a#b.seq" stays whole with index 0.
    if (hash >= 0 && numeric && parsed >= 0 && !full.mid(hash + 1).startsWith(QLatin1Char('+'))) {
        path = CString(full.left(hash));
        index = parsed;
    } else {
        path = text;
        index = 0;
    }
}

CPreloadImagePtr CreateStreamImage(const CString& path)
{
    QByteArray record;
    // A failed read gives null, which CreateImage passes on as no image.
    if (!OutsideFile::TryReadAll(path.toQString(), ReportFrameId::MaxStreamRecordBytes, record))
        return nullptr;
    return CPreStreamImage::Create(record, path);
}

} // namespace

ReportFrameId::ReportFrameId(int classId, const CString& path) : m_classId(ClassIdText(classId)), m_path(path)
{}

ReportFrameId ReportFrameId::Parse(const CString& text)
{
    const int colon = text.Find(':');
    if (colon < 0)
        return ReportFrameId(CPreloadImage::ClassSingle, text);
    // The class id is taken as it stands; whether it is a known one is decided in CreateImage.
    return ReportFrameId(text.Left(colon), text.Mid(colon + 1));
}

ReportFrameId ReportFrameId::FromImage(const CPreloadImage& image)
{
    // A sequence frame is named as the document names it: "<path>#<index>".
    return ReportFrameId(image.PreImageClassId(), PreloadImageInfo::GetName(image));
}

ReportFrameId ReportFrameId::FromCurrentDocument()
{
    const ThermoDoc* document = GetThermoDocInstance();
    return document ? FromDocument(*document) : ReportFrameId();
}

ReportFrameId ReportFrameId::FromDocument(const ThermoDoc& document)
{
    // The preloaded image goes first because it brings its own class id and name; the picture
    // offers just a path, which is empty when there is no picture.
    if (const CPreloadImage* image = document.GetPreloadImage(false))
        return FromImage(*image);
    const ThermoPicture* picture = document.GetPicture();
    return ReportFrameId(CPreloadImage::ClassSingle, picture ? picture->GetPath() : CString());
}

CString ReportFrameId::ToString() const
{
    return m_classId + CString(":") + m_path;
}

CPreloadImagePtr ReportFrameId::CreateImage(const ReportFrameId& id)
{
    // Class ids are compared as text, so a padded form such as "01" matches none of them.
    if (id.m_classId == ClassIdText(CPreloadImage::ClassSingle))
        return CPreSingleImage::Create(id.m_path);
    if (id.m_classId == ClassIdText(CPreloadImage::ClassStream))
        return CreateStreamImage(id.m_path);
    if (id.m_classId == ClassIdText(CPreloadImage::ClassSequence)) {
        CString path;
        int index = 0;
        SplitSequencePath(id.m_path, path, index);
        try {
            return CPreSequenceImage::Create(CNorvalySequenceFile::Open(path), index);
        } catch (const std::exception&) {
            // A sequence that fails with an exception looks to the caller like an unknown class
            // id: both give null.
            return nullptr;
        }
    }
    return nullptr;
}

bool OpenReportFrame(const CString& identifier, bool ask)
{
    const CPreloadImagePtr image = ReportFrameId::CreateImage(ReportFrameId::Parse(identifier));
    if (!image)
        return false;
    if (ThermoDoc* document = GetThermoDocInstance()) {
        ThermoDoc::LoadArgs args;
        args.image = image;
        args.ask = ask;
        return document->LoadPreloadImage(args);
    }
    ImageOpening* opening = ImageOpening::Current();
    // The ask flag plays no part on this path. Without a current image opening the result is
    // false.
    return opening && opening->LoadImagesIntoDocument({image});
}

} // namespace tessaro
