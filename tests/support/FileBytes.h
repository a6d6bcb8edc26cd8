#pragma once
// The bytes of a file anywhere, for the tests that read what a process wrote.
#include <fstream>
#include <sstream>
#include <string>

namespace pw::test {

// Empty when the file cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace pw::test
