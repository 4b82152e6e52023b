/*
 * Builds, blocks and mends the temporary folder for the blocked-export cases, each CasoBloqueo
 * naming a kind of block and one of four export levels. casosEnSuProceso has two roles. In the
 * parent it skips where mounts are refused, makes a scratch folder holding trabajo and temporal,
 * and starts one process with inicioBloqueo's setting. In that started process it points TEMP and
 * TMP at the shared folder's temporal folder and runs the cases. There, bloquear blocks a case and
 * desbloquear mends it before Retry; ArchivosDelOperador and nombresDeReporte check what the
 * sending left in the working folder.
 */
#include "carpeta_bloqueada.h"

#include "sending_fixture.h"

#include "scratch_folder.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace sendingtest {

namespace {

namespace fs = std::filesystem;

// The volume of a full case: room for a sending once mended, and few
// enough names to be filled at once.
constexpr const char *OpcionesVolumen = "size=16m,nr_inodes=2048,mode=0700";

// Effective user id 0. Root is not stopped by a folder without write permission, so the read-only
// case then needs a read-only mount instead of chmod.
bool raiz()
{
    return ::geteuid() == 0;
}

// The export folder's levels for today, as the sending names them.
std::vector<std::string> niveles()
{
    // Recomputed on every call from the current date and time. The short date's "/" becomes "-"
    // and the long time's ":" becomes ".", so 14:30:25 gives the level 14.30.25.
    const rt::RegionalSettings &regional = rt::regional();
    return {"E-MAILS", "ENVIOS", rt::Replace(rt::formatDate(rt::Date(), regional.shortDate), "/", "-"),
            rt::Replace(rt::formatDate(rt::Time(), regional.longTime), ":", ".")};
}

// Appends levels 0 through nivel to temporal, each followed by "/". For example, nivel 1 gives
// temporal + "E-MAILS/ENVIOS/". temporal must already end in "/", and nivel must be 0 to 3.
std::string carpetaDe(const std::string &temporal, int nivel)
{
    std::string carpeta = temporal;
    const std::vector<std::string> n = niveles();
    for (int i = 0; i <= nivel; ++i)
        carpeta += n[std::size_t(i)] + "/";
    return carpeta;
}

// Creates empty files relleno-0, relleno-1, … until open fails. With OpcionesVolumen's small inode
// count, the names run out before the space does. The failure must be ENOSPC or the test fails.
// The files stay until desbloquear removes them by their prefix.
void llenar(const std::string &temporal)
{
    for (int i = 0;; ++i) {
        const std::string relleno = temporal + "relleno-" + std::to_string(i);
        // O_EXCL makes a leftover file of the same name fail with EEXIST. bloquear's call to
        // desbloquear removes such files first.
        const int fd = ::open(relleno.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            ASSERT_EQ(errno, ENOSPC) << relleno << ": " << std::strerror(errno);
            return;
        }
        ::close(fd);
    }
}

} // namespace

// Names the case for a failure message. nivelNombre has four entries, so nivel must be 0 to 3.
std::string CasoBloqueo::nombre() const
{
    const char *nivelNombre[] = {"E-MAILS", "ENVIOS", "the date", "the time"};
    switch (bloqueo) {
    case Bloqueo::SoloLectura:
        return "a read-only temporary folder";
    case Bloqueo::ArchivoEnMedio:
        return std::string("a file in place of ") + nivelNombre[nivel];
    case Bloqueo::VolumenLleno:
        return std::string("a full volume at ") + nivelNombre[nivel];
    }
    // Reached only for a value outside the enum.
    return {};
}

// The Spanish cause the message box is expected to give for each kind of block.
std::string CasoBloqueo::motivo() const
{
    switch (bloqueo) {
    case Bloqueo::SoloLectura:
        return "solo lectura";
    case Bloqueo::ArchivoEnMedio:
        return "hay un archivo en su lugar";
    case Bloqueo::VolumenLleno:
        return "no queda espacio libre en el disco";
    }
    return {};
}

// No case puts a file at level 3, and desbloquear's file loop stops at level 2 to match.
std::vector<CasoBloqueo> casosBloqueo()
{
    return {{Bloqueo::SoloLectura, 0},    {Bloqueo::ArchivoEnMedio, 0}, {Bloqueo::ArchivoEnMedio, 1},
            {Bloqueo::ArchivoEnMedio, 2}, {Bloqueo::VolumenLleno, 0},   {Bloqueo::VolumenLleno, 1},
            {Bloqueo::VolumenLleno, 2},   {Bloqueo::VolumenLleno, 3}};
}

// A full volume gets a volume of its own, mounted at temporal with OpcionesVolumen inside private
// mounts. A read-only folder needs private mounts only as root, for bloquear's bind mount. The
// other cases start with just the working folder.
testsupport::ProgramSetting inicioBloqueo(Bloqueo bloqueo, const std::string &temporal, const std::string &trabajo)
{
    testsupport::ProgramSetting inicio;
    inicio.workingFolder = trabajo;
    if (bloqueo == Bloqueo::VolumenLleno) {
        inicio.privateMounts = true;
        inicio.volumes.push_back({temporal, OpcionesVolumen});
    } else if (bloqueo == Bloqueo::SoloLectura && raiz()) {
        inicio.privateMounts = true;
    }
    return inicio;
}

std::string bloqueoImposible(Bloqueo bloqueo)
{
    // The same conditions under which inicioBloqueo asks for private mounts. An empty return lets
    // the cases run; otherwise the machine's refusal is appended to why the block needs mounts.
    const bool montajes = bloqueo == Bloqueo::VolumenLleno || (bloqueo == Bloqueo::SoloLectura && raiz());
    if (!montajes)
        return {};
    const std::string motivo = testsupport::privateMountsRefused();
    if (motivo.empty())
        return {};
    return (bloqueo == Bloqueo::VolumenLleno ? "a small volume of the test's own needs a mount namespace"
                                             : "root writes into a folder without write permission, so a read-only "
                                               "folder needs a read-only mount, in a mount namespace") +
           std::string(", and here ") + motivo;
}

void casosEnSuProceso(Bloqueo bloqueo, const std::function<void(const std::string &temporal)> &enElProceso)
{
    // A nonzero program number means this is the started process, so it runs the cases and returns
    // without starting another.
    if (testsupport::programNumber()) {
        const std::string temporal = testsupport::sharedFolder() + "/temporal/";
        ::setenv("TEMP", temporal.c_str(), 1);
        ::setenv("TMP", temporal.c_str(), 1);
        enElProceso(temporal);
        return;
    }
    // Only the parent checks, and the skip message carries the reason.
    if (const std::string imposible = bloqueoImposible(bloqueo); !imposible.empty())
        GTEST_SKIP() << imposible;
    const testsupport::ScratchFolder escena("bloqueo-");
    const std::string trabajo = escena.file("trabajo"), temporal = escena.file("temporal");
    fs::create_directory(trabajo);
    fs::create_directory(temporal);
    // Mode 0700, the same mode desbloquear's chmod restores in the non-root read-only case.
    fs::permissions(temporal, fs::perms::owner_all);
    // Starts one process. The test passes only if that process ends ok, and its output is shown
    // when it does not.
    const std::vector<testsupport::ProgramEnd> fin =
        testsupport::runPrograms(escena.path(), 1, inicioBloqueo(bloqueo, temporal, trabajo));
    EXPECT_TRUE(fin[0].ok) << fin[0].output;
}

// Any answer other than Abort or Ignore is reported as a Retry after mending.
std::string respuestaDicha(int respuesta)
{
    return respuesta == vb::Abort ? "Abort" : respuesta == vb::Ignore ? "Ignore" : "Retry after mending it";
}

std::string bloquear(const CasoBloqueo &caso, const std::string &temporal)
{
    // Mending first means a block left by an earlier case cannot carry over. Removing the whole
    // E-MAILS tree then makes every level fresh.
    desbloquear(caso, temporal);
    std::error_code ec;
    fs::remove_all(temporal + "E-MAILS", ec);
    // Makes the levels above the blocked one, in order, each parent made by the step before. A
    // folder already there also passes. For nivel 0 nothing is made.
    for (int i = 0; i < caso.nivel; ++i)
        EXPECT_TRUE(fs::create_directory(carpetaDe(temporal, i), ec) || fs::is_directory(carpetaDe(temporal, i)));
    // The blocked folder itself is never created.
    const std::string bloqueada = carpetaDe(temporal, caso.nivel);
    switch (caso.bloqueo) {
    case Bloqueo::SoloLectura:
        if (raiz()) {
            struct statvfs st = {};
            // Reads the current mount's flags so the read-only remount can repeat them.
            EXPECT_EQ(::statvfs(temporal.c_str(), &st), 0);
            // A bind mount's remount keeps the flags the mount under it has.
            unsigned long banderas = MS_BIND | MS_REMOUNT | MS_RDONLY;
            // Each ST_ flag set on the mount is turned into its MS_ counterpart.
            for (const auto &[st_flag, ms] :
                 {std::pair{ST_NOSUID, MS_NOSUID}, std::pair{ST_NODEV, MS_NODEV}, std::pair{ST_NOEXEC, MS_NOEXEC},
                  std::pair{ST_NOATIME, MS_NOATIME}, std::pair{ST_NODIRATIME, MS_NODIRATIME},
                  std::pair{ST_RELATIME, MS_RELATIME}})
                if (st.f_flag & st_flag)
                    banderas |= ms;
            // Binding the folder onto itself gives a mount of its own, which the next call
            // remounts read-only. Only temporal is affected, not the volume under it.
            EXPECT_EQ(::mount(temporal.c_str(), temporal.c_str(), nullptr, MS_BIND, nullptr), 0)
                << std::strerror(errno);
            EXPECT_EQ(::mount(nullptr, temporal.c_str(), nullptr, banderas, nullptr), 0) << std::strerror(errno);
        } else {
            ::chmod(temporal.c_str(), 0500);
        }
        break;
    case Bloqueo::ArchivoEnMedio:
        // The level's path without its final "/" is where the plain file goes, so making that
        // folder fails.
        std::ofstream(bloqueada.substr(0, bloqueada.size() - 1)) << "no es una carpeta";
        break;
    case Bloqueo::VolumenLleno:
        llenar(temporal);
        break;
    }
    return bloqueada;
}

// Each kind undoes only its own block, and every error is dropped. For example, the file case
// removes only regular files, not folders or links, at levels 0–2, and the full case removes only
// relleno- files.
void desbloquear(const CasoBloqueo &caso, const std::string &temporal)
{
    std::error_code ec;
    switch (caso.bloqueo) {
    case Bloqueo::SoloLectura:
        if (raiz())
            ::umount2(temporal.c_str(), MNT_DETACH); // none when it is not blocked
        else
            ::chmod(temporal.c_str(), 0700);
        break;
    case Bloqueo::ArchivoEnMedio:
        for (int i = 0; i <= 2; ++i) {
            const std::string carpeta = carpetaDe(temporal, i);
            const std::string archivo = carpeta.substr(0, carpeta.size() - 1);
            // symlink_status does not follow a link, so only a real regular file is removed.
            if (fs::is_regular_file(fs::symlink_status(archivo, ec)))
                fs::remove(archivo, ec);
        }
        break;
    case Bloqueo::VolumenLleno:
        // rfind at position 0 is a prefix test, so only llenar's files match.
        for (const auto &e : fs::directory_iterator(temporal, ec))
            if (e.path().filename().string().rfind("relleno-", 0) == 0)
                fs::remove(e.path(), ec);
        break;
    }
}

// Writes each name into carpeta as "archivo del operador: " + name + "\n", truncating any file
// already there, and remembers that text. A name given twice is written twice and kept once.
ArchivosDelOperador::ArchivosDelOperador(const std::string &carpeta, const std::vector<std::string> &nombres)
    : carpeta_(carpeta)
{
    for (const std::string &nombre : nombres) {
        const std::string contenido = "archivo del operador: " + nombre + "\n";
        std::ofstream(carpeta_ + "/" + nombre, std::ios::binary | std::ios::trunc) << contenido;
        contenidos_[nombre] = contenido;
    }
}

// One pass over the folder. Unplanted names are reported as added. Planted names that are no
// longer a regular file, or whose content differs, are reported as replaced. A second pass over
// the planted map reports the names never seen as removed. Each entry starts with a newline and
// two spaces, so the result can follow a failure message. A folder that cannot be read yields no
// entries, so every planted name is then reported removed.
std::string ArchivosDelOperador::cambios() const
{
    std::string cambios;
    std::map<std::string, bool> vistos;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(carpeta_, ec)) {
        const std::string nombre = e.path().filename().string();
        const auto planted = contenidos_.find(nombre);
        if (planted == contenidos_.end()) {
            cambios += "\n  added: " + nombre;
            continue;
        }
        vistos[nombre] = true;
        if (!e.is_regular_file() || leer(e.path().string()) != planted->second)
            cambios += "\n  replaced: " + nombre;
    }
    for (const auto &[nombre, contenido] : contenidos_)
        if (!vistos.count(nombre))
            cambios += "\n  removed: " + nombre;
    return cambios;
}

// For each second from now to now + segundos inclusive, formats the local time as HHMMSS and adds
// the .RPT and .PDF names. For example, segundos 1 at 14:30:25 gives 143025.RPT, 143025.PDF,
// 143026.RPT and 143026.PDF. That is 2 × (segundos + 1) names; base fits six digits and the
// terminator.
std::vector<std::string> nombresDeReporte(int segundos)
{
    std::vector<std::string> nombres;
    for (int s = 0; s <= segundos; ++s) {
        const std::time_t cuando = std::time(nullptr) + s;
        std::tm partes{};
        localtime_r(&cuando, &partes);
        char base[8];
        std::strftime(base, sizeof base, "%H%M%S", &partes);
        nombres.push_back(std::string(base) + ".RPT");
        nombres.push_back(std::string(base) + ".PDF");
    }
    return nombres;
}

} // namespace sendingtest
