/*
 * Takes a bitmap's colour table as a palette and answers nearest-colour questions by a linear
 * search over it.
 */
#include "app/CDIBPal.h"

#include "app/CDIB.h"

namespace tessaro {

bool CDIBPal::Create(const CDIB& dib)
{
    m_entries = dib.GetColorTable();
    return !m_entries.isEmpty();
}

int CDIBPal::NearestIndex(const QList<QRgb>& entries, QRgb color)
{
    int best = -1;
    int bestDistance = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int dr = qRed(entries[i]) - qRed(color);
        const int dg = qGreen(entries[i]) - qGreen(color);
        const int db = qBlue(entries[i]) - qBlue(color);
        // At most 3 * 255 * 255 = 195075, so an int holds it.
        const int distance = dr * dr + dg * dg + db * db;
        if (best < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
            // Nothing beats an exact match.
            if (distance == 0)
                break;
        }
    }
    return best;
}

} // namespace tessaro
