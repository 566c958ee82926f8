#pragma once
// DocumentFieldScheme: the program-wide definition of the report fields. It builds every field
// group once (Image, Camera, Comments, Spot, Hot/Cold Spot, Line, Area, Delta), assembles the
// field scheme handed to the report maker, and compiles the field values of a document's current
// image or of every image of a report frame. The notation fields come from the notation library's
// part (IReportNotationFields) once one is installed: the report library's start-up
// (CalvetroApp::Services::initReportLibrary) installs CNotationsReportFieldBuilder in the
// program's instance.
//
// Built on first use and never rebuilt: which temperature-parameter fields exist is decided by the
// image library's capabilities at that moment. User-interface thread only.
#include "platform/quillet/CReportFieldScheme.h"
#include "reports/AreaFields.h"
#include "reports/CameraFields.h"
#include "reports/CommentsFields.h"
#include "reports/DeltaFields.h"
#include "reports/HotColdSpotFields.h"
#include "reports/ImageFields.h"
#include "reports/LineFields.h"
#include "reports/SpotFields.h"

#include <cstdint>
#include <memory>

namespace tessaro {

class CNotationsTableData;
class CReportFieldValueCollection;
class IReportNotationFields;
class ThermoDoc;

class DocumentFieldScheme
{
public:
    // The program's instance, built on the first call.
    static DocumentFieldScheme& Instance();

    // Builds the groups and the scheme for image types of the capability word (the OR of the
    // correction-parameter capabilities of the types, CorrectionCapabilities.h).
    explicit DocumentFieldScheme(std::uint32_t capabilities);
    ~DocumentFieldScheme();
    DocumentFieldScheme(const DocumentFieldScheme&) = delete;
    DocumentFieldScheme& operator=(const DocumentFieldScheme&) = delete;

    const CReportFieldSchemePtr& GetScheme() const { return m_scheme; }
    const ImageFields& GetImageFields() const { return m_imageFields; }

    // The notation library's part; null removes it (the images then get no notation values).
    void SetNotationFields(std::shared_ptr<IReportNotationFields> fields);

    // The values of the document's current image under the frame position: notations, image,
    // camera, comments, spots, hot and cold spots, lines, areas, connected pairs.
    void CompileFrame(int framePosition, ThermoDoc& document, CReportFieldValueCollection& values) const;
    // The values of the images first .. first + count - 1 of the document's sequence under their
    // positions 0 .. count - 1. The current image, when it is one of them, is compiled first
    // without a change of frame; the others are selected in turn. Images past the end of the
    // sequence are left out; an image that cannot be selected ends the compilation (the values so
    // far are kept). The document is left on the last image selected.
    void CompileReportFrame(ThermoDoc& document, int first, int count,
                            CReportFieldValueCollection& values) const;
    // The notation fields' values, or the notations table rows, of the current image. Notations
    // that cannot be read give nothing; the other values are not affected.
    void CompileNotationFieldValues(int framePosition, ThermoDoc& document,
                                    CReportFieldValueCollection& values) const;
    void CompileNotationsTable(int framePosition, ThermoDoc& document, CNotationsTableData& table) const;

private:
    void Build(std::uint32_t capabilities);
    void AddGroups();
    void AddFrameFields();
    void AddObjectFields();

    CReportFieldSchemePtr m_scheme;
    ImageFields m_imageFields;
    CameraFields m_cameraFields;
    CommentsFields m_commentsFields;
    SpotFields m_spotFields;
    HotColdSpotFields m_hotColdSpotFields;
    LineFields m_lineFields;
    AreaFields m_areaFields;
    DeltaFields m_deltaFields;
    std::shared_ptr<IReportNotationFields> m_notationFields;
};

} // namespace tessaro
