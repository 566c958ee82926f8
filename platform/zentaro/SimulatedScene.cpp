/*
 * Computes artificial thermal frames from the settings and a frame index. The constructor prepares
 * what the frames share: the template image, the paths of the hot spots, the background and a
 * table from temperature to raw counts. Render clones the template, adds up each row in °C and
 * converts the pixels through the table. TemperatureAt evaluates the same scene for one pixel but
 * without noise and without cutting the spots off, so near a spot's edge it can differ slightly
 * from a rendered frame.
 */
#include "platform/zentaro/SimulatedScene.h"

#include "platform/framework/Exceptions.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessaro {

namespace {

// Upper end of the count table. The heating object peaks near 137.3 °C and the three spots add at
// most 105 K, so without noise the scene stays below about 242.3 °C.
constexpr double LutMax = 260.0;

// A 64-bit mixer (splitmix64 finaliser): well spread bits from a counter.
inline std::uint64_t Mix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A number in [0, 1) drawn from the seed and a slot.
double Draw(std::uint32_t seed, std::uint64_t slot)
{
    // The shift leaves 53 bits, as many as a double holds exactly, and the factor is 1 / 2^53, so
    // the result never reaches 1.
    return double(Mix((std::uint64_t(seed) << 32) ^ slot) >> 11) * (1.0 / 9007199254740992.0);
}

QDateTime SceneBaseTime()
{
    return QDateTime(QDate(2024, 5, 14), QTime(10, 0, 0), Qt::UTC);
}

} // namespace

SimulatedScene::SimulatedScene(const SimulatedSceneSettings& settings) : m_settings(settings)
{
    // The rate divides the index in each scene time, so 0 is refused; the finite test also catches
    // NaN and infinity.
    if (!(std::isfinite(settings.fps) && settings.fps > 0.0))
        throw CCustomException("The simulated camera needs a frame rate above 0.");
    if (!(std::isfinite(settings.noise) && settings.noise >= 0.0))
        throw CCustomException("The noise of the simulated camera cannot be negative.");
    m_template =
        CThermo::Create(settings.width, settings.height, CThermo::TypeRadiometricRaw); // checks the size
    CCorrectParameterSet parameters;
    parameters.SetEmissivity(0.95);
    parameters.SetAmbient(22.0);
    m_template->SetCorrectParameterSet(parameters);
    m_template->SetMetadataValue(QStringLiteral("camera"), QStringLiteral("Calvetro simulated camera"));
    m_template->SetMetadataValue(QStringLiteral("scene"),
                                 QStringLiteral("moving hot spots and a heating object"));

    const int w = settings.width;
    const int h = settings.height;
    // The spot width follows the shorter side: 640x480 gives 0.04 * 480 = 19.2 pixels. The floor
    // of 1.5 applies when that side is below 38 pixels.
    m_sigma = std::max(1.5, 0.04 * std::min(w, h));
    const double amplitudes[3] = {50.0, 35.0, 20.0};
    for (int i = 0; i < 3; ++i) {
        Spot& spot = m_spots[i];
        spot.amplitude = amplitudes[i];
        // Each spot draws from four slots of its own (10 to 13, 14 to 17, 18 to 21), so no number
        // is used twice. The speeds lie from 0.25 to 0.75 rad/s, a swing of roughly 8 to 25
        // seconds.
        spot.omegaX = 0.25 + 0.5 * Draw(settings.seed, 10 + i * 4);
        spot.omegaY = 0.25 + 0.5 * Draw(settings.seed, 11 + i * 4);
        spot.phaseX = 2 * std::numbers::pi * Draw(settings.seed, 12 + i * 4);
        spot.phaseY = 2 * std::numbers::pi * Draw(settings.seed, 13 + i * 4);
    }

    m_background.resize(std::size_t(w) * h);
    // Rises from 20 °C at the top left by 3 K across and 1 K down. The divisors are at least 1, so
    // an image one pixel wide or high does not divide by zero.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m_background[std::size_t(y) * w + x] =
                float(20.0 + 3.0 * x / std::max(1, w - 1) + 1.0 * y / std::max(1, h - 1));

    const RadiometricModel model = m_template->Model();
    // (260 + 40) / 0.01 steps and the end point make 30001 entries.
    const auto entries = std::size_t((LutMax - LutMin) / LutStep) + 1;
    m_lut.resize(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const double signal = model.Signal(LutMin + double(i) * LutStep);
        m_lut[i] = IsNoValue(signal) ? 0 : std::uint16_t(std::clamp(std::lround(signal), 0L, 65535L));
    }
}

std::uint16_t SimulatedScene::Counts(double celsius) const
{
    // Adding 0.5 before the cut to an integer picks the nearest step: 20 °C gives 6000.5 and so
    // entry 6000. Clamping comes before the conversion, because a negative double has no valid
    // unsigned value; temperatures outside the table take its first or last entry.
    const double position = (celsius - LutMin) * (1.0 / LutStep) + 0.5;
    const auto index = std::size_t(std::clamp(position, 0.0, double(m_lut.size() - 1)));
    return m_lut[index];
}

// Heats with a time constant of 8 s and cools with one of 3 s from the temperature reached at 30
// s, so the curve has no jump there. It has cooled to about 29 °C at 40 s, when the cycle starts
// again at 25 °C. Negative times count as 0.
double SimulatedScene::HeatingObjectTemperature(double seconds)
{
    constexpr double cycle = HeatingSeconds + CoolingSeconds;
    const double t = std::fmod(std::max(seconds, 0.0), cycle);
    const auto heated = [](double s) { return 25.0 + 115.0 * (1.0 - std::exp(-s / 8.0)); };
    if (t <= HeatingSeconds)
        return heated(t);
    const double top = heated(HeatingSeconds);
    return 25.0 + (top - 25.0) * std::exp(-(t - HeatingSeconds) / 3.0);
}

QRect SimulatedScene::HeatingObjectRect() const
{
    const int w = m_settings.width;
    const int h = m_settings.height;
    // At 640x480 this is left 396, top 288, 140 wide and 120 high. The offsets and sizes keep it
    // inside the image, which the row fill in Render relies on.
    return QRect(int(w * 0.62), int(h * 0.60), std::max(1, int(w * 0.22)), std::max(1, int(h * 0.25)));
}

QPointF SimulatedScene::HotSpotCentre(int spot, std::uint64_t index) const
{
    const Spot& s = m_spots[std::clamp(spot, 0, 2)];
    const double t = double(index) / m_settings.fps;
    // The swing of 0.38 around the middle keeps the centre between 12 % and 88 % of each side.
    return QPointF(m_settings.width * (0.5 + 0.38 * std::sin(s.omegaX * t + s.phaseX)),
                   m_settings.height * (0.5 + 0.38 * std::sin(s.omegaY * t + s.phaseY)));
}

// The object replaces the background, while the spots add to whatever lies below them. x and y
// must lie inside the image, as they index the background unchecked.
double SimulatedScene::TemperatureAt(std::uint64_t index, int x, int y) const
{
    const int w = m_settings.width;
    double value = m_background[std::size_t(y) * w + x];
    if (HeatingObjectRect().contains(x, y))
        value = HeatingObjectTemperature(double(index) / m_settings.fps);
    for (int i = 0; i < 3; ++i) {
        const QPointF c = HotSpotCentre(i, index);
        const double dx = x - c.x();
        const double dy = y - c.y();
        value += m_spots[i].amplitude * std::exp(-(dx * dx + dy * dy) / (2 * m_sigma * m_sigma));
    }
    return value;
}

CThermoPtr SimulatedScene::Render(std::uint64_t index) const
{
    const int w = m_settings.width;
    const int h = m_settings.height;
    CThermoPtr frame = m_template->Clone(false, false);
    frame->AllocRawData();
    // Computed from the index each time, so rounding does not add up: at 30 frames per second,
    // frames 1, 2 and 3 lie at 33, 67 and 100 ms.
    frame->SetUTCDateTime(
        SceneBaseTime().addMSecs(qint64(std::llround(1000.0 * double(index) / m_settings.fps))));
    std::uint16_t* raw = frame->RawData();

    // Hot spots: separable Gaussians over a window of three sigma around each centre.
    struct Window
    {
        int x0, x1, y0, y1;
        std::vector<float> gx, gy;
        double amplitude;
    };
    Window windows[3];
    // Beyond three sigma a spot adds at most exp(-4.5), about 1.1 % of its amplitude: some 0.56 K
    // for the 50 K spot.
    const int reach = int(std::ceil(3.0 * m_sigma));
    for (int i = 0; i < 3; ++i) {
        const QPointF c = HotSpotCentre(i, index);
        Window& win = windows[i];
        win.amplitude = m_spots[i].amplitude;
        win.x0 = std::clamp(int(std::floor(c.x())) - reach, 0, w);
        win.x1 = std::clamp(int(std::ceil(c.x())) + reach + 1, 0, w);
        win.y0 = std::clamp(int(std::floor(c.y())) - reach, 0, h);
        win.y1 = std::clamp(int(std::ceil(c.y())) + reach + 1, 0, h);
        // The Gaussian splits into a factor for x and one for y, so the exponential is computed
        // once per column and row of the window, not per pixel.
        for (int x = win.x0; x < win.x1; ++x)
            win.gx.push_back(float(std::exp(-(x - c.x()) * (x - c.x()) / (2 * m_sigma * m_sigma))));
        for (int y = win.y0; y < win.y1; ++y)
            win.gy.push_back(float(std::exp(-(y - c.y()) * (y - c.y()) / (2 * m_sigma * m_sigma))));
    }
    const QRect object = HeatingObjectRect();
    const auto objectTemperature = float(HeatingObjectTemperature(double(index) / m_settings.fps));
    const double noise = m_settings.noise;
    const std::uint64_t frameKey = Mix((std::uint64_t(m_settings.seed) << 32) ^ (index * 0x100000001B3ull));

    std::vector<float> row(std::size_t(w), 0.0f);
    for (int y = 0; y < h; ++y) {
        std::copy_n(m_background.data() + std::size_t(y) * w, w, row.data());
        // bottom() and right() of a QRect are the last row and column inside it, hence the <= here
        // and the + 1 below.
        if (y >= object.top() && y <= object.bottom())
            std::fill(row.begin() + object.left(), row.begin() + object.right() + 1, objectTemperature);
        for (const Window& win : windows) {
            if (y < win.y0 || y >= win.y1)
                continue;
            const float gy = float(win.amplitude) * win.gy[std::size_t(y - win.y0)];
            for (int x = win.x0; x < win.x1; ++x)
                row[std::size_t(x)] += gy * win.gx[std::size_t(x - win.x0)];
        }
        std::uint16_t* out = raw + std::size_t(y) * w;
        // Row and column go into the key, so a pixel's noise depends on its position and the frame
        // key, not on the order of drawing.
        std::uint64_t key = frameKey ^ (std::uint64_t(y) << 40);
        for (int x = 0; x < w; ++x) {
            double value = row[std::size_t(x)];
            if (noise > 0.0) {
                const std::uint64_t bits = Mix(key + std::uint64_t(x));
                // Maps 53 bits to the range from -1 up to, but not including, 1 and scales it: a
                // noise of 0.15 shifts the pixel by up to 0.15 K either way.
                value += noise * (double(bits >> 11) * (2.0 / 9007199254740992.0) - 1.0);
            }
            out[x] = Counts(value);
        }
    }
    return frame;
}

} // namespace tessaro
