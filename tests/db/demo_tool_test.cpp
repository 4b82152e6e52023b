// trelvox-demo-db run as a user runs it: the numbers it is given (a number
// out of range is refused with its message and a non-zero exit, and nothing
// is written) and a run stopped half-way (an interrupt, a termination, a
// crash), which leaves no half-written database and the earlier one as it was.
#include "command.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct Salida
{
    int codigo = -1;
    std::string texto;
};

Salida ejecuta(const std::string &argumentos)
{
    const testsupport::ProgramRun r = testsupport::runProgram(std::string("'") + DEMO_DB_EXE + "' " + argumentos);
    return {r.exitCode, r.output};
}

std::string carpetaNueva(const char *nombre)
{
    std::string patron = testsupport::newScratchFolder(std::string(nombre) + "-");
    if (patron.empty())
        return {};
    return patron;
}

std::string bytes(const fs::path &archivo)
{
    std::ifstream f(archivo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string contenido(const fs::path &carpeta)
{
    std::string out;
    for (const auto &e : fs::directory_iterator(carpeta))
        out += e.path().filename().string() + " ";
    return out;
}

TEST(DemoTool, TheHelpStatesTheBoundOfTheLines)
{
    const Salida s = ejecuta("--help");
    EXPECT_EQ(s.codigo, 2) << s.texto;
    EXPECT_NE(s.texto.find("--lines  ledger lines to generate, 1 to 10000000"), std::string::npos) << s.texto;
}

TEST(DemoTool, ANumberOutOfRangeIsRefusedAndNothingIsWritten)
{
    struct Caso
    {
        const char *argumentos;
        const char *dice; // in the message
    };
    const Caso casos[] = {
        {"--lines -1", "--lines must be a whole number from 1 to 10000000, not \"-1\""},
        {"--lines 0", "not \"0\""},
        {"--lines 99999999999999999999", "not \"99999999999999999999\""}, // beyond 64 bits
        {"--lines 18446744073709551615", "not \"18446744073709551615\""}, // the largest 64-bit number
        {"--lines 9223372036854775808", "not \"9223372036854775808\""},   // beyond the signed type
        {"--lines 2147483648", "not \"2147483648\""},                     // beyond 32 bits, beyond the bound
        {"--lines 10000001", "not \"10000001\""},                         // the bound and one
        {"--lines abc", "not \"abc\""},
        {"--lines 12x", "not \"12x\""},
        {"--lines ''", "not \"\""},
        {"--lines +5", "not \"+5\""},
        {"--lines ' 5'", "not \" 5\""},
        {"--lines 1e6", "not \"1e6\""},
        {"--lines 0x10", "not \"0x10\""},
        {"--seed -1", "--seed must be a whole number from 0 to 18446744073709551615, not \"-1\""},
        {"--seed 18446744073709551616", "not \"18446744073709551616\""},
    };
    const std::string carpeta = carpetaNueva("demo-numeros");
    ASSERT_FALSE(carpeta.empty());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.argumentos);
        const std::string destino = carpeta + "/demo";
        const Salida s = ejecuta("--out '" + destino + "' " + c.argumentos);
        EXPECT_NE(s.codigo, 0) << s.texto;
        EXPECT_NE(s.texto.find(c.dice), std::string::npos) << s.texto;
        EXPECT_FALSE(fs::exists(destino)) << "written: " << contenido(destino);
    }
    fs::remove_all(carpeta);
}

TEST(DemoTool, TheSmallestNumberOfLinesMakesADemo)
{
    const std::string carpeta = carpetaNueva("demo-una-linea");
    ASSERT_FALSE(carpeta.empty());
    const Salida s = ejecuta("--out '" + carpeta + "' --lines 1");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    EXPECT_TRUE(fs::exists(carpeta + "/DEMO.db")) << contenido(carpeta);
    EXPECT_EQ(contenido(carpeta).find(".new"), std::string::npos) << contenido(carpeta);
    fs::remove_all(carpeta);
}

// The tool started on a large demo and stopped by `senal` once it has begun
// writing: it ends by that signal, its temporary file is gone and the demo
// that was there before is there byte for byte.
TEST(DemoTool, AStoppedRunLeavesNoHalfWrittenDatabase)
{
    for (int senal : {SIGTERM, SIGINT, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(strsignal(senal));
        const std::string carpeta = carpetaNueva("demo-parada");
        ASSERT_FALSE(carpeta.empty());
        const fs::path anterior = fs::path(carpeta) / "DEMO.db";
        std::ofstream(anterior, std::ios::binary) << "the demo made before";
        const fs::path temporal = fs::path(carpeta) / "DEMO.db.new";

        const pid_t hijo = fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            const rlimit sinCore{0, 0}; // a crash here leaves no core file behind
            setrlimit(RLIMIT_CORE, &sinCore);
            execl(DEMO_DB_EXE, DEMO_DB_EXE, "--out", carpeta.c_str(), "--lines", "5000000", nullptr);
            _exit(127);
        }
        // Stopped as soon as the new file holds something, well before the end.
        struct stat st
        {
        };
        int estado = 0;
        pid_t terminado = 0;
        while ((terminado = waitpid(hijo, &estado, WNOHANG)) == 0 &&
               !(stat(temporal.c_str(), &st) == 0 && st.st_size > 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(terminado, 0) << "the tool ended before it was stopped: " << estado;
        kill(hijo, senal);
        ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
        EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == senal) << "it ends as the signal ends it: " << estado;
        EXPECT_EQ(contenido(carpeta), "DEMO.db ") << "the temporary file stays";
        EXPECT_EQ(bytes(anterior), "the demo made before");
        fs::remove_all(carpeta);
    }
}

// A run that fails half-way leaves nothing either: the statistics'
// temporary name is taken by a folder, so the main file is written whole and
// then the statistics cannot be.
TEST(DemoTool, AFailedRunRemovesItsTemporaryFile)
{
    const std::string carpeta = carpetaNueva("demo-falla");
    ASSERT_FALSE(carpeta.empty());
    fs::create_directories(fs::path(carpeta) / "KV_ESTADISTICAS.db.new" / "x");
    const Salida s = ejecuta("--out '" + carpeta + "' --lines 100");
    EXPECT_EQ(s.codigo, 1) << s.texto;
    EXPECT_FALSE(fs::exists(fs::path(carpeta) / "DEMO.db.new")) << contenido(carpeta);
    EXPECT_FALSE(fs::exists(fs::path(carpeta) / "DEMO.db")) << contenido(carpeta);
    fs::remove_all(carpeta);
}

} // namespace
