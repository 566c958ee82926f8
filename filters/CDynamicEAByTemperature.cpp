/*
 * Derives an emissivity for a pixel from its own temperature through a model object, whose
 * presence is the on/off state: Reset drops it, Load brings it back, and without it GetValues and
 * Save do nothing. The background argument is never written.
 */
#include "filters/CDynamicEAByTemperature.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/CThermo.h"

namespace tessaro {

CDynamicEAByTemperature::CDynamicEAByTemperature() : m_model(new CDynamicEmissivity()) {}

void CDynamicEAByTemperature::GetName(CString& name) const
{
    name = TranslateText("TA000024", "Adaptive");
}

void CDynamicEAByTemperature::Reset(bool emissivity, bool)
{
    if (emissivity)
        m_model = nullptr;
}

void CDynamicEAByTemperature::GetValues(int, const CThermo& image, int x, int y, double& emissivity,
                                        double&) const
{
    if (!m_model)
        return;
    // The surface's temperature as a black body sees it (emissivity 1; the reflected
    // temperature then plays no part).
    const double blackBody = image.TemperatureAt(x, y, 1.0, image.GetAmbient());
    // A pixel without a valid temperature keeps the emissivity the caller passed in.
    if (!IsNoValue(blackBody))
        emissivity = m_model->T2E(blackBody);
}

void CDynamicEAByTemperature::Save(IOStream& out) const
{
    if (m_model)
        m_model->Save(out);
}

bool CDynamicEAByTemperature::Load(IIStream& in, const CString& key)
{
    if (key != CDynamicEmissivity::PersistKey)
        return false;
    // After Reset has dropped the model, stored data needs a new one to load into.
    if (!m_model)
        m_model = new CDynamicEmissivity();
    m_model->Load(in);
    return true;
}

} // namespace tessaro
