#pragma once
// The check the .docx reader's fuzz target and its corpus replay share: any bytes must read as a
// template package whose layout can be taken, or be refused with CReportError; a crash, a hang or
// another exception is a finding. Answers 1 when read, 0 when refused.
#include "platform/quillet/CReportError.h"
#include "platform/quillet/DocxPackage.h"
#include "platform/quillet/DocxReportLayout.h"

#include <QByteArray>

#include <pugixml.hpp>

namespace tessaro::test {

inline int ReadTemplateOrRefuse(const QByteArray& bytes)
{
    try {
        DocxPackageLimits limits;
        limits.totalBytes = 16 << 20;
        const DocxPackage package = DocxPackage::Read(bytes, limits);
        pugi::xml_document document;
        DocxPackage::ParseXml(package.Get(DocxReportLayout::DocumentPart), DocxReportLayout::DocumentPart,
                              document);
        if (package.Has(DocxReportLayout::RelationshipsPart)) {
            pugi::xml_document relationships;
            DocxPackage::ParseXml(package.Get(DocxReportLayout::RelationshipsPart),
                                  DocxReportLayout::RelationshipsPart, relationships);
        }
        DocxReportLayout layout = DocxReportLayout::Take(document);
        (void)layout.GetImagesPerFrame();
        (void)DocxPackage::Read(package.Write());
        return 1;
    } catch (const CReportError&) {
        return 0;
    }
}

} // namespace tessaro::test
