/*
 * Builds the program's report field scheme and fills in its values from a document. Build makes
 * the field groups, then registers them together with the frame and object fields picked by key.
 * CompileReportFrame walks the images of a report frame and calls CompileFrame, which lets the
 * groups add their values for the document's current image. Notation fields are plugged in
 * separately through SetNotationFields when the report library starts; until then the notation
 * methods add nothing.
 */
#include "reports/DocumentFieldScheme.h"

#include "analysis/AnalysisObjects.h"
#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/NotationsBriefcase.h"
#include "document/DocCorrectParameterScope.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CorrectionCapabilities.h"
#include "platform/pellisk/CLegacyNotations.h"
#include "platform/pellisk/CNotationsReportFieldBuilder.h"
#include "platform/quillet/CNotationsTableData.h"
#include "platform/quillet/CReportFieldValueCollection.h"
#include "platform/quillet/IReportNotationFields.h"

#include <functional>
#include <utility>

namespace tessaro {

namespace {

// The notations a report shows for the document's current image, in the notation library's text
// form: the active set of the image's folder with the image's own notations laid over it, as the
// Notations pane shows them (an image keeps only what it adds to the set it inherits).
CString GetImageNotations(ThermoDoc& document)
{
    const CLegacyNotations& own = document.GetLegacyNotations();
    NotationsBriefcase* briefcase = CMainFrame::GetNotationsBriefcase();
    // Without a briefcase there is no inherited set to lay underneath, so the image's own
    // notations stand alone.
    if (!briefcase)
        return CString(own.SaveToData().toStdString());
    const std::shared_ptr<const CLegacyNotations> set =
        briefcase->GetSelectedNotations(document.GetImageSourceName().toQString());
    return CString(CLegacyNotations::Overlay(*set, own).SaveToData().toStdString());
}

// The report library's start-up gives the program's field scheme the notation fields. Whatever
// else start-up does there (an installer registered before this one) runs first.
const bool registered = [] {
    std::function<void()>& initReportLibrary = CalvetroApp::GetServices().initReportLibrary;
    // The earlier handler is moved into the capture before the assignment replaces it, so it is
    // not lost. Only the handler is stored here; its call to Instance() waits until start-up runs
    // it.
    initReportLibrary = [previous = std::move(initReportLibrary)] {
        if (previous)
            previous();
        DocumentFieldScheme::Instance().SetNotationFields(std::make_shared<CNotationsReportFieldBuilder>());
    };
    return true;
}();

} // namespace

DocumentFieldScheme& DocumentFieldScheme::Instance()
{
    static DocumentFieldScheme instance(GetAllSupportedCorrectionParameters());
    return instance;
}

DocumentFieldScheme::DocumentFieldScheme(std::uint32_t capabilities)
{
    Build(capabilities);
}

DocumentFieldScheme::~DocumentFieldScheme() = default;

void DocumentFieldScheme::Build(std::uint32_t capabilities)
{
    // The groups come first: AddGroups and the two methods after it read the groups and fields
    // built here, and they write into m_scheme, which must exist by then.
    m_imageFields.Build(capabilities);
    m_cameraFields.Build();
    m_commentsFields.Build();
    m_spotFields.Build(capabilities);
    m_hotColdSpotFields.Build(capabilities);
    m_lineFields.Build(capabilities);
    m_areaFields.Build(capabilities);
    m_deltaFields.Build();
    m_scheme = CReportFieldScheme::Create();
    AddGroups();
    AddFrameFields();
    AddObjectFields();
}

void DocumentFieldScheme::AddGroups()
{
    const ReportFieldGroupHolder* const holders[] = {&m_imageFields, &m_cameraFields,      &m_commentsFields,
                                                     &m_spotFields,  &m_hotColdSpotFields, &m_lineFields,
                                                     &m_areaFields,  &m_deltaFields};
    for (const ReportFieldGroupHolder* holder : holders)
        m_scheme->AddGroup(holder->GetGroup());
}

void DocumentFieldScheme::AddFrameFields()
{
    // IMG_EMIS and IMG_AMB belong to the parameter fields nested in the image fields, so they are
    // looked up in that holder. The fields are added in table order.
    const TemperatureParameterFields& parameters = m_imageFields.GetParameterFields();
    const std::pair<const ReportFieldGroupHolder*, const char*> fields[] = {
        {&m_imageFields, "IMG_FILENAME"}, {&m_cameraFields, "CAMERA"},   {&m_imageFields, "IMG_SIZE"},
        {&m_imageFields, "IMG_DATE"},     {&m_imageFields, "IMG_TIME"},  {&parameters, "IMG_EMIS"},
        {&parameters, "IMG_AMB"},         {&m_imageFields, "IMG_MAX"},   {&m_imageFields, "IMG_MIN"},
        {&m_imageFields, "IMG_TSMAX"},    {&m_imageFields, "IMG_TSMIN"}, {&m_imageFields, "IMG_MESSAGE"},
    };
    // A field that was not made (a parameter no image type takes) is left out.
    for (const auto& [holder, key] : fields)
        m_scheme->AddFrameField(holder->FindField(key));
}

void DocumentFieldScheme::AddObjectFields()
{
    // Of the five object groups, the hot and cold spot group is registered with the scheme but
    // gives no field here.
    m_scheme->AddObjectField(m_spotFields.FindField("SPT_VAL"));
    m_scheme->AddObjectField(m_lineFields.FindField("LN_MAX"));
    m_scheme->AddObjectField(m_areaFields.FindField("AR_MAX"));
    m_scheme->AddObjectField(m_deltaFields.FindField("CNX_DIF"));
}

void DocumentFieldScheme::SetNotationFields(std::shared_ptr<IReportNotationFields> fields)
{
    // Null is accepted and switches the notation values and table off, since both compile methods
    // then return early.
    m_notationFields = std::move(fields);
}

// The values come from whichever image the document shows now; framePosition does not select one,
// so the caller must do that first.
void DocumentFieldScheme::CompileFrame(int framePosition, ThermoDoc& document,
                                       CReportFieldValueCollection& values) const
{
    CompileNotationFieldValues(framePosition, document, values);
    // A placeholder image counts as no picture, so the image and camera groups get null. The
    // thermal data are then taken from the document itself, and without any the parameter set is
    // null too.
    ThermoPicture* picture = document.IsPlaceholderImage() ? nullptr : document.GetPicture();
    const CThermo* thermo = picture ? picture->GetThermo() : document.GetThermo();
    const CCorrectParameterSet* set =
        thermo ? &DocCorrectParameterScope::GetDocumentParameters(document, *thermo) : nullptr;
    m_imageFields.Compile(framePosition, picture, set, values);
    m_cameraFields.Compile(framePosition, picture, values);
    m_commentsFields.Compile(framePosition, document.GetNoteText(), values);
    const std::vector<AnaObject*>& objects = document.GetAnalysisObjects().GetObjects();
    m_spotFields.Compile(framePosition, objects, values);
    m_hotColdSpotFields.Compile(framePosition, objects, values);
    m_lineFields.Compile(framePosition, objects, values);
    m_areaFields.Compile(framePosition, objects, values);
    m_deltaFields.Compile(framePosition, objects, values);
}

void DocumentFieldScheme::CompileReportFrame(ThermoDoc& document, int first, int count,
                                             CReportFieldValueCollection& values) const
{
    // The image already shown is compiled before a selection moves the document away from it. With
    // first 4, count 3 and image 5 current, position 1 is compiled first, then image 4 as position
    // 0 and image 6 as position 2. The document is left on the last image selected.
    const int current = document.GetCurrentFrame();
    if (current >= first && current - first < count)
        CompileFrame(current - first, document, values);
    for (int i = 0; i < count; ++i) {
        const int frame = first + i;
        // A report frame may reach past the end of the sequence; its positions there get no
        // values.
        if (frame >= document.GetImageSequence().GetCount())
            break;
        if (frame == current)
            continue;
        // An image that cannot be selected ends the loop, since compiling on could store another
        // image's values under position i. Values added earlier stay.
        if (frame != document.GetCurrentFrame() && !document.SelectFrame(frame))
            break;
        CompileFrame(i, document, values);
    }
}

void DocumentFieldScheme::CompileNotationFieldValues(int framePosition, ThermoDoc& document,
                                                     CReportFieldValueCollection& values) const
{
    if (!m_notationFields)
        return;
    // The values go to a collection of their own first, so notations that fail half-way leave
    // nothing behind.
    CReportFieldValueCollection notationValues;
    try {
        m_notationFields->CompileFieldValues(framePosition, GetImageNotations(document), notationValues);
    } catch (const CException&) {
        // Unreadable notations cost the image its notation values only: nothing is lost, and a
        // report of many images must not stop at one of them.
        return;
    }
    values.AddFieldValues(notationValues);
}

void DocumentFieldScheme::CompileNotationsTable(int framePosition, ThermoDoc& document,
                                                CNotationsTableData& table) const
{
    if (!m_notationFields)
        return;
    // Rows are gathered apart for the same reason as the field values: a failure half-way leaves
    // the caller's table as it was, with the rows it already holds.
    CNotationsTableData rows;
    try {
        m_notationFields->CompileNotationsTableData(framePosition, GetImageNotations(document), rows);
    } catch (const CException&) {
        return;
    }
    for (const CNotationsTableData::Row& row : rows.GetRows())
        table.Add(row.framePosition, row.name, row.value);
}

} // namespace tessaro
