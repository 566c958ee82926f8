#pragma once
// Fixtures of the pane tests: thermograms that carry what the information and metadata panes
// show, and a document over a sequence of them.
#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CPreMemoryImage.h"

#include <QDateTime>
#include <QMap>

#include <initializer_list>

namespace tessaro::test {

// The time stamp of the fixtures: 2024-03-01 12:00:00 UTC plus `seconds`.
inline QDateTime PaneFixtureTime(double seconds = 0.0)
{
    return QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC).addMSecs(qint64(seconds * 1000.0));
}

// What a fixture thermogram carries besides its pixels.
struct ImageTraits
{
    bool timeStamp = true;
    const char* fileName = "wall.irt";
    const char* serial = "";
    int acquisitionIndex = 0;
    int acquisitionCounter = 0;
    const char* message = "";
    QMap<QString, QString> metadata{};
    double seconds = 0.0;
};

// A 6 x 4 radiometric image (raw counts of a gradient) with the traits.
inline CThermoPtr TraitImage(const ImageTraits& traits)
{
    CThermoPtr thermo = CThermo::Create(6, 4);
    std::uint16_t* raw = thermo->RawData();
    for (int i = 0; i < 24; ++i)
        raw[i] = std::uint16_t(9000 + 40 * i);
    if (traits.timeStamp)
        thermo->SetUTCDateTime(PaneFixtureTime(traits.seconds));
    thermo->SetFileName(traits.fileName);
    thermo->SetSerialNumber(traits.serial);
    thermo->SetAcquisitionCounters(std::uint16_t(traits.acquisitionIndex),
                                   std::int16_t(traits.acquisitionCounter));
    thermo->SetMessageText(traits.message);
    thermo->SetMetadata(traits.metadata);
    thermo->UpdateContentFlags();
    return thermo;
}

inline CPreloadImagePtr TraitFrame(const char* name, const ImageTraits& traits)
{
    CRefcountPtr<CPreMemoryImage> image = CPreMemoryImage::Create(TraitImage(traits));
    image->SetSingleImagePath(name);
    return CPreloadImagePtr(image);
}

// Appends the frames as a sequence and selects the first.
inline bool LoadFrames(ThermoDoc& document, std::initializer_list<CPreloadImagePtr> frames)
{
    CPreloadImageList list(frames.begin(), frames.end());
    if (!document.GetImageSequence().AppendImages(list, WorkflowKindSequence))
        return false;
    return document.SelectFrameNoLeave(0);
}

} // namespace tessaro::test
