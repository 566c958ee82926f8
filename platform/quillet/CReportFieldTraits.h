#pragma once
// CReportFieldTraits: one field a report template may place ("SPT_VAL", "IMG_DATE" ...): its key,
// how its values are indexed, the owner and property names and the width weight the report maker
// is given with it, and the texts a template editor shows (group caption, caption, description,
// sample value). Immutable once made; shared by the groups and the scheme that list it.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

namespace tessaro {

// How the values of a field are indexed within one image of a report frame.
enum e_ReportFieldIndexType : int
{
    ReportFieldIndexFrame = 0,       // one value per image, index 0
    ReportFieldIndexObject = 1,      // one value per line, area or connected pair
    ReportFieldIndexSpot = 2,        // one value per spot, by the spot's index
    ReportFieldIndexHotColdSpot = 3, // one value per hot or cold spot (even: hot, odd: cold)
};

class CReportFieldTraits : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    struct Texts
    {
        CString key;
        e_ReportFieldIndexType indexType = ReportFieldIndexFrame;
        CString ownerName;
        CString propertyName;
        CString groupCaption;
        CString caption;
        CString description;
        CString sample;
        double weight = 1.0;
    };

    static CRefcountPtr<CReportFieldTraits> Create(const Texts& texts);

    const CString& GetKey() const { return m_texts.key; }
    e_ReportFieldIndexType GetIndexType() const { return m_texts.indexType; }
    const CString& GetOwnerName() const { return m_texts.ownerName; }
    const CString& GetPropertyName() const { return m_texts.propertyName; }
    const CString& GetGroupCaption() const { return m_texts.groupCaption; }
    const CString& GetCaption() const { return m_texts.caption; }
    const CString& GetDescription() const { return m_texts.description; }
    const CString& GetSample() const { return m_texts.sample; }
    double GetWeight() const { return m_texts.weight; }
    // The caption with the group caption and a blank before it ("Image Max"); the caption alone
    // when the group caption is empty.
    CString GetLongCaption() const;

private:
    explicit CReportFieldTraits(const Texts& texts) : m_texts(texts) {}

    Texts m_texts;
};

using CReportFieldTraitsPtr = CRefcountPtr<CReportFieldTraits>;

} // namespace tessaro
