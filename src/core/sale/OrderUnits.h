#pragma once

#include "base/settings/ArticleTable.h"

#include <QtGlobal>
#include <array>

// Units per article slot of one order (index 0 is slot 1). Counted in 64 bits so that
// no order, however large, wraps around.
using OrderUnits = std::array<qint64, ArticleTable::kSlots>;
