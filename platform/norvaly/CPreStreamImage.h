#pragma once
// An image held as its encoded record (e.g. read from an analysed-image file), decoded when
// first needed.
#include "platform/norvaly/CPreloadImage.h"

#include <QByteArray>

namespace tessaro {

class CPreStreamImage : public CPreloadImage
{
public:
    static CRefcountPtr<CPreStreamImage> Create(const QByteArray& record, const CString& path = {});

    int PreImageClassId() const override { return ClassStream; }
    CThermoPtr GetThermo() override;
    bool IsLoaded() const override;
    void Unload() override;
    QDateTime GetTime() const override;
    CString GetPath() const override { return m_path; }

private:
    CPreStreamImage(const QByteArray& record, const CString& path) : m_record(record), m_path(path) {}
    QByteArray m_record;
    CString m_path;
    mutable std::mutex m_mutex; // guards m_thermo
    CThermoPtr m_thermo;
};

} // namespace tessaro
