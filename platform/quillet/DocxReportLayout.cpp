/*
 * Cuts the repeated block out of a Word document's body and puts filled copies of it back, one per
 * frame. Take copies the block through Read, removes it and its markers from the body and
 * remembers where it stood; MakeFrame fills a fresh copy through FrameFiller; AppendFrame inserts
 * that copy at the remembered place, so frames appear in the order of the calls. Pictures go into
 * the nodes only as references, while their bytes, names and content types are collected in
 * FrameContent for the package. AppendFrame needs a layout made by Take, and the document must
 * outlive it.
 */
#include "platform/quillet/DocxReportLayout.h"

#include "platform/quillet/CNotationsTableData.h"
#include "platform/quillet/CReportClipartScheme.h"
#include "platform/quillet/CReportError.h"
#include "platform/quillet/CReportFieldValueCollection.h"
#include "platform/quillet/CReportFrameDataImageParams.h"
#include "platform/quillet/IReportFrameData.h"
#include "platform/quillet/ReportPlaceholder.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace tessaro {

namespace {

// An inch has 914400 of these units, and 914400 / 96 is 9525; a picture 320 pixels wide is
// therefore 3048000 units wide.
constexpr long long EmuPerPixel = 9525; // English metric units per pixel at 96 dpi
const char* const WordprocessingDrawing =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char* const Relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Empty text counts as blank. The characters are taken as unsigned because isspace is undefined
// for negative values, which the bytes of UTF-8 text can be.
bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isspace(ch); });
}

// The placeholder a paragraph consists of (besides blanks), or none.
std::optional<ReportPlaceholder> SolePlaceholder(const std::string& text)
{
    // A cheap look for the opening braces spares the splitting for ordinary paragraphs.
    if (text.find("{{") == std::string::npos)
        return std::nullopt;
    std::optional<ReportPlaceholder> sole;
    for (const ReportTextSegment& segment : SplitPlaceholders(text)) {
        if (segment.isPlaceholder) {
            // A second placeholder means the paragraph does not consist of one alone, so the
            // answer is none, just as for any text that is not blank.
            if (sole)
                return std::nullopt;
            sole = segment.placeholder;
        } else if (!IsBlank(segment.text)) {
            return std::nullopt;
        }
    }
    return sole;
}

// The paragraphs below root in document order, not looking inside a paragraph. A loop rather than
// recursion, so the walk takes no stack however deep a template nests.
void CollectParagraphs(const pugi::xml_node& root, std::vector<pugi::xml_node>& paragraphs)
{
    pugi::xml_node node = root.first_child();
    while (node) {
        // A paragraph is taken but not entered, so one nested inside it, as in a text box, is not
        // listed by itself. ParagraphText reads its text as part of the outer paragraph.
        if (std::strcmp(node.name(), "w:p") == 0) {
            paragraphs.push_back(node);
        } else if (const pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        while (!node.next_sibling()) {
            node = node.parent();
            if (node == root)
                return;
        }
        node = node.next_sibling();
    }
}

// The number of images a frame takes is the highest image index used plus one, not the number of
// placeholders: indexes 0 and 2 give 3. Frame markers do not count, and a block without
// placeholders gives 0.
int ImagesOf(const pugi::xml_node& root)
{
    std::vector<pugi::xml_node> paragraphs;
    CollectParagraphs(root, paragraphs);
    int images = 0;
    for (const pugi::xml_node& paragraph : paragraphs) {
        const std::string text = DocxReportLayout::ParagraphText(paragraph);
        if (text.find("{{") == std::string::npos)
            continue;
        for (const ReportTextSegment& segment : SplitPlaceholders(text)) {
            const ReportPlaceholder& placeholder = segment.placeholder;
            if (segment.isPlaceholder && placeholder.kind != ReportPlaceholder::FrameBegin &&
                placeholder.kind != ReportPlaceholder::FrameEnd)
                images = std::max(images, placeholder.image + 1);
        }
    }
    return images;
}

// Appends one run with a copy of the given formatting, if there is any. Word shows a line feed
// inside w:t as a blank, so the text is split there with a w:br between the pieces: "a", line
// feed, "b" becomes text, break, text. Empty text still gives a run with one empty w:t.
pugi::xml_node AppendTextRun(pugi::xml_node paragraph, const pugi::xml_node& runProperties,
                             const std::string& text)
{
    pugi::xml_node run = paragraph.append_child("w:r");
    // The formatting goes in first because w:rPr must be the first child of a run.
    if (runProperties)
        run.append_copy(runProperties);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        pugi::xml_node t = run.append_child("w:t");
        // Without this attribute Word drops blanks at the ends of the text, and words on either
        // side of a filled placeholder would run together.
        t.append_attribute("xml:space") = "preserve";
        t.text().set(text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
        if (end == std::string::npos)
            break;
        run.append_child("w:br");
        start = end + 1;
    }
    return run;
}

} // namespace

// Builds the inline drawing with its children in the order the schema asks for. The wp and r
// prefixes are not declared here but must stand on the document's root, where Take puts them; a,
// pic and asvg are declared on the elements that need them. The picture's bytes are not used, only
// its relationship id and target.
void DocxReportLayout::AppendPictureRun(pugi::xml_node paragraph, const Picture& picture, int id,
                                        long long cx, long long cy, const CString& svgRelationshipId)
{
    const std::string number = std::to_string(id);
    pugi::xml_node inlineNode =
        paragraph.append_child("w:r").append_child("w:drawing").append_child("wp:inline");
    for (const char* distance : {"distT", "distB", "distL", "distR"})
        inlineNode.append_attribute(distance) = "0";
    // The size in English metric units. It is given again in the shape's transform below, and the
    // two must agree.
    pugi::xml_node extent = inlineNode.append_child("wp:extent");
    extent.append_attribute("cx") = cx;
    extent.append_attribute("cy") = cy;
    pugi::xml_node docPr = inlineNode.append_child("wp:docPr");
    docPr.append_attribute("id") = id;
    docPr.append_attribute("name") = ("Picture " + number).c_str();
    pugi::xml_node graphic = inlineNode.append_child("a:graphic");
    graphic.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
    pugi::xml_node data = graphic.append_child("a:graphicData");
    data.append_attribute("uri") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    pugi::xml_node pic = data.append_child("pic:pic");
    pic.append_attribute("xmlns:pic") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    pugi::xml_node nv = pic.append_child("pic:nvPicPr");
    pugi::xml_node cNvPr = nv.append_child("pic:cNvPr");
    cNvPr.append_attribute("id") = id;
    cNvPr.append_attribute("name") = picture.target.GetString();
    nv.append_child("pic:cNvPicPr");
    pugi::xml_node fill = pic.append_child("pic:blipFill");
    pugi::xml_node blip = fill.append_child("a:blip");
    blip.append_attribute("r:embed") = picture.relationshipId.GetString();
    if (!svgRelationshipId.IsEmpty()) {
        // The vector picture for readers that know it; the bitmap above is the fallback of others.
        pugi::xml_node extension = blip.append_child("a:extLst").append_child("a:ext");
        extension.append_attribute("uri") = "{96DAC541-7B7A-43D3-8B79-37D633B846F1}";
        pugi::xml_node svg = extension.append_child("asvg:svgBlip");
        svg.append_attribute("xmlns:asvg") = "http://schemas.microsoft.com/office/drawing/2016/SVG/main";
        svg.append_attribute("r:embed") = svgRelationshipId.GetString();
    }
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node shape = pic.append_child("pic:spPr");
    pugi::xml_node transform = shape.append_child("a:xfrm");
    pugi::xml_node offset = transform.append_child("a:off");
    offset.append_attribute("x") = 0;
    offset.append_attribute("y") = 0;
    pugi::xml_node ext = transform.append_child("a:ext");
    ext.append_attribute("cx") = cx;
    ext.append_attribute("cy") = cy;
    pugi::xml_node geometry = shape.append_child("a:prstGeom");
    geometry.append_attribute("prst") = "rect";
    geometry.append_child("a:avLst");
}

namespace {

// Widths of type dxa are twentieths of a point. The paragraph is added even for empty text,
// because a table cell must hold at least one.
void AppendCell(pugi::xml_node row, int width, const CString& text, const pugi::xml_node& runProperties)
{
    pugi::xml_node cell = row.append_child("w:tc");
    pugi::xml_node cellWidth = cell.append_child("w:tcPr").append_child("w:tcW");
    cellWidth.append_attribute("w:w") = width;
    cellWidth.append_attribute("w:type") = "dxa";
    AppendTextRun(cell.append_child("w:p"), runProperties, text.GetString());
}

// The notations table of the rows (of one image, or all), before the paragraph.
void InsertNotationsTable(pugi::xml_node paragraph, const CNotationsTableData& table,
                          const ReportPlaceholder& placeholder, const pugi::xml_node& runProperties)
{
    // 3000 and 6000 twentieths of a point are 150 and 300 points. The grid columns and the cells
    // use the same two constants and so stay in step.
    constexpr int NameWidth = 3000;
    constexpr int ValueWidth = 6000;
    pugi::xml_node tbl;
    for (const CNotationsTableData::Row& row : table.GetRows()) {
        if (!placeholder.allImages && row.framePosition != placeholder.image)
            continue;
        // The table is made at the first row that belongs to the placeholder, so with no matching
        // row nothing is inserted. Standing before the paragraph, it takes the paragraph's place
        // once FillParagraph removes that.
        if (!tbl) {
            tbl = paragraph.parent().insert_child_before("w:tbl", paragraph);
            pugi::xml_node properties = tbl.append_child("w:tblPr");
            pugi::xml_node width = properties.append_child("w:tblW");
            width.append_attribute("w:w") = 0;
            width.append_attribute("w:type") = "auto";
            pugi::xml_node borders = properties.append_child("w:tblBorders");
            for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
                pugi::xml_node border = borders.append_child(side);
                border.append_attribute("w:val") = "single";
                border.append_attribute("w:sz") = 4;
                border.append_attribute("w:space") = 0;
                border.append_attribute("w:color") = "auto";
            }
            pugi::xml_node grid = tbl.append_child("w:tblGrid");
            grid.append_child("w:gridCol").append_attribute("w:w") = NameWidth;
            grid.append_child("w:gridCol").append_attribute("w:w") = ValueWidth;
        }
        pugi::xml_node tr = tbl.append_child("w:tr");
        AppendCell(tr, NameWidth, row.name, runProperties);
        AppendCell(tr, ValueWidth, row.value, runProperties);
    }
}

// Fills the placeholders of one frame; what the frame data was asked once is kept for the rest.
class FrameFiller
{
public:
    // Keeps references only, so source and pictures must outlive the filler; in MakeFrame, which
    // holds it as a local, they do. The data and frameIds pointers of source are used without a
    // test for null, while cliparts may be null.
    FrameFiller(const DocxReportLayout::FrameSource& source, std::vector<DocxReportLayout::Picture>& pictures)
        : m_source(source), m_pictures(pictures)
    {}

    // Works on the joined text of the whole paragraph, because Word may spread one placeholder
    // over several runs. A paragraph without placeholders is left exactly as it is; in others
    // everything but the paragraph properties is replaced by new runs.
    void FillParagraph(pugi::xml_node paragraph)
    {
        const std::string text = DocxReportLayout::ParagraphText(paragraph);
        if (!HasPlaceholder(text))
            return;
        const pugi::xml_node firstRunProperties = paragraph.child("w:r").child("w:rPr");
        // The formatting is copied aside because the run it belongs to is removed before the new
        // runs are made.
        pugi::xml_document keep;
        const pugi::xml_node runProperties =
            firstRunProperties ? keep.append_copy(firstRunProperties) : pugi::xml_node();

        // Only a notations placeholder standing alone becomes a table, since a table cannot stand
        // inside a paragraph. Among other text it is written as lines by FillPlaceholder.
        if (const auto sole = SolePlaceholder(text); sole && sole->kind == ReportPlaceholder::Notations) {
            InsertNotationsTable(paragraph, Notations(), *sole, runProperties);
            paragraph.parent().remove_child(paragraph);
            return;
        }
        // The paragraph's runs are rebuilt: plain text keeps the first run's formatting.
        for (pugi::xml_node child = paragraph.first_child(); child;) {
            // The next sibling is taken first, as a removed node no longer leads to it.
            const pugi::xml_node next = child.next_sibling();
            if (std::strcmp(child.name(), "w:pPr") != 0)
                paragraph.remove_child(child);
            child = next;
        }
        for (const ReportTextSegment& segment : SplitPlaceholders(text)) {
            if (!segment.isPlaceholder)
                AppendTextRun(paragraph, runProperties, segment.text);
            else
                FillPlaceholder(paragraph, segment.placeholder, runProperties);
        }
    }

private:
    // Appends what the placeholder stands for at the end of the paragraph, so the calls must
    // follow the order of the segments. A value that is not found adds nothing, and the
    // placeholder simply disappears from the text.
    void FillPlaceholder(pugi::xml_node paragraph, const ReportPlaceholder& placeholder,
                         const pugi::xml_node& runProperties)
    {
        switch (placeholder.kind) {
        case ReportPlaceholder::Field:
        case ReportPlaceholder::Caption:
            if (const CReportFieldValue* value =
                    Values().Find(placeholder.image, CString(placeholder.name), placeholder.index)) {
                const CString& text =
                    placeholder.kind == ReportPlaceholder::Field ? value->GetValue() : value->GetCaption();
                AppendTextRun(paragraph, runProperties, text.GetString());
            }
            break;
        case ReportPlaceholder::FrameId:
            // The cast also keeps out a negative index, which becomes a very large number.
            if (std::size_t(placeholder.image) < m_source.frameIds->size())
                AppendTextRun(paragraph, runProperties, (*m_source.frameIds)[placeholder.image].GetString());
            break;
        case ReportPlaceholder::Notations:
            // Each row becomes a run of its own, "name: value", and the line feed at its end makes
            // AppendTextRun close it with a break.
            for (const CNotationsTableData::Row& row : Notations().GetRows()) {
                if (placeholder.allImages || row.framePosition == placeholder.image)
                    AppendTextRun(paragraph, runProperties, (row.name + ": " + row.value + "\n").GetString());
            }
            break;
        case ReportPlaceholder::Clipart:
            AddClipart(paragraph, placeholder);
            break;
        case ReportPlaceholder::FrameBegin:
        // Markers that reach this point, such as a begin without an end, leave no text behind.
        case ReportPlaceholder::FrameEnd:
            break;
        }
    }

    void AddClipart(pugi::xml_node paragraph, const ReportPlaceholder& placeholder)
    {
        // Images the frame does not have (the last frame of a run) get no picture.
        if (std::size_t(placeholder.image) >= m_source.frameIds->size())
            return;
        const CString name(placeholder.name);
        // A clipart the scheme does not know, or any clipart when there is no scheme, is still
        // tried under its own name, with a default box of 320 by 240 pixels.
        CReportClipartTraitsPtr traits = m_source.cliparts ? m_source.cliparts->Find(name) : nullptr;
        if (!traits)
            traits = CReportClipartTraits::Create(name, name, CString(), 0, 0, QSize(320, 240), 0, 0xFFFF);
        // An option value of 0 counts as given and only a negative one falls back to the traits;
        // for width and height 0 falls back too.
        const int options = placeholder.options >= 0 ? placeholder.options : traits->GetOptionsA();
        const int width = placeholder.width > 0 ? placeholder.width : traits->GetDefaultSize().width();
        const int height = placeholder.height > 0 ? placeholder.height : traits->GetDefaultSize().height();
        const CReportFrameDataImageParams params(traits->Placed(placeholder.image, options), placeholder.sub,
                                                 width, height);
        // Asks first without a buffer, and a refusal ends the matter before anything is drawn.
        // Each early return up to the file type test leaves paragraph and picture list untouched.
        if (!m_source.data->RenderClipart(params, true, nullptr))
            return;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!m_source.data->RenderClipart(params, false, &buffer))
            return;
        buffer.close();
        // The type is taken from the bytes just written, as it decides the file extension and
        // content type. Bytes of an unknown kind give no picture.
        const auto type = PictureType(bytes);
        if (!type)
            return;
        QBuffer reading(&bytes);
        const QSize size = QImageReader(&reading).size();
        // The whole box is the size used when the picture's own size cannot be read.
        long long cx = width * EmuPerPixel;
        long long cy = height * EmuPerPixel;
        if (size.isValid() && size.width() > 0 && size.height() > 0) {
            // The picture keeps its proportions inside the placeholder's box.
            const double scale = std::min(double(width) / size.width(), double(height) / size.height());
            // A picture of 800 by 400 in a box of 320 by 240 is scaled by min(0.4, 0.6) = 0.4 to
            // 320 by 160 pixels, or 3048000 by 1524000 units. The lower bound of 1 keeps a very
            // thin picture from getting a zero extent.
            cx = std::max(1LL, static_cast<long long>(size.width() * scale * EmuPerPixel));
            cy = std::max(1LL, static_cast<long long>(size.height() * scale * EmuPerPixel));
        }
        // Numbers go on from firstMedia: with firstMedia 4 and two pictures collected, the next is
        // 7, in the relationship id, the media name and, as 100007, the drawing id. For these to
        // stay unique in the document, firstMedia must count the pictures of the frames before.
        const int number = m_source.firstMedia + int(m_pictures.size()) + 1;
        DocxReportLayout::Picture picture;
        picture.relationshipId = CString(("rIdCalvetro" + std::to_string(number)).c_str());
        picture.extension = type->first;
        picture.contentType = type->second;
        picture.target = CString(("media/calvetro" + std::to_string(number) + "." + type->first).c_str());
        picture.bytes = std::move(bytes);
        // Drawing ids above those a template may use.
        DocxReportLayout::AppendPictureRun(paragraph, picture, 100000 + number, cx, cy);
        // Added last, because the list's size is what the number above is made from.
        m_pictures.push_back(std::move(picture));
    }

    static std::optional<std::pair<const char*, const char*>> PictureType(const QByteArray& bytes)
    {
        if (bytes.startsWith("\x89PNG"))
            return std::make_pair("png", "image/png");
        if (bytes.startsWith("\xFF\xD8\xFF"))
            return std::make_pair("jpeg", "image/jpeg");
        if (bytes.startsWith("BM"))
            return std::make_pair("bmp", "image/bmp");
        if (bytes.startsWith("GIF8"))
            return std::make_pair("gif", "image/gif");
        // The length is given for the second mark because it holds a zero byte, at which a plain C
        // string would end.
        if (bytes.startsWith("II*") || bytes.startsWith(QByteArray("MM\0*", 4)))
            return std::make_pair("tiff", "image/tiff");
        return std::nullopt;
    }

    const CReportFieldValueCollection& Values()
    {
        // Asked for at the first placeholder that needs it and kept for this frame; a block
        // without fields or captions never asks. Notations below works the same way.
        if (!m_values) {
            m_values.emplace();
            m_source.data->GetFieldValues(*m_values);
        }
        return *m_values;
    }

    const CNotationsTableData& Notations()
    {
        if (!m_notations) {
            m_notations.emplace();
            m_source.data->GetNotationsTable(*m_notations);
        }
        return *m_notations;
    }

    const DocxReportLayout::FrameSource& m_source;
    std::vector<DocxReportLayout::Picture>& m_pictures;
    std::optional<CReportFieldValueCollection> m_values;
    std::optional<CNotationsTableData> m_notations;
};

// Where the block starts and ends in the body: the marker paragraphs, or none.
std::pair<pugi::xml_node, pugi::xml_node> FindMarkers(const pugi::xml_node& body)
{
    // Looks only at paragraphs directly in the body, so a marker inside a table cell does not
    // count. The first begin and the first end after it are taken: in the order end, begin, text,
    // end, the block is the text. If either is missing, the answer is a pair of null nodes.
    pugi::xml_node begin;
    pugi::xml_node end;
    for (pugi::xml_node child = body.first_child(); child; child = child.next_sibling()) {
        if (std::strcmp(child.name(), "w:p") != 0)
            continue;
        const auto sole = SolePlaceholder(DocxReportLayout::ParagraphText(child));
        if (!sole)
            continue;
        if (sole->kind == ReportPlaceholder::FrameBegin && !begin)
            begin = child;
        else if (sole->kind == ReportPlaceholder::FrameEnd && begin && !end)
            end = child;
    }
    if (!begin || !end)
        return {};
    return {begin, end};
}

pugi::xml_node BodyOf(const pugi::xml_document& document)
{
    const pugi::xml_node body = document.document_element().child("w:body");
    if (!body || std::strcmp(document.document_element().name(), "w:document") != 0)
        throw CReportError(CReportError::InvalidArg, "The template's document has no body.");
    return body;
}

// Copies the block into a new root and tells where it lies in the body: the first node of the
// block, the node after it, and the markers (null when there are none).
struct BlockPlace
{
    // The block runs from first up to but not including after; a null after means to the end of
    // the body.
    pugi::xml_node first;
    pugi::xml_node after;
    pugi::xml_node begin;
    pugi::xml_node end;
};

BlockPlace PlaceOfBlock(const pugi::xml_node& body)
{
    const auto [begin, end] = FindMarkers(body);
    // Testing begin is enough, as FindMarkers gives both or neither. For markers next to each
    // other first equals after, and the block is empty.
    if (begin)
        return {begin.next_sibling(), end, begin, end};
    // Without markers the whole body is the block, up to the section properties.
    return {body.first_child(), body.child("w:sectPr"), {}, {}};
}

} // namespace

std::string DocxReportLayout::ParagraphText(const pugi::xml_node& paragraph)
{
    std::string text;
    struct Walker : pugi::xml_tree_walker
    {
        // The walker has its own pointer because a local struct cannot use the function's local
        // variables.
        std::string* text = nullptr;
        bool for_each(pugi::xml_node& node) override
        {
            // Text is joined in document order across runs, so a placeholder split into "{{na" and
            // "me}}" is found whole.
            if (std::strcmp(node.name(), "w:t") == 0)
                *text += node.text().get();
            else if (std::strcmp(node.name(), "w:tab") == 0)
                *text += '\t';
            return true;
        }
    } walker;
    walker.text = &text;
    const_cast<pugi::xml_node&>(paragraph).traverse(walker);
    return text;
}

// Leaves the document as it is and copies the block below a root of its own. The copy lacks the
// namespace declarations, which pugixml does not mind; the prefixes have their meaning again once
// the nodes are back below the document's root.
DocxReportLayout DocxReportLayout::Read(const pugi::xml_document& document)
{
    const pugi::xml_node body = BodyOf(document);
    const BlockPlace place = PlaceOfBlock(body);
    DocxReportLayout layout;
    layout.m_block = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = layout.m_block->append_child("block");
    for (pugi::xml_node node = place.first; node && node != place.after; node = node.next_sibling())
        root.append_copy(node);
    layout.m_imagesPerFrame = ImagesOf(root);
    return layout;
}

// The block is copied by Read before anything is removed here. Afterwards the body has neither
// block nor markers, and a second Take on the same document would treat what is left as the block.
DocxReportLayout DocxReportLayout::Take(pugi::xml_document& document)
{
    DocxReportLayout layout = Read(document);
    pugi::xml_node root = document.document_element();
    // The drawing and relationship prefixes of pictures are declared on the root.
    if (!root.attribute("xmlns:wp"))
        root.append_attribute("xmlns:wp") = WordprocessingDrawing;
    if (!root.attribute("xmlns:r"))
        root.append_attribute("xmlns:r") = Relationships;
    pugi::xml_node body = BodyOf(document);
    const BlockPlace place = PlaceOfBlock(body);
    layout.m_body = body;
    // The anchor is the node behind the block, which is not removed: what follows the end marker
    // or, without markers, the section properties. It is null when nothing follows.
    layout.m_anchor = place.end ? place.end.next_sibling() : place.after;
    for (pugi::xml_node node = place.first; node && node != place.after;) {
        const pugi::xml_node next = node.next_sibling();
        body.remove_child(node);
        node = next;
    }
    if (place.begin)
        body.remove_child(place.begin);
    if (place.end)
        body.remove_child(place.end);
    return layout;
}

// Each frame gets its own copy of the block, so the layout stays unchanged and can make any number
// of frames.
DocxReportLayout::FrameContent DocxReportLayout::MakeFrame(const FrameSource& source) const
{
    FrameContent content;
    content.nodes = std::make_shared<pugi::xml_document>();
    const pugi::xml_node root = content.nodes->append_copy(m_block->document_element());
    std::vector<pugi::xml_node> paragraphs;
    // The paragraphs are listed before the filling starts. Removing one does not disturb the
    // others, and the cells of an inserted notations table are not on the list, so braces in a
    // value are not taken for placeholders.
    CollectParagraphs(root, paragraphs);
    FrameFiller filler(source, content.pictures);
    for (const pugi::xml_node& paragraph : paragraphs)
        filler.FillParagraph(paragraph);
    return content;
}

// Copies the nodes, so the content may be used again. Its pictures are not handled here; they
// still have to be stored in the package under the ids the nodes refer to.
void DocxReportLayout::AppendFrame(const FrameContent& content, bool pageBreakBefore)
{
    // Inserting before a fixed anchor puts each node behind those inserted earlier, so frames keep
    // their order and the section properties stay last. Without an anchor the node goes to the end
    // of the body.
    const auto insert = [this](const pugi::xml_node& node) {
        return m_anchor ? m_body.insert_copy_before(node, m_anchor) : m_body.append_copy(node);
    };
    if (pageBreakBefore) {
        // The break is a paragraph of its own, built in a small document and copied in like the
        // frame's nodes, so the frame itself stays unchanged.
        pugi::xml_document breakDocument;
        breakDocument.append_child("w:p").append_child("w:r").append_child("w:br").append_attribute(
            "w:type") = "page";
        insert(breakDocument.first_child());
    }
    for (pugi::xml_node node = content.nodes->document_element().first_child(); node;
         node = node.next_sibling())
        insert(node);
}

void DocxReportLayout::DeclareContentType(pugi::xml_document& contentTypes, const CString& extension,
                                          const CString& contentType)
{
    pugi::xml_node types = contentTypes.document_element();
    for (pugi::xml_node node = types.child("Default"); node; node = node.next_sibling("Default")) {
        // Extensions are compared without regard to case, so an entry for "PNG" also covers "png"
        // and no second one is added. The entry found keeps its content type, even if it differs
        // from the one given.
        if (CString(node.attribute("Extension").value()).CompareNoCase(extension.GetString()) == 0)
            return;
    }
    pugi::xml_node added = types.prepend_child("Default");
    added.append_attribute("Extension") = extension.GetString();
    added.append_attribute("ContentType") = contentType.GetString();
}

} // namespace tessaro
