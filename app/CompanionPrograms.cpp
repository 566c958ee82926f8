#include "app/CompanionPrograms.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tessaro {

bool IsCompanionExecutablePresent(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo file(folder + QLatin1Char('/') + fileName);
    return file.isFile() && file.isExecutable();
}

bool IsExplorerPresent()
{
    static const bool present =
        QCoreApplication::instance() &&
        IsCompanionExecutablePresent(QCoreApplication::applicationDirPath(), QStringLiteral("Wendrel"));
    return present;
}

bool IsCalibrationProgramRegistered()
{
    // Automation servers are found by their registered program identifier ("Sembrix.Application");
    // this platform has no such registry and the program does not exist for it.
    static const bool registered = false;
    return registered;
}

bool IsDAQTestToolRegistered()
{
    // As above, for "Korbinet.Application".
    static const bool registered = false;
    return registered;
}

CString GetProductNameWithBitness(const ProductInfo& product)
{
    return FormatString("%s (%d bit)", product.displayName.GetString(), static_cast<int>(sizeof(void*) * 8));
}

CString GetProductNameWithoutCompany(const ProductInfo& product)
{
    CString name = product.displayName;
    const int keyLength = product.keyName.GetLength();
    if (keyLength > 0 && name.GetLength() >= keyLength &&
        name.Left(keyLength).CompareNoCase(product.keyName) == 0) {
        name = name.Mid(keyLength);
        name.TrimLeft();
    }
    return name;
}

} // namespace tessaro
