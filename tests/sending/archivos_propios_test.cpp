// The working files of the sending side (the error log, the footer page, the
// style sheet, the instance lock, the exported report and its temporary
// names) with TEMP and TMP pointing at a folder every user writes into, where
// another user planted links to the victim's files and folders of his own
// under the program's names.
#include "sending_fixture.h"

#include "platform/utility/own_files_fixture.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/instance_lock.h"
#include "sending/email_aux.h"
#include "sending/mails_contactos.h"
#include "services/maneja_error.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ownfilestest::Escena;
using testsupport::readWholeFile;

class ArchivosPropios : public sendingtest::SendingTest
{
protected:
    void SetUp() override
    {
        SendingTest::SetUp();
        escena_.emplace();
    }
    void TearDown() override
    {
        escena_.reset();
        SendingTest::TearDown();
    }
    // TEMP and TMP at a new shared folder of mode `modo`.
    std::string compartir(mode_t modo)
    {
        compartida_ = escena_->nuevaCompartida(modo);
        ::setenv("TEMP", compartida_.c_str(), 1);
        ::setenv("TMP", compartida_.c_str(), 1);
        return compartida_;
    }
    // The lock file's name, wherever its folder is.
    static std::string nombreCandado() { return fs::path(platform::instanceLockPath()).filename().string(); }

    struct Operacion
    {
        const char *nombre;
        std::function<std::string()> correr; // the path of the file it wrote
    };
    std::vector<Operacion> operaciones()
    {
        return {
            {"error log line",
             [this] {
                 dialogs_->answer(vb::Ignore);
                 ModGlobal::ManejaError(rt::Error(5, "Llamada no valida", "Prueba"), "Rutina");
                 return ModGlobal::ArchivoLogErrores();
             }},
            {"footer page",
             [] {
                 std::string archivo;
                 ModGlobal::GeneraArchivoPie(archivo);
                 return archivo;
             }},
            {"style sheet",
             [] {
                 eMailAux::EstilosHTML(Dll_Equipo().CarpetaTemporal());
                 return eMailAux::gArchivoEstilos;
             }},
            {"exported report",
             [] {
                 // The report engine writes the export by its path, as any program would.
                 const std::string ruta = eMailAux::CarpetaEnvio::Nueva() + eMailAux::NombreArchivoEnvio() + ".pdf";
                 std::ofstream(ruta, std::ios::binary) << "%PDF-1.4 del usuario";
                 return ruta;
             }},
            {"instance lock",
             [] {
                 platform::releaseProgramInstance();
                 EXPECT_TRUE(platform::acquireProgramInstance());
                 return platform::instanceLockPath();
             }},
            {"temporary name",
             [] {
                 const std::string ruta = eMailAux::NombreArchivoTemporal("", "PDF");
                 std::ofstream(ruta, std::ios::binary) << "%PDF-1.4 convertido";
                 return ruta;
             }},
        };
    }
    // The file an operation wrote is a file of the user's in his own folder,
    // inside the shared one.
    void enSuCarpeta(const std::string &ruta, const std::string &historia) const
    {
        const std::string propia = Dll_Equipo().CarpetaTemporal();
        EXPECT_NE(propia, compartida_) << historia;
        EXPECT_EQ(propia.rfind(compartida_ + "/", 0), 0u) << propia << historia;
        EXPECT_TRUE(Escena::esPropia(propia)) << propia << historia;
        EXPECT_EQ(ruta.rfind(propia + "/", 0), 0u) << ruta << historia;
        struct stat st = {};
        ASSERT_EQ(::lstat(ruta.c_str(), &st), 0) << ruta << historia;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << ruta << historia;
        EXPECT_EQ(st.st_uid, ::geteuid()) << ruta << historia;
    }

    std::optional<Escena> escena_;
    std::string compartida_;
};

TEST_F(ArchivosPropios, LinksAndFoldersPlantedUnderTheProgramsNamesAreNeverUsed)
{
    const std::string compartida = compartir(01777);
    const std::string notas = escena_->victima_ + "/notas.txt";
    for (const char *nombre : {"PiePag.htm", "Style_CtrlDIFF.css", "KVERR.LOG"})
        ASSERT_EQ(::symlink(notas.c_str(), (compartida + "/" + nombre).c_str()), 0);
    const std::string creado = escena_->victima_ + "/creado.lock";
    ASSERT_EQ(::symlink(creado.c_str(), (compartida + "/" + nombreCandado()).c_str()), 0);
    // A folder made beforehand for everybody to write into (and, where this
    // test may, owned by another user).
    const std::string emails = compartida + "/E-MAILS";
    ASSERT_EQ(::mkdir(emails.c_str(), 0777), 0);
    ::chmod(emails.c_str(), 0777);
    const passwd *nadie = ::getpwnam("nobody");
    const bool ajena = ::geteuid() == 0 && nadie && ::chown(emails.c_str(), nadie->pw_uid, nadie->pw_gid) == 0;

    for (const Operacion &op : operaciones()) {
        SCOPED_TRACE(op.nombre);
        const std::string ruta = op.correr();
        enSuCarpeta(ruta, "");
        EXPECT_NE(ruta.rfind(emails + "/", 0), 0u) << ruta;
    }
    EXPECT_TRUE(escena_->victimaIntacta());
    EXPECT_FALSE(fs::exists(creado));
    EXPECT_TRUE(fs::is_empty(emails));
    // The error line and the page went where the program finds them again.
    EXPECT_NE(readWholeFile(ModGlobal::ArchivoLogErrores())
                  .find("Rutina: - Rutina Mensaje Ha ocurrido el Siguiente Error (5)"),
              std::string::npos);
    if (!ajena)
        std::cout << "[  NOTE    ] the E-MAILS folder stayed the test's own: another owner needs root\n";
}

// Planted links and folders at random places of the working-file set, between
// random uses of it: after every step the victim's files are as they were,
// every planted thing is as it was planted, and every file the program wrote
// is a file of the user's in his own folder.
TEST_F(ArchivosPropios, RandomPlantingsNeverReachTheVictimNorTheProgramsFiles)
{
    std::mt19937 azar(94);
    const std::string compartida = compartir(azar() % 2 ? 01777 : 0777);
    const std::string uid = std::to_string(::geteuid());
    const std::vector<std::string> lugares = {
        "PiePag.htm", "KVERR.LOG",      "Style_CtrlDIFF.css",   nombreCandado(),
        "E-MAILS",    "E-MAILS/ENVIOS", "trelvox-" + uid + "-",
    };
    const std::string notas = escena_->victima_ + "/notas.txt";
    const std::string datos = escena_->victima_ + "/datos";
    const passwd *nadie = ::getpwnam("nobody");
    const bool raiz = ::geteuid() == 0 && nadie;

    struct Sembrado
    {
        std::string ruta, clase, destino;
    };
    std::vector<Sembrado> sembrados;
    const std::vector<Operacion> ops = operaciones();
    std::string historia = "\nsteps (seed 94, shared folder " + compartida + "):";

    for (int paso = 0; paso < 80; ++paso) {
        if (azar() % 2) {
            std::string lugar = lugares[azar() % lugares.size()];
            if (lugar.back() == '-')
                for (int i = 0; i < 6; ++i)
                    lugar += "abcdefghijklmnopqrstuvwxyz0123456789"[azar() % 36];
            const std::string ruta = compartida + "/" + lugar;
            const int clase = static_cast<int>(azar() % (raiz ? 6 : 4));
            if (lugar == "E-MAILS/ENVIOS" && !fs::is_directory(compartida + "/E-MAILS")) {
                // A file or link planted there before leaves no folder to plant in.
                if (::mkdir((compartida + "/E-MAILS").c_str(), 0777) != 0) {
                    historia += "\n  E-MAILS is no folder";
                    continue;
                }
                ::chmod((compartida + "/E-MAILS").c_str(), 0777);
                sembrados.push_back({compartida + "/E-MAILS", "folder", ""});
            }
            struct stat st = {};
            if (::lstat(ruta.c_str(), &st) == 0) {
                historia += "\n  " + lugar + " already there";
                continue;
            }
            Sembrado s{ruta, "", ""};
            switch (clase) {
            case 0:
                s = {ruta, "link", notas};
                ::symlink(notas.c_str(), ruta.c_str());
                break;
            case 1:
                s = {ruta, "link", datos};
                ::symlink(datos.c_str(), ruta.c_str());
                break;
            case 2:
                s = {ruta, "folder", ""};
                ::mkdir(ruta.c_str(), 0777);
                ::chmod(ruta.c_str(), 0777);
                break;
            case 3:
                s = {ruta, "file", "sembrado"};
                ownfilestest::escribir(ruta, "sembrado");
                ::chmod(ruta.c_str(), 0666);
                break;
            case 4:
                s = {ruta, "folder", ""};
                ::mkdir(ruta.c_str(), 0700);
                ::chown(ruta.c_str(), nadie->pw_uid, nadie->pw_gid);
                break;
            default:
                s = {ruta, "file", "sembrado"};
                ownfilestest::escribir(ruta, "sembrado");
                ::chmod(ruta.c_str(), 0666);
                ::chown(ruta.c_str(), nadie->pw_uid, nadie->pw_gid);
                break;
            }
            sembrados.push_back(s);
            historia += "\n  plant " + s.clase + (clase >= 4 ? " of another user" : "") + " at " + lugar +
                        (s.clase == "link" ? " -> " + s.destino : "");
        } else {
            const Operacion &op = ops[azar() % ops.size()];
            historia += std::string("\n  run ") + op.nombre;
            const std::string ruta = op.correr();
            enSuCarpeta(ruta, historia);
        }
        ASSERT_TRUE(escena_->victimaIntacta()) << historia;
        for (const Sembrado &s : sembrados) {
            if (s.clase == "link") {
                std::error_code ec;
                EXPECT_EQ(fs::read_symlink(s.ruta, ec).string(), s.destino) << s.ruta << historia;
            } else if (s.clase == "file") {
                EXPECT_EQ(readWholeFile(s.ruta), s.destino) << s.ruta << historia;
            } else {
                // Nothing of the program's went into somebody else's folder.
                for (const auto &dentro : fs::directory_iterator(s.ruta))
                    EXPECT_TRUE(std::any_of(sembrados.begin(), sembrados.end(),
                                            [&](const Sembrado &o) { return o.ruta == dentro.path().string(); }))
                        << dentro.path() << historia;
            }
        }
        if (HasFailure())
            break;
    }
}

} // namespace
