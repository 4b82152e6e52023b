// A parameterised case's text as the last part of its test name. GoogleTest
// would otherwise print the parameter itself, and for a struct that is a dump
// of its bytes (pointers included), so the name would change from run to run
// and `ctest -R` could not find a case again.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace testsupport {

// Letters and digits kept, every other run of characters one "_", at most
// 40 characters. With `index`, the case's place in its table comes first,
// for tables whose texts differ only by punctuation.
inline std::string caseName(std::string_view text, std::ptrdiff_t index = -1)
{
    std::string name = index >= 0 ? std::to_string(index) + "_" : std::string();
    bool gap = false;
    for (unsigned char c : text) {
        if (std::isalnum(c) && c < 0x80) {
            if (gap && !name.empty() && name.back() != '_')
                name += '_';
            name += static_cast<char>(c);
            gap = false;
        } else {
            gap = true;
        }
        if (name.size() >= 40)
            break;
    }
    if (name.empty() || name.back() == '_')
        name += "empty";
    return name;
}

// A parameter as GoogleTest prints it in a program's own listing
// (--gtest_list_tests) and in a failure: the text its case is named by,
// quoted and escaped as GoogleTest prints a string. Each parameter struct
// has its PrintTo beside it, handing this its text:
//   void PrintTo(const Caso &c, std::ostream *os) { testsupport::printCase(c.nombre, os); }
inline void printCase(std::string_view text, std::ostream *os)
{
    *os << ::testing::PrintToString(std::string(text));
}

} // namespace testsupport
