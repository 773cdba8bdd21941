// Sources on which the search must behave exactly as the plain reference:
// random and crafted bytes, read seams, early ends and lying sizes. Shared by
// every test that compares a listing with the reference.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "search/ByteSource.h"

namespace wavelode::test {

struct DifferentialCase {
  std::string name;
  std::function<std::unique_ptr<ByteSource>()> make;  // a fresh source each call
};

std::vector<DifferentialCase> DifferentialSources();

// Test listings show the case's name, not its bytes.
inline void PrintTo(const DifferentialCase& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace wavelode::test
