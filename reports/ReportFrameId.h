#pragma once
// ReportFrameId: the text by which a report names the image of one of its frames, and the opening
// of such an image in the thermal image document.
//
// Text form: the image library's class id of the preloaded image (CPreloadImage::ClassSingle,
// ClassStream, ClassSequence, as a decimal number), one colon, the image file's path. Only the
// first colon separates, so a path keeps its later colons. A text without a colon is the path of a
// single image. A frame of a sequence file carries its frame index after the path as the document
// names such frames, "#<index>" (the last "#" followed by digits only), so that the same frame
// opens again; without it the sequence's first frame is meant. User-interface thread for the document
// operations.
#include "platform/framework/CString.h"
#include "platform/norvaly/CPreloadImage.h"

namespace tessaro {

class ThermoDoc;

class ReportFrameId
{
public:
    // An encoded image record (a stream image's file) larger than this is no image a report names.
    static constexpr qint64 MaxStreamRecordBytes = qint64(512) * 1024 * 1024;

    ReportFrameId() = default;
    ReportFrameId(const CString& classId, const CString& path) : m_classId(classId), m_path(path) {}
    ReportFrameId(int classId, const CString& path);

    static ReportFrameId Parse(const CString& text);
    // The image's class id and its path as the image library reports them.
    static ReportFrameId FromImage(const CPreloadImage& image);
    // The current image of the document when it is a frame of its sequence; else the single-image
    // class and the file path of the document's picture. Without a document: empty.
    static ReportFrameId FromCurrentDocument();
    static ReportFrameId FromDocument(const ThermoDoc& document);

    CString ToString() const;
    const CString& GetClassId() const { return m_classId; }
    const CString& GetPath() const { return m_path; }

    // The preloaded image the id names (nothing is read yet); null for a class id that is none of
    // the three or a sequence that cannot be opened.
    static CPreloadImagePtr CreateImage(const ReportFrameId& id);

    friend bool operator==(const ReportFrameId&, const ReportFrameId&) = default;

private:
    CString m_classId;
    CString m_path;
};

// Opens the image the identifier names: with a document through ThermoDoc::LoadPreloadImage
// (appended unless it is in the sequence already, then selected; with `ask` the user is asked
// before open images are closed), else as a new document. False when the id names no image, the
// image cannot be loaded or the user keeps the open images.
bool OpenReportFrame(const CString& identifier, bool ask);

} // namespace tessaro
