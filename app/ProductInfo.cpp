/*
 * Fills the product's names once, on the first call, and hands the same constant object to every
 * caller; the Qt application names come from it, while the version text is cut from a packed
 * number.
 */
#include "app/ProductInfo.h"

#include <QCoreApplication>

namespace tessaro {

const ProductInfo& GetProductInfo()
{
    static const ProductInfo product = [] {
        ProductInfo info;
        info.companyName = "Tessaro";
        info.productName = "Calvetro";
        info.displayName = "Tessaro Calvetro";
        info.keyName = "Tessaro";
        info.profileName = "Calvetro";
        info.documentsFolderName = "Calvetro";
        info.helpFileName = "Calvetro";
        info.homePage = "https://www.tessaro.example/calvetro";
        info.brandingValue = 0;
        return info;
    }();
    return product;
}

void ApplyProductNamesToApplication(const ProductInfo& product)
{
    QCoreApplication::setOrganizationName(product.companyName.toQString());
    QCoreApplication::setApplicationName(product.productName.toQString());
}

CString FormatProgramVersion(std::uint32_t packedVersion)
{
    // 0x07060019 splits into 7, 6 and 0x0019 = 25, which gives "7.6.25".
    return FormatString("%u.%u.%u", packedVersion >> 24, (packedVersion >> 16) & 0xFFu,
                        packedVersion & 0xFFFFu);
}

} // namespace tessaro
