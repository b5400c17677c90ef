// The shipped tables, read once for a benchmark binary.
#pragma once
#include "tables/tables.h"

namespace mh::bench {

inline const Tables& shippedTables() {
  static const Tables t = [] {
    Tables x;
    loadTables(MOHENG_DATA_DIR, x);
    return x;
  }();
  return t;
}

}  // namespace mh::bench
