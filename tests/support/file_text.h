// Whole-file reads for tests: no size limit and no checks, so a missing
// file reads as "" and the assertion on its content reports it.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace bc::test {

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace bc::test
