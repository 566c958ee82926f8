#pragma once
// DocxReportLayout: the frame block of a report template and how one report frame is made from
// it. The block is the part of the document's body between a "{{FRAME}}" paragraph and a
// "{{/FRAME}}" paragraph (the whole body when the template has no such paragraphs). Each report
// frame is a copy of the block whose placeholders are filled from the frame's data; frames are
// joined into the body where the block stood, a page break between two frames.
#include "platform/framework/CString.h"

#include <QByteArray>

#include <memory>
#include <vector>

#include <pugixml.hpp>

namespace tessaro {

class CReportClipartScheme;
class IReportFrameData;

class DocxReportLayout
{
public:
    static constexpr const char* DocumentPart = "word/document.xml";
    static constexpr const char* RelationshipsPart = "word/_rels/document.xml.rels";
    static constexpr const char* ContentTypesPart = "[Content_Types].xml";

    // The layout of a template's document, leaving the document as it is.
    static DocxReportLayout Read(const pugi::xml_document& document);
    // Takes the frame block and its marker paragraphs out of the document's body; frames are
    // later appended where the block stood. Throws CReportError when the document has no body.
    static DocxReportLayout Take(pugi::xml_document& document);

    // 1 + the highest image index a placeholder of the block names; 0 without placeholders.
    int GetImagesPerFrame() const { return m_imagesPerFrame; }

    struct FrameSource
    {
        const std::vector<CString>* frameIds = nullptr; // the frame's images, in order
        IReportFrameData* data = nullptr;
        const CReportClipartScheme* cliparts = nullptr; // may be null
        int firstMedia = 0;                             // pictures already in the report
    };
    struct Picture
    {
        CString relationshipId;
        CString target; // relative to word/
        CString extension;
        CString contentType;
        QByteArray bytes;
    };
    struct FrameContent
    {
        std::shared_ptr<pugi::xml_document> nodes; // a root element holding the frame's body nodes
        std::vector<Picture> pictures;
    };

    // Fills a copy of the block; the report is not touched. Errors of the frame data propagate.
    FrameContent MakeFrame(const FrameSource& source) const;
    // Joins a made frame to the taken document.
    void AppendFrame(const FrameContent& content, bool pageBreakBefore);

    // Appends a run holding the picture inline at cx x cy EMU; with an SVG relationship the
    // picture is that vector drawing and the bitmap picture its fallback.
    static void AppendPictureRun(pugi::xml_node paragraph, const Picture& picture, int id, long long cx,
                                 long long cy, const CString& svgRelationshipId = CString());
    // Adds a Default of that extension to [Content_Types].xml unless one exists.
    static void DeclareContentType(pugi::xml_document& contentTypes, const CString& extension,
                                   const CString& contentType);
    // The text of a paragraph's runs.
    static std::string ParagraphText(const pugi::xml_node& paragraph);

private:
    std::shared_ptr<pugi::xml_document> m_block;
    pugi::xml_node m_body;
    pugi::xml_node m_anchor; // frames go before it; null: at the end of the body
    int m_imagesPerFrame = 0;
};

} // namespace tessaro
