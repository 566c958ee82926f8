#pragma once
// ReportPlaceholder: the placeholders of our report templates, written as text in the document
// ("{{clipart:Infrared image=1 size=408x240}}", "{{field:SPT_VAL index=0}}", see README.md).
// SplitPlaceholders cuts a paragraph's text into plain text and placeholders; text between "{{"
// and "}}" that is no valid placeholder stays plain text.
#include <map>
#include <string>
#include <vector>

namespace tessaro {

struct ReportPlaceholder
{
    enum Kind
    {
        FrameBegin, // {{FRAME}}: the frame block starts after this paragraph
        FrameEnd,   // {{/FRAME}}: the frame block ends before this paragraph
        Clipart,    // {{clipart:<name> image= sub= size=WxH options=}}
        Field,      // {{field:<key> image= index=}}: the field's value
        Caption,    // {{caption:<key> image= index=}}: the field's caption
        FrameId,    // {{frameid image=}}: the identifier text of the image
        Notations,  // {{notations image=}}: the notations table (all images without image=)
    };

    Kind kind = Field;
    std::string name;      // clipart name or field key
    int image = 0;         // image of the report frame (0 = first)
    bool allImages = true; // notations: no image= given
    int sub = 0;           // clipart sub-index
    int index = 0;         // field index
    int width = 0;         // clipart size in pixels at 96 dpi; 0 = the clipart's default
    int height = 0;
    int options = -1; // clipart option word A; -1 = the clipart's default
};

struct ReportTextSegment
{
    bool isPlaceholder = false;
    std::string text; // plain text, or the placeholder's source text
    ReportPlaceholder placeholder;
};

// The highest image index a placeholder may name; larger ones are no placeholder.
constexpr int MaxReportImageIndex = 255;

std::vector<ReportTextSegment> SplitPlaceholders(const std::string& text);
// Whether text holds at least one valid placeholder.
bool HasPlaceholder(const std::string& text);

} // namespace tessaro
