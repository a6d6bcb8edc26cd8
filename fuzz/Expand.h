#pragma once
// Lets a small fuzzer input stand for a file at the readers' budgets (megabytes, tens of
// thousands of lines, keys or sections): an input that begins with 0x7F, a 16-bit count n
// (little-endian), a head, 0x7F and a unit stands for the head once and the unit written n times,
// each '#' in the unit replaced by the repetition's number (so that keys and sections can
// differ); without the second 0x7F all of it is the unit. The result stops a little past the
// largest budget. Any other input stands for itself.
#include "util/Budgets.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pw::fuzz {

inline std::string expand(const std::uint8_t* data, std::size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    if (size < 4 || data[0] != 0x7F) return raw;
    const std::size_t count = data[1] | (std::size_t(data[2]) << 8);
    const std::size_t mark = raw.find('\x7F', 3);
    const std::string head = mark == std::string::npos ? std::string() : raw.substr(3, mark - 3);
    const std::string unit = raw.substr(mark == std::string::npos ? 3 : mark + 1);
    const std::size_t cap = budget::kIniFileBytes + 4096;
    std::string out = head;
    // The unit cut at its marks once, so that the repetitions are copies, not byte loops.
    std::vector<std::string> pieces(1);
    for (const char c : unit) {
        if (c == '#')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    for (std::size_t n = 0; n < count && out.size() < cap; ++n) {
        out += pieces.front();
        for (std::size_t i = 1; i < pieces.size(); ++i)
            out += std::to_string(n) + pieces[i];
    }
    if (out.size() > cap) out.resize(cap);
    return out;
}

} // namespace pw::fuzz
