#pragma once
// A single image file (".irt", TIFF) loaded when first needed and kept until Unload.
#include "platform/norvaly/CPreloadImage.h"

namespace tessaro {

class CPreSingleImage : public CPreloadImage
{
public:
    static CRefcountPtr<CPreSingleImage> Create(const CString& path);

    int PreImageClassId() const override { return ClassSingle; }
    CThermoPtr GetThermo() override;
    bool IsLoaded() const override;
    void Unload() override;
    QDateTime GetTime() const override;
    CString GetPath() const override { return m_path; }

private:
    explicit CPreSingleImage(const CString& path) : m_path(path) {}
    CString m_path;
    mutable std::mutex m_mutex; // guards m_thermo
    CThermoPtr m_thermo;
};

} // namespace tessaro
