// File names built from values of the books: each is one name inside its
// folder, checked against the real file system (the file a name makes is
// the one entry the folder gains, and nothing appears beside the folder).
#include "platform/utility/safe_file_name.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Caso
{
    std::string valor;
    std::string nombre;
};

TEST(SafeFileName, KeepsOrdinaryNamesAndReplacesWhatCouldLeaveOrHide)
{
    // Each case on its line, escapes cut where a hex escape ends.
    // clang-format off
    const std::vector<Caso> casos{
        {"C1_FC", "C1_FC"},
        {" C1 _NCC", " C1 _NCC"},
        {"Pérez-ñandú.2024_FC", "Pérez-ñandú.2024_FC"},
        {"CLI/001_FC", "CLI_001_FC"},
        {"../../../../x_FC", ".._.._.._.._x_FC"},
        {"../../../../../_FC", ".._.._.._.._..__FC"},
        {"a\\b", "a_b"},
        {"a\tb\r\nc", "a_b__c"},
        {std::string("x\0y", 3), "x_y"},
        {"a\x7f" "b", "a_b"},
        {"a\xc2\x85" "b", "a_b"},          // NEL
        {"a\xe2\x80\xa8" "b", "a_b"},      // line separator
        {"x\xe2\x80\xae" "fdp.exe", "x_fdp.exe"}, // right-to-left override
        {"a\xe2\x81\xa6" "b", "a_b"},      // left-to-right isolate
        {"a\xff\xc0" "b", "a__b"},         // bytes that are not UTF-8
        {"", "_"},
        {".", "_"},
        {"..", "__"},
        {"...", "___"},
        {"CON", "CON_"},
        {"con.x_FC", "con_.x_FC"},
        {"LPT1 ", "LPT1 _"},
        {"COM9", "COM9_"},
        {"COM0", "COM0"},
        {"CONSOLA", "CONSOLA"},
        {"AUX_FC", "AUX_FC"},
        // An attachment list's separators, and what a Windows recipient
        // cannot save a file under.
        {"CLI;001_FC", "CLI_001_FC"},
        {"CLI,001_FC", "CLI_001_FC"},
        {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"C:\\x", "C__x"},
        {";", "_"},
        {"CON;", "CON_"},
    };
    // clang-format on
    for (const Caso &c : casos)
        EXPECT_EQ(platform::safeFileName(c.valor), c.nombre) << "[" << c.valor << "]";
}

// Random values made of separators, dots, control and invisible characters
// and ordinary letters: the file each one names, made in a scratch folder
// inside another, is the one entry that folder gains and ends in the
// extension given, the outer folder gains nothing, and a value made only of
// ordinary characters keeps its name.
TEST(SafeFileName, RandomValuesMakeOneFileInTheirFolder)
{
    const testsupport::ScratchFolder scratch("safe-file-name-");
    const fs::path base = scratch.path();
    const fs::path carpeta = base / "E-MAILS";
    fs::create_directories(carpeta);
    const std::vector<std::string> comunes{"A", "z", "1", " ", "-", "é", "ñ", "_", "O'B"};
    const std::vector<std::string> otras{"/",
                                         "\\",
                                         ".",
                                         "..",
                                         "\t",
                                         "\n",
                                         std::string(1, '\0'),
                                         "\x1b",
                                         "\x7f",
                                         "\xc2\x85",
                                         "\xe2\x80\xae",
                                         "\xe2\x80\xa8",
                                         "\xff",
                                         "CON",
                                         ";",
                                         ",",
                                         ":",
                                         "*",
                                         "?",
                                         "\"",
                                         "<",
                                         ">",
                                         "|"};
    std::mt19937 azar(128);
    for (int vuelta = 0; vuelta < 400; ++vuelta) {
        std::string valor;
        bool comun = true;
        const int largo = 1 + int(azar() % 10);
        for (int i = 0; i < largo; ++i) {
            if (azar() % 2) {
                valor += comunes[azar() % comunes.size()];
            } else {
                valor += otras[azar() % otras.size()];
                comun = false;
            }
        }
        const std::string nombre = platform::safeFileName(valor) + "_FC1.PDF";
        const std::string mostrado = "round " + std::to_string(vuelta) + ": [" + valor + "] as [" + nombre + "]";
        if (comun && valor.find_first_not_of('.') != std::string::npos && valor.rfind("CON", 0) != 0) {
            EXPECT_EQ(nombre, valor + "_FC1.PDF") << mostrado;
        }
        const std::string ruta = carpeta.string() + "/" + nombre;
        const int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        ASSERT_GE(fd, 0) << mostrado;
        ::close(fd);
        std::vector<fs::path> dentro;
        for (const auto &e : fs::directory_iterator(carpeta))
            dentro.push_back(e.path().filename());
        ASSERT_EQ(dentro.size(), 1u) << mostrado;
        EXPECT_EQ(dentro[0].string(), nombre) << mostrado;
        EXPECT_EQ(dentro[0].extension().string(), ".PDF") << mostrado;
        std::set<std::string> fuera;
        for (const auto &e : fs::directory_iterator(base))
            fuera.insert(e.path().filename().string());
        EXPECT_EQ(fuera, std::set<std::string>{"E-MAILS"}) << mostrado;
        for (const unsigned char c : nombre)
            EXPECT_TRUE(c >= 0x20 && c != 0x7f) << mostrado;
        // Carried whole by every route: no list separator, nothing Windows refuses.
        EXPECT_EQ(nombre.find_first_of(";,:*?\"<>|"), std::string::npos) << mostrado;
        fs::remove(ruta);
        for (const auto &e : fs::directory_iterator(base))
            if (e.path().filename() != "E-MAILS")
                fs::remove_all(e.path());
    }
}

} // namespace
