// Writes the starting corpus of the fuzz targets: every conformance input,
// once in each input mode, into <folder>/parser, and the scripts of the
// interpreter's own cases into <folder>/script.
#include "conformance_cases.h"
#include "fuzz_input.h"
#include "script_cases.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

void write(const std::filesystem::path &folder, int &counter, const std::string &bytes)
{
    std::ofstream(folder / ("seed-" + std::to_string(++counter)), std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: json_fuzz_seeds <folder>\n";
        return 2;
    }
    std::filesystem::path root(argv[1]);
    std::filesystem::create_directories(root / "parser");
    std::filesystem::create_directories(root / "script");
    int counter = 0;
    for (const json::test::ConformanceCase &c : json::test::conformanceCases) {
        write(root / "parser", counter, json::fuzz::utf8Input(c.input));
        write(root / "parser", counter, json::fuzz::utf16Input(c.input));
        write(root / "script", counter, json::fuzz::utf8Input(c.input));
    }
    for (const json::test::ScriptCase &c : json::test::scriptCases) {
        write(root / "script", counter, json::fuzz::utf8Input(c.script));
        write(root / "script", counter, json::fuzz::utf16Input(c.script));
    }
    return 0;
}
