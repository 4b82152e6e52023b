/*
 * Fixes the clock and the demo size before any test runs, and compares rendered pages with the
 * stored files. Two namespace-scope constants run at static initialization: the first starts the
 * program again under the fake-time library, and the second sets the small demo options. compara
 * either rewrites a stored file or fails with a short context diff, writing the rendered text to a
 * scratch folder. ejecutaCaso answers the dialogs the way the stored pages were made, and
 * unoPorTipo with nombreDe pick the cases and name their files.
 */
#include "golden_pages.h"

#include "every_kind.h"

#include "db/demo_fixture.h"
#include "platform/errors/msgbox_codes.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glob.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace reportstest {
namespace {

const char *const DiaFijo = "2026-07-01 09:00:00";

std::string bibliotecaDeReloj()
{
    // Only the first match is used; when nothing matches, the empty string tells relojFijo that no
    // fake clock is available.
    glob_t g{};
    std::string out;
    if (glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &g) == 0 && g.gl_pathc > 0)
        out = g.gl_pathv[0];
    globfree(&g);
    return out;
}

// True once the process runs on the fixed day.
bool relojFijo()
{
    // Once the marker is set, this process is already the restarted one, so it reports the day
    // without starting itself again.
    if (const char *marca = std::getenv("TRELVOX_RELOJ_FIJO"))
        return std::string(marca) == DiaFijo;
    const std::string lib = bibliotecaDeReloj();
    if (lib.empty())
        return false;
    // The arguments are read back from /proc so the restarted program gets the same command line,
    // test filters included.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string a; std::getline(in, a, '\0');)
        args.push_back(a);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The marker must be set before execv, or the restarted process would start itself again
    // forever.
    setenv("TRELVOX_RELOJ_FIJO", DiaFijo, 1);
    setenv("FAKETIME", (std::string("@") + DiaFijo).c_str(), 1);
    setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
    setenv("LD_PRELOAD", lib.c_str(), 1);
    // On success execv replaces this process and never returns, so reaching the next line means it
    // failed.
    execv("/proc/self/exe", argv.data());
    return false;
}

// Set during static initialization, so the restart happens before the test framework parses
// arguments or runs any test.
const bool fijo = relojFijo();
// The comma expression sets the demo options, then yields true, so the call happens at load time.
const bool chico = (demotest::setDemoOptions(2000, 1), true);

} // namespace

bool enDiaFijo()
{
    return fijo && chico;
}

namespace {

std::vector<std::string> renglones(const std::string &s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// The lines around the first difference, expected and rendered.
std::string diferencia(const std::string &esperado, const std::string &obtenido)
{
    const auto a = renglones(esperado), b = renglones(obtenido);
    std::size_t i = 0;
    // i stops at the first unequal line, or at the shorter length when one text is a prefix of the
    // other.
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    std::ostringstream out;
    out << "first difference at line " << i + 1 << " (expected " << a.size() << " lines, rendered " << b.size()
        << ")\n";
    const std::size_t desde = i >= 3 ? i - 3 : 0;
    for (std::size_t k = desde; k < i; ++k)
        out << "  " << a[k] << "\n";
    for (std::size_t k = i; k < std::min(a.size(), i + 4); ++k)
        out << "- " << a[k] << "\n";
    for (std::size_t k = i; k < std::min(b.size(), i + 4); ++k)
        out << "+ " << b[k] << "\n";
    return out.str();
}

std::string lee(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void escribe(const fs::path &p, const std::string &texto)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << texto;
}

} // namespace

void PaginasEsperadas::compara(const std::string &nombre, const std::string &texto)
{
    const fs::path guardado = fs::path(TRELVOX_GOLDEN_DIR) / nombre;
    const char *reescribe = std::getenv("TRELVOX_UPDATE_GOLDEN");
    // In rewrite mode the text is stored without comparing, so the test passes.
    if (reescribe && std::string(reescribe) == "1") {
        escribe(guardado, texto);
        return;
    }
    // ASSERT only leaves this function, so the caller's loop goes on with the next case.
    ASSERT_TRUE(fs::exists(guardado)) << "no stored page " << guardado
                                      << "; run with TRELVOX_UPDATE_GOLDEN=1 to write it";
    const std::string esperado = lee(guardado);
    if (esperado == texto)
        return;
    // Kept after the run, for the diff below.
    static const std::string carpeta = testsupport::newScratchFolder("trelvox-golden-");
    // The folder is made once per process, on the first mismatch, and every differing page of the
    // run goes into it.
    const fs::path obtenido = fs::path(carpeta) / nombre;
    escribe(obtenido, texto);
    ADD_FAILURE() << nombre << " differs from the stored page:\n"
                  << diferencia(esperado, texto) << "see: diff -u " << guardado << " " << obtenido;
}

const report::RenderedDocument &PaginasEsperadas::ejecutaCaso(const Caso &c)
{
    prepara(c);
    // Boxes from an earlier case are cleared first, so dialogs->last() in a failure message
    // belongs to this case.
    dialogs->clearShown();
    dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
    // prepara already answers Yes for a proforma case, so only the No answer is set here.
    if (!c.conProforma)
        dialogs->alwaysAnswerFor("Atención", vb::No);
    return ejecuta();
}

std::vector<Caso> unoPorTipo()
{
    std::vector<Caso> todos = casosDeCuentas();
    todos.insert(todos.end(), casosDeVentas().begin(), casosDeVentas().end());
    std::set<int> vistos;
    std::vector<Caso> out;
    // Account cases come before sales cases, so a kind offered in both keeps its first account
    // case.
    for (const Caso &c : todos)
        if (vistos.insert(c.tipo).second)
            out.push_back(c);
    return out;
}

std::string nombreDe(const Caso &c)
{
    // Kinds below 10 are padded to two digits so the files sort by kind. Kind 7 with file RP_X in
    // purchase mode gives "07-RP_X-compras".
    return (c.tipo < 10 ? "0" : "") + std::to_string(c.tipo) + "-" + c.archivo + (c.compras ? "-compras" : "");
}

} // namespace reportstest
