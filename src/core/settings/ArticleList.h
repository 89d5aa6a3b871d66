#pragma once

#include <QString>
#include <array>
#include <cstdint>

// One complete assortment as an article list file carries it: the 36 names and prices as
// the settings dialog's fields show them and the 36 key colours (colour numbers).
struct ArticleList
{
    static constexpr int kSlots = 36;
    std::array<QString, kSlots> names;
    std::array<QString, kSlots> prices;
    std::array<std::uint32_t, kSlots> colors{};
};
