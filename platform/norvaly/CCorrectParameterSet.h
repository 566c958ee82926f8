#pragma once
// The correction parameters of one thermogram: emissivity, reflected (ambient) temperature and the
// extra parameters of the atmosphere path (correction mode, transmission, distance, relative
// humidity, atmosphere temperature). Temperatures are in °C. A set is a plain value; it acts on
// an image only through UpdateTPO.
#include <memory>
#include <vector>

namespace tessaro {

class CThermo;
class ThermoRestorePoint;

class CCorrectParameterSet
{
public:
    // Keys of the parameters, as used by property lists and report fields.
    static constexpr const char* tag_emissivity = "emissivity";
    static constexpr const char* tag_ambient = "ambient";
    static constexpr const char* tag_correction_mode = "correction_mode";
    static constexpr const char* tag_transmission = "transmission";
    static constexpr const char* tag_distance = "distance";
    static constexpr const char* tag_rel_humidity = "rel_humidity";
    static constexpr const char* tag_atmosphere_temp = "atmosphere_temp";
    // The dew point: whether the palette marks it, and its temperature (°C). It does not take
    // part in the radiometric model.
    static constexpr const char* tag_dew_point = "dew_point";

    // How the atmosphere is modelled.
    enum CorrectionMode : int
    {
        ModeNone = 0,         // no atmosphere: transmission 1
        ModeAtmosphere = 1,   // transmission from distance, humidity and atmosphere temperature
        ModeTransmission = 2, // the stored transmission is used as given
    };

    struct ExtraParameter
    {
        const char* tag;
        const char* name; // English caption
        double value;
        double minimum;
        double maximum;
    };

    CCorrectParameterSet() = default;
    // The set an image currently computes with.
    explicit CCorrectParameterSet(const CThermo& image);

    // Rebuilds this set for `image` from `source`: emissivity and ambient always, the extra
    // parameters too when `mode` is non-zero (else they are the image's own). The emissivity is
    // limited to the image's EmissivityMax.
    void Recreate(const CThermo& image, const CCorrectParameterSet& source, int mode);
    // Copies every value of another set.
    void AssignSync(const CCorrectParameterSet& source) { *this = source; }

    double GetEmissivity() const { return m_emissivity; }
    // Clamped to (0, 1]; non-finite values are ignored.
    void SetEmissivity(double emissivity);
    double GetAmbient() const { return m_ambient; }
    void SetAmbient(double ambientC);

    int GetCorrectionMode() const { return m_mode; }
    void SetCorrectionMode(int mode);
    double GetDistance() const { return m_distance; }
    void SetDistance(double metres);
    double GetRelHumidity() const { return m_humidity; }
    void SetRelHumidity(double percent);
    double GetAtmosphereTemperature() const { return m_atmosphere; }
    void SetAtmosphereTemperature(double atmosphereC);
    // The stored transmission (used in ModeTransmission).
    double GetStoredTransmission() const { return m_transmission; }
    void SetTransmission(double transmission);
    // The transmission the model uses under the current mode.
    double GetTransmission() const;
    bool IsDewPointOn() const { return m_dewPointOn; }
    double GetDewPoint() const { return m_dewPoint; }
    // Non-finite temperatures are ignored; the temperature is limited to -100 .. 100 °C.
    void SetDewPoint(bool on, double dewPointC);

    // Number of extra parameters (all but emissivity and ambient).
    int HasExtraParameters() const { return 5; }
    std::vector<ExtraParameter> GetExtraParameters() const;
    bool IsExtraParameter(const char* tag) const;
    // Sets a parameter by key; false for an unknown key.
    bool SetParameter(const char* tag, double value);

    // True when both sets make an image compute the same values.
    bool IsCompatible(const CCorrectParameterSet& other) const { return *this == other; }
    friend bool operator==(const CCorrectParameterSet&, const CCorrectParameterSet&) = default;

    // Makes `image` compute with this set from now on (its allocated working and result arrays
    // are recomputed). When `restore` is given, the image's previous set is recorded in it
    // (only the first change is recorded, so a restore point returns to the oldest state).
    void UpdateTPO(CThermo& image, ThermoRestorePoint* restore) const;
    // A restore point that puts this set back onto an image.
    std::shared_ptr<ThermoRestorePoint> CreateRestorePoint() const;

private:
    double m_emissivity = 1.0;
    double m_ambient = 20.0;
    int m_mode = ModeNone;
    double m_transmission = 1.0;
    double m_distance = 0.0;
    double m_humidity = 50.0;
    double m_atmosphere = 20.0;
    bool m_dewPointOn = false;
    double m_dewPoint = 10.0;
};

} // namespace tessaro
