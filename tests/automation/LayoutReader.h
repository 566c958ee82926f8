#pragma once
// Outside bytes through the composition layout reader, as the project's "ImageRecomposer"
// section holds them: the bytes are the stored "Layout" value that a recomposer reads when it is
// made, and the recomposer then composes a frame of three cameras. The fuzz target and the replay
// of its corpus share this, so a kept finding fails the regular tests until it is mended.
//
// What must hold besides not crashing: the reader reads a layout or fails with a format error; a
// layout read keeps its bounds and reads back as written; the recomposer composes a frame with a
// panel for every camera (or passes the frame through when the layout is not enabled).
#include "automation/ComposingImageRecomposer.h"
#include "platform/dravune/ProfileObject.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvalyTypeComposition.h"
#include "platform/norvaly/CompositeThermo.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace tessaro::test {

// A profile of values in memory, one level.
class MemoryProfile final : public SettingsProfile
{
public:
    std::optional<SettingsProfileValue> FindValue(const Path& path, const CString& key) const override
    {
        const auto found = m_values.find(key.GetString());
        if (!path.empty() || found == m_values.end())
            return std::nullopt;
        return found->second;
    }
    bool StoreValue(const Path& path, const CString& key,
                    const std::optional<SettingsProfileValue>& value) override
    {
        if (!path.empty())
            return false;
        if (value)
            m_values[key.GetString()] = *value;
        else
            m_values.erase(key.GetString());
        return true;
    }

private:
    std::map<std::string, SettingsProfileValue> m_values;
};

inline QString ReadLayout(const QByteArray& data)
{
    const CRefcountPtr<MemoryProfile> section(new MemoryProfile());
    section->StoreValue({}, CString("Layout"),
                        SettingsProfileValue::String(CString(data.toStdString().c_str())));
    ImageRecomposerLayout layout;
    try {
        if (!ReadProfileObject_Throw(*section, CString("Layout"), layout))
            return QStringLiteral("the stored value was not found");
    } catch (const CFormatException&) {
        layout.Reset(); // as the recomposer does
    } catch (const CException& e) {
        return QStringLiteral("not a format error: ") + QString::fromUtf8(e.GetErrorMessage().GetString());
    }
    if (int(layout.panels.size()) > ImageRecomposerLayout::MaxPanels ||
        layout.imagesInRow > unsigned(ImageRecomposerLayout::MaxImagesInRow))
        return QStringLiteral("a layout out of bounds was read");
    for (const ImageRecomposerPanel& panel : layout.panels)
        if (panel.sourceIndex < 0 || panel.sourceIndex > ImageRecomposerLayout::MaxSourceIndex)
            return QStringLiteral("a source index out of bounds was read");

    const CRefcountPtr<MemoryProfile> again(new MemoryProfile());
    WriteProfileObject_Throw(*again, CString("Layout"), layout);
    ImageRecomposerLayout reread;
    try {
        ReadProfileObject_Throw(*again, CString("Layout"), reread);
    } catch (const CException& e) {
        return QStringLiteral("a written layout does not read: ") +
               QString::fromUtf8(e.GetErrorMessage().GetString());
    }
    if (!(reread == layout))
        return QStringLiteral("a written layout reads back differently");

    std::vector<CThermoPtr> cameras;
    for (int camera = 0; camera < 3; ++camera)
        cameras.push_back(CThermo::Create(8 + camera, 6));
    const CThermoPtr frame = CNorvalyTypeComposition::CreateMultiCameraFrame(cameras);
    const CRefcountPtr<ComposingImageRecomposer> recomposer(new ComposingImageRecomposer(section));
    const CThermoPtr composed = recomposer->ComposeFrame(frame);
    if (!composed)
        return QStringLiteral("no frame came out");
    if (!layout.enabled)
        return composed == frame ? QString() : QStringLiteral("a layout not enabled composed");
    ImageRecomposerLayout completed;
    recomposer->GetLayout(completed);
    for (int camera = 0; camera < 3; ++camera)
        if (!completed.UsesSource(camera))
            return QStringLiteral("a camera has no panel");
    if (composed != frame && CompositeThermo(*composed).GetImageCount() != int(completed.panels.size()))
        return QStringLiteral("the composed frame does not hold the panels");
    return QString();
}

} // namespace tessaro::test
