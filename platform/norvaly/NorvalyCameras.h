#pragma once
// The image library's camera tables: the cameras it knows (id, name, own image size) and the
// lenses of each (fields of view, working distances, id, English name). The tables are the
// program's own data file "cameras.csv" in the share folder (format described in the file); it is
// read as outside input: a line that breaks a rule is skipped and reported, numbers are read in
// the C locale and checked for range. The optics pane computes scene and pixel sizes from them.
//
// An image names its camera by its metadata "camera_id" or "Camera" (the camera's name) and may
// carry its own lens record in the metadata "lens_record" (the lens fields as in the file), or
// name a lens of its camera by its metadata "Lens".
// Threads: the tables are read once, on first use, under a lock; afterwards they are immutable.
#include "platform/framework/CString.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace tessaro {

class CThermo;

struct NorvalyLens
{
    double horizontalFov = 0.0; // degrees
    double verticalFov = 0.0;   // degrees
    double distance1 = 0.0;     // metres
    double distance2 = -1.0;    // metres; equal to distance1: the lens works at that distance only
    CString name;               // English name, the default text of the lens's text key
    std::int32_t id = 0;        // the text key is "L%.06d" of it

    bool IsFixedDistance() const { return distance1 == distance2; }
    // Equal in both fields of view, both distances and the id (the name is not compared).
    bool SameOptics(const NorvalyLens& other) const;
};

struct NorvalyCamera
{
    int id = -1;
    CString name;
    int width = 0; // the camera's own image size in pixels
    int height = 0;
    std::vector<NorvalyLens> lenses;
};

class NorvalyCameraTable
{
public:
    // Reads a table from the file's text. Lines that break a rule are skipped; each is described
    // in `problems` (one text per line skipped).
    static NorvalyCameraTable Parse(const QByteArray& text, std::vector<CString>* problems = nullptr);
    // Reads a lens from its six fields ("hfov;vfov;d1;d2;id;name"); false when one is bad.
    static bool ParseLens(const QString& fields, NorvalyLens& lens);

    const std::vector<NorvalyCamera>& GetCameras() const { return m_cameras; }
    // The camera with the id; null when the table has none.
    const NorvalyCamera* Find(int id) const;
    // The camera that took the image (see above); null when the table has none.
    const NorvalyCamera* FindForImage(const CThermo& image) const;
    // The lens record the image carries, read through its camera: its own "lens_record", else the
    // lens of `camera` named by its "Lens". False when it carries none.
    static bool ReadImageLens(const CThermo& image, const NorvalyCamera& camera, NorvalyLens& lens);

    // The program's table, read from the share folder on first use (an empty table when the file
    // is missing or unreadable; the problem is logged). Shared: a holder keeps its table alive.
    static std::shared_ptr<const NorvalyCameraTable> Get();
    // Replaces the program's table (tests and tools); null goes back to the share folder's file.
    static void SetForTesting(std::shared_ptr<const NorvalyCameraTable> table);

    // Largest file read, and most cameras and lenses per camera taken.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    static constexpr std::size_t MaxCameras = 1000;
    static constexpr std::size_t MaxLensesPerCamera = 200;

private:
    std::vector<NorvalyCamera> m_cameras;
};

} // namespace tessaro
