#include "analysis/AnaLineObj.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

#include <QtEndian>

namespace tessaro {

AnaLineObj::AnaLineObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaBaseLineObj(info, owner, index)
{}

AnaLineObj::AnaLineObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect)
    : AnaBaseLineObj(owner, index, kind, rect)
{}

AnaLineObj::AnaLineObj(AnaObjectOwner* owner, int index, int kind, std::vector<QPoint> points)
    : AnaBaseLineObj(owner, kind, std::move(points))
{
    SetIndex(index);
}

AnaLineObj::~AnaLineObj() = default;

void AnaLineObj::SaveBody(IOStream& out) const
{
    AnaBaseLineObj::SaveBody(out);
    if (m_markers.empty())
        return;
    QByteArray data(static_cast<qsizetype>(m_markers.size() * 4), Qt::Uninitialized);
    for (std::size_t i = 0; i < m_markers.size(); ++i)
        qToLittleEndian<std::int32_t>(m_markers[i].position, data.data() + i * 4);
    out.WriteBin("markers", data, 0);
}

bool AnaLineObj::LoadKey(IIStream& in, const CString& key)
{
    if (AnaBaseLineObj::LoadKey(in, key))
        return true;
    if (key == "markers") {
        const QByteArray data = in.ReadBin();
        in.Check(data.size() % 4 == 0, "markers: 32-bit positions");
        std::vector<AnaLineMarker> markers;
        markers.reserve(static_cast<std::size_t>(data.size() / 4));
        for (qsizetype i = 0; i < data.size(); i += 4)
            markers.push_back({qFromLittleEndian<std::int32_t>(data.constData() + i)});
        m_markers = std::move(markers);
        return true;
    }
    return false;
}

void AnaLineObj::BeforeLoad(IIStream& in)
{
    AnaBaseLineObj::BeforeLoad(in);
    m_markers.clear();
}

bool AnaLineObj::GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const
{
    if (command != CommandClearCursors)
        return false;
    textKey = "S0052";
    defaultText = "Clear Cursors";
    state = m_markers.empty() ? 2 : 0;
    return true;
}

} // namespace tessaro
