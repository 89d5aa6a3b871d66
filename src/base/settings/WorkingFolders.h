#pragma once

#include <QLatin1String>
#include <array>

// The four working folders beside the program, created at start-up.
namespace WorkingFolders {
inline constexpr QLatin1String kArticleLists{"Artikellisten"};
inline constexpr QLatin1String kProtocols{"Protokolle"};
inline constexpr QLatin1String kLogos{"Logos"};
inline constexpr QLatin1String kOrders{"Bestellungen"};
inline constexpr std::array<QLatin1String, 4> kAll{kArticleLists, kProtocols, kLogos, kOrders};
} // namespace WorkingFolders
