// The text a call fails with, for tests that compare error messages.
#pragma once
#include <functional>
#include <string>

#include "util/error.h"

namespace bc::test {

// The text of the E that f throws, or "(no error)" when f returns; any other
// exception escapes and fails the test.
template <class E = Error>
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace bc::test
