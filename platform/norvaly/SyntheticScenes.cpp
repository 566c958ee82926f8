/*
 * Builds thermal test images from formulas, with plain drawings to match two of them. The raw
 * scenes create an image, set its correction parameters, then hand FillRaw a function giving °C at
 * each pixel; FillRaw turns that into 16-bit signal through the image's own radiometric model. The
 * gradient scene skips the model and writes temperatures directly. Noise comes from a hash of
 * position and seed instead of a random generator, so the scenes repeat exactly.
 */
#include "platform/norvaly/SyntheticScenes.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessaro {

namespace {

// Small deterministic noise in [-amplitude, amplitude] from the pixel position and a seed.
double Noise(int x, int y, int seed, double amplitude)
{
    // Unsigned arithmetic wraps by definition, so the hash has no overflow trouble at large
    // coordinates, and negative arguments convert predictably.
    std::uint32_t h =
        std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ std::uint32_t(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 16 bits are spread over the range: 0 gives -amplitude, 65535 gives +amplitude.
    return ((h & 0xFFFF) / 65535.0 * 2.0 - 1.0) * amplitude;
}

double Gauss(double dx, double dy, double sigma)
{
    return std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
}

struct Component
{
    double x; // fractions of width/height
    double y;
    double w;
    double h;
    double temperature;
};

// Shared by the thermal board and its visual picture, so a changed entry moves the component in
// both. The x and y are the top left corner, not the centre.
const Component BoardComponents[] = {
    {0.15, 0.20, 0.20, 0.18, 78.0}, // regulator
    {0.50, 0.35, 0.18, 0.25, 62.0}, // processor
    {0.75, 0.15, 0.10, 0.10, 85.0}, // power transistor
    {0.20, 0.65, 0.12, 0.08, 48.0}, // resistor
    {0.65, 0.70, 0.22, 0.12, 41.0}, // memory
};

CCorrectParameterSet SceneParameters(double emissivity, double ambient)
{
    CCorrectParameterSet parameters;
    parameters.SetEmissivity(emissivity);
    parameters.SetAmbient(ambient);
    return parameters;
}

} // namespace

QDateTime SyntheticScenes::BaseTime()
{
    // A fixed moment instead of the clock keeps the images repeatable; several scenes add their
    // own offset to it.
    return QDateTime(QDate(2024, 5, 14), QTime(10, 0, 0), Qt::UTC);
}

template <class Function>
void SyntheticScenes::FillRaw(CThermo& image, Function temperatureAt)
{
    // The model is taken once, before the loops, so the callers set the correction parameters
    // first.
    const RadiometricModel model = image.Model();
    std::uint16_t* raw = image.RawData();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const double signal = model.Signal(temperatureAt(x, y));
            // A temperature without a signal is stored as 0, and signals beyond 16 bits stop at
            // the ends instead of wrapping.
            raw[std::size_t(y) * image.GetWidth() + x] =
                IsNoValue(signal) ? 0 : std::uint16_t(std::clamp(std::lround(signal), 0L, 65535L));
        }
    }
}

CThermoPtr SyntheticScenes::CircuitBoard(int width, int height)
{
    CThermoPtr image = CThermo::Create(width, height, CThermo::TypeRadiometricRaw);
    image->SetCorrectParameterSet(SceneParameters(0.95, 22.0));
    image->SetUTCDateTime(BaseTime());
    image->SetMetadataValue(QStringLiteral("camera"), QStringLiteral("Calvetro synthetic scene"));
    image->SetMetadataValue(QStringLiteral("scene"), QStringLiteral("circuit board"));
    FillRaw(*image, [&](int x, int y) {
        // The bare board runs from 30 °C in the top row to almost 33 °C in the bottom one.
        double t = 30.0 + 3.0 * double(y) / height;
        for (const Component& c : BoardComponents) {
            const double cx = (c.x + c.w / 2) * width;
            const double cy = (c.y + c.h / 2) * height;
            const bool inside =
                x >= c.x * width && x < (c.x + c.w) * width && y >= c.y * height && y < (c.y + c.h) * height;
            // Heat spilling onto the board around a component, at most 35 % of its excess over 30
            // °C: 16.8 degrees for the 78 °C regulator. The glows of several components add up, as
            // t carries over from one to the next.
            const double glow = (c.temperature - 30.0) * 0.35 * Gauss(x - cx, y - cy, 0.12 * width);
            // Inside, the Gaussian cancels the added 4 at the centre, which has the listed
            // temperature; towards the edges the surface gets warmer, by less than 4 degrees.
            t = std::max(t,
                         inside ? c.temperature - 4.0 * Gauss(x - cx, y - cy, c.w * width) + 4.0 : t + glow);
        }
        return t + Noise(x, y, 1, 0.08);
    });
    return image;
}

QImage SyntheticScenes::CircuitBoardVisual(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(24, 96, 48));
    QPainter painter(&picture);
    // The integer division gives 0 for pictures narrower than 160 pixels, hence the minimum of 1.
    painter.setPen(QPen(QColor(200, 170, 60), std::max(1, width / 160)));
    for (int i = 1; i < 8; ++i)
        painter.drawLine(0, i * height / 8, width, i * height / 8 + height / 16);
    for (const Component& c : BoardComponents)
        painter.fillRect(QRectF(c.x * width, c.y * height, c.w * width, c.h * height), QColor(30, 30, 34));
    return picture;
}

CThermoPtr SyntheticScenes::HouseWall(int width, int height)
{
    CThermoPtr image = CThermo::Create(width, height, CThermo::TypeRadiometricRaw);
    image->SetCorrectParameterSet(SceneParameters(0.93, -2.0));
    image->SetUTCDateTime(BaseTime().addSecs(3600));
    image->SetMetadataValue(QStringLiteral("camera"), QStringLiteral("Calvetro synthetic scene"));
    image->SetMetadataValue(QStringLiteral("scene"), QStringLiteral("house wall"));
    const QRectF windows[] = {QRectF(0.15 * width, 0.3 * height, 0.25 * width, 0.35 * height),
                              QRectF(0.6 * width, 0.3 * height, 0.25 * width, 0.35 * height)};
    FillRaw(*image, [&](int x, int y) {
        double t = 2.0 + 2.0 * double(height - y) / height;
        for (const QRectF& w : windows) {
            // Distance to the window along each axis, 0 between its edges, so the hypotenuse below
            // is the distance to the nearest point of the window.
            const double dx = std::max({w.left() - x, 0.0, x - w.right()});
            const double dy = std::max({w.top() - y, 0.0, y - w.bottom()});
            const double edge = std::exp(-std::hypot(dx, dy) / (0.03 * width));
            // The pane is held at 9 °C, while the wall beside it gets up to 9 degrees on top of
            // its own temperature. Wall at 3 °C therefore reaches nearly 12 °C at the frame and
            // fades within a few percent of the width.
            t = std::max(t, w.contains(x, y) ? 9.0 : t + 9.0 * edge);
        }
        return t + Noise(x, y, 2, 0.08);
    });
    return image;
}

QImage SyntheticScenes::HouseWallVisual(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(190, 160, 130));
    QPainter painter(&picture);
    painter.fillRect(QRectF(0, 0, width, 0.12 * height), QColor(120, 150, 200));
    // These fractions repeat the window rectangles of HouseWall and must change together with
    // them.
    for (double left : {0.15, 0.6})
        painter.fillRect(QRectF(left * width, 0.3 * height, 0.25 * width, 0.35 * height),
                         QColor(60, 80, 110));
    return picture;
}

CThermoPtr SyntheticScenes::HeatingFrame(int width, int height, int index, int count)
{
    CThermoPtr image = CThermo::Create(width, height, CThermo::TypeRadiometricRaw);
    image->SetCorrectParameterSet(SceneParameters(0.9, 24.0));
    image->SetUTCDateTime(BaseTime().addMSecs(qint64(index) * 40));
    image->SetMessageText(CString(FormatString("frame %d", index)));
    // Runs from 0 at the first frame to 1 at the last; a single frame counts as fully heated,
    // which also avoids dividing by zero. Index 2 of 5 gives 0.5, so a peak of 102.5 °C and a
    // sigma of 0.19 widths.
    const double progress = count > 1 ? double(index) / (count - 1) : 1.0;
    const double peak = 25.0 + 155.0 * progress;
    const double sigma = (0.08 + 0.22 * progress) * width;
    FillRaw(*image, [&](int x, int y) {
        const double t = 25.0 + (peak - 25.0) * Gauss(x - 0.5 * width, y - 0.75 * height, sigma);
        // The frame index is the seed, so the noise pattern changes between frames.
        return t + Noise(x, y, index, 0.002);
    });
    return image;
}

CThermoPtr SyntheticScenes::RotorSubFrames(int width, int height, int count)
{
    CThermoPtr image = CThermo::Create(width, height, CThermo::TypeRadiometricRaw);
    image->SetCorrectParameterSet(SceneParameters(0.92, 23.0));
    image->SetUTCDateTime(BaseTime().addSecs(10800));
    image->SetMetadataValue(QStringLiteral("scene"), QStringLiteral("rotor"));
    std::vector<ThermoSubFrame> subFrames;
    const double radius = 0.3 * std::min(width, height);
    for (int i = 0; i < count; ++i) {
        // The full turn is shared evenly: with a count of 4 the tip lies towards larger x, larger
        // y, smaller x and smaller y in turn.
        const double angle = 2.0 * M_PI * i / count;
        const double tipX = 0.5 * width + radius * std::cos(angle);
        const double tipY = 0.5 * height + radius * std::sin(angle);
        // The image's own raw buffer serves as the work area for each sub-frame, so after the loop
        // it holds the pixels of the last one.
        FillRaw(*image, [&](int x, int y) {
            const double hub = 45.0 * Gauss(x - 0.5 * width, y - 0.5 * height, 0.06 * width);
            const double tip = 65.0 * Gauss(x - tipX, y - tipY, 0.05 * width);
            return 30.0 + hub + tip + Noise(x, y, i, 0.05);
        });
        ThermoSubFrame subFrame;
        subFrame.timeMicroseconds = 250.0 * i;
        // Needs its own copy of the pixels, since the next pass overwrites the buffer.
        subFrame.raw.Adopt(
            std::vector<std::uint16_t>(image->RawData(), image->RawData() + image->PixelCount()));
        subFrames.push_back(std::move(subFrame));
    }
    image->SetSubFrames(std::move(subFrames));
    return image;
}

CThermoPtr SyntheticScenes::TemperatureGradient(int width, int height)
{
    CThermoPtr image = CThermo::Create(width, height, CThermo::TypeTemperature);
    image->SetUTCDateTime(BaseTime().addSecs(7200));
    image->SetSourceParameters(image->GetCorrectParameterSet());
    float* source = image->SourceTemperatures();
    // The ramp goes from 10 °C at the left to almost 30 °C at the right. At the centre of the
    // spot, 10 + 12 + 45 gives 67 °C.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            source[std::size_t(y) * width + x] = float(
                10.0 + 20.0 * x / width + 45.0 * Gauss(x - 0.6 * width, y - 0.4 * height, 0.07 * width));
    return image;
}

} // namespace tessaro
