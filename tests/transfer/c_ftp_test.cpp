// The FTP client against a real FTP server on 127.0.0.1: block transfers
// and their events, the remote folder operations, the last error texts and
// the refusals that keep remote files safe.
#include "c_ftp_fixture.h"
#include "carpeta_grande.h"
#include "scratch_folder.h"
#include "stock_ftp_server.h"

#include "platform/errors/error.h"
#include "platform/runtime/variant.h"
#include "transfer/reserva_nombre.h"
#include "waiting.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <set>
#include <string_view>

namespace {

using testsupport::FtpTestServer;
namespace fs = std::filesystem;

TEST_F(CFtpTest, UploadRaisesOneEventPerBlockAndOneAtTheEnd)
{
    struct Case
    {
        std::size_t bytes;
        std::vector<std::pair<int, int>> events;
    };
    const Case cases[] = {
        {300, {{255, 300}, {300, 300}}},
        {510, {{255, 510}, {510, 510}, {510, 510}}},
        {0, {{0, 0}}},
    };
    for (const bool passive : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(passive ? "passive " : "active ") + std::to_string(c.bytes));
            cFTP cliente = conectado(passive);
            const std::string datos = bytes(c.bytes);
            const std::string local = escribirLocal("subida.bin", datos);
            eventos.clear();
            cedidos = 0;
            ASSERT_TRUE(cliente.FTPUploadFile(local, " subida.bin ")) << cliente.GetLastErrorMessage();
            EXPECT_EQ(eventos, c.events);
            EXPECT_EQ(cedidos, static_cast<int>(c.bytes / 255));
            EXPECT_EQ(leer(FtpTestServer::root() + "/subida.bin"), datos);
        }
    }
}

TEST_F(CFtpTest, HiddenMessagesDriveTheProgressWindow)
{
    cFTP cliente = conectado();
    cliente.OcultarMsg = true;
    ASSERT_TRUE(cliente.FTPUploadFile(escribirLocal("a.bin", bytes(300)), "a.bin"));
    EXPECT_EQ(ventanas.llamadas, (std::vector<std::string>{"pb.Max=300", "pb.Min=0", "pb.Value=0", "pb.Value=255",
                                                           "LblProgreso=,00 de ,00 MB", "LblProgreso=,00 de ,00 MB"}));
    ventanas.llamadas.clear();
    cliente.OcultarMsg = false;
    ASSERT_TRUE(cliente.FTPUploadFile(escribirLocal("a.bin", bytes(300)), "a.bin"));
    // The last progress line is written whatever OcultarMsg holds.
    EXPECT_EQ(ventanas.llamadas, (std::vector<std::string>{"LblProgreso=,00 de ,00 MB"}));
}

TEST_F(CFtpTest, MuestraMBFormatsMegabytesUnderTheRegionalSettings)
{
    cFTP cliente(ventanas, {});
    EXPECT_EQ(cliente.MuestraMB(0, 0), ",00 de ,00 MB");
    EXPECT_EQ(cliente.MuestraMB(1048576, 1572864), "1,00 de 1,50 MB");
    EXPECT_EQ(cliente.MuestraMB(2147483647, 2147483647), "2.048,00 de 2.048,00 MB");
}

TEST_F(CFtpTest, DownloadReplacesTheLocalFileBlockByBlock)
{
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        const std::string datos = bytes(255);
        escribirRemoto("r.bin", datos);
        const std::string local = escribirLocal("r.bin", bytes(1000));
        cFTP cliente = conectado(passive);
        eventos.clear();
        ASSERT_TRUE(cliente.FTPDownloadFile(local, "r.bin")) << cliente.GetLastErrorMessage();
        EXPECT_EQ(eventos, (std::vector<std::pair<int, int>>{{255, 255}, {255, 255}}));
        EXPECT_EQ(leer(local), datos);

        const std::string largo = bytes(70000);
        escribirRemoto("largo.bin", largo);
        ASSERT_TRUE(cliente.FTPDownloadFile(local, "largo.bin"));
        EXPECT_EQ(leer(local), largo);
        EXPECT_EQ(eventos.back(), std::make_pair(70000, 70000));
        EXPECT_EQ(eventos.size(), 2u + 70000 / 255 + 1);
    }
}

TEST_F(CFtpTest, MissingOrEmptyRemoteFilesDownloadNothing)
{
    escribirRemoto("vacio.bin", "");
    cFTP cliente = conectado();
    cliente.RenameFTPFile("no-existe", "otro"); // leaves a last error text
    const std::string antes = cliente.GetLastErrorMessage();
    ASSERT_FALSE(antes.empty());
    for (const char *remoto : {"no-existe.bin", "vacio.bin"}) {
        SCOPED_TRACE(remoto);
        const std::string local = directorio + "/bajado.bin";
        EXPECT_FALSE(cliente.FTPDownloadFile(local, remoto));
        EXPECT_FALSE(fs::exists(local));
    }
    EXPECT_EQ(cliente.GetLastErrorMessage(), antes);
    EXPECT_EQ(cliente.GetFTPFileSize("no-existe.bin"), -1);
    EXPECT_EQ(cliente.GetFTPFileSize("vacio.bin"), 0);
    EXPECT_EQ(cliente.GetLastErrorMessage(), antes);
}

TEST_F(CFtpTest, FolderTreeIsCreatedLevelByLevel)
{
    fs::create_directory(FtpTestServer::root() + "/Clientes");
    cFTP cliente = conectado();
    cliente.FtpCreaArbolDirectorios(rt::Variant("Clientes/a/b/"));
    EXPECT_TRUE(fs::is_directory(FtpTestServer::root() + "/Clientes/a/b"));
    EXPECT_EQ(cliente.GetFTPDirectory(), "/Clientes/a/b");
    // Relative names and ".." resolve against the kept folder.
    ASSERT_TRUE(cliente.SetFTPDirectory(".."));
    EXPECT_EQ(cliente.GetFTPDirectory(), "/Clientes/a");
    ASSERT_TRUE(cliente.FTPUploadFile(escribirLocal("x.txt", "x"), "b/x.txt"));
    EXPECT_EQ(leer(FtpTestServer::root() + "/Clientes/a/b/x.txt"), "x");
    // An existing path is only entered.
    ASSERT_TRUE(cliente.SetFTPDirectory("/"));
    cliente.FtpCreaArbolDirectorios(rt::Variant("Clientes/a"));
    EXPECT_EQ(cliente.GetFTPDirectory(), "/Clientes/a");
}

TEST_F(CFtpTest, RemoteOperationsChangeTheServerFolderOrAnswerTheRefusal)
{
    escribirRemoto("uno.txt", "1");
    cFTP cliente = conectado();
    ASSERT_TRUE(cliente.CreateFTPDirectory("nueva"));
    EXPECT_TRUE(fs::is_directory(FtpTestServer::root() + "/nueva"));
    ASSERT_TRUE(cliente.RenameFTPFile("uno.txt", "nueva/dos.txt"));
    EXPECT_EQ(leer(FtpTestServer::root() + "/nueva/dos.txt"), "1");
    ASSERT_TRUE(cliente.DeleteFTPFile("/nueva/dos.txt"));
    ASSERT_TRUE(cliente.RemoveFTPDirectory("nueva"));
    EXPECT_TRUE(fs::is_empty(FtpTestServer::root()));

    struct Case
    {
        const char *name;
        std::function<bool()> call;
    };
    const Case refused[] = {
        {"rename", [&] { return cliente.RenameFTPFile("falta.txt", "otro.txt"); }},
        {"delete", [&] { return cliente.DeleteFTPFile("falta.txt"); }},
        {"create", [&] { return cliente.CreateFTPDirectory("falta/adentro"); }},
        {"remove", [&] { return cliente.RemoveFTPDirectory("falta"); }},
        {"set", [&] { return cliente.SetFTPDirectory("falta"); }},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        ventanas.llamadas.clear();
        EXPECT_FALSE(c.call());
        EXPECT_EQ(cliente.GetLastErrorMessage().substr(0, 4), "550 ");
        // Shown in the status window, as OcultarMsg is False.
        EXPECT_EQ(ventanas.llamadas, std::vector<std::string>{"lblArchivo=" + cliente.GetLastErrorMessage()});
    }
    EXPECT_EQ(cliente.GetFTPDirectory(), "/");
}

TEST_F(CFtpTest, ConnectionFailuresLeaveTheirText)
{
    cFTP cliente(ventanas, {});
    EXPECT_FALSE(cliente.OpenConnection("127.0.0.1", testsupport::FtpUser, "otra", rt::Variant(FtpTestServer::port())));
    EXPECT_EQ(cliente.GetLastErrorMessage().substr(0, 4), "530 ");
    EXPECT_FALSE(cliente.OpenConnection("127.0.0.2", testsupport::FtpUser, testsupport::FtpPassword,
                                        rt::Variant(std::to_string(FtpTestServer::port()))));
    EXPECT_EQ(cliente.GetLastErrorMessage().rfind("InternetConnect error code: 12029 Message: ", 0), 0u)
        << cliente.GetLastErrorMessage();
    EXPECT_EQ(cliente.GetFTPDirectory(), "");
    EXPECT_EQ(cliente.GetLastErrorMessage(), "FtpGetCurrentDirectory error code: 6 Message: The handle is invalid.");
    EXPECT_FALSE(cliente.DeleteFTPFile("x"));

    const std::pair<const char *, int> puertos[] = {{"40000", rt::errnum::Overflow},
                                                    {"veintiuno", rt::errnum::TypeMismatch}};
    for (const auto &[puerto, error] : puertos) {
        try {
            cliente.OpenConnection("127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword, rt::Variant(puerto));
            ADD_FAILURE() << puerto << " raised nothing";
        } catch (const rt::Error &e) {
            EXPECT_EQ(e.number(), error) << puerto;
        }
    }
    EXPECT_EQ(cliente.GetLastErrorMessage().find(testsupport::FtpPassword), std::string::npos);
}

TEST_F(CFtpTest, UnreadableLocalFilesAndUnsafeNamesSendNothing)
{
    escribirRemoto("bueno.txt", "contenido bueno");
    cFTP cliente = conectado();
    for (const std::string &local : {directorio + "/no-existe.txt", directorio}) {
        SCOPED_TRACE(local);
        EXPECT_FALSE(cliente.FTPUploadFile(local, "bueno.txt"));
        EXPECT_EQ(cliente.GetLastErrorMessage().rfind("FTPUploadFile error code: ", 0), 0u);
        EXPECT_EQ(leer(FtpTestServer::root() + "/bueno.txt"), "contenido bueno");
    }
    const std::string local = escribirLocal("x.txt", "x");
    const std::string malos[] = {"malo\r\nDELE bueno.txt", "malo\n", std::string("ma\0lo", 5)};
    for (const auto &nombre : malos) {
        EXPECT_FALSE(cliente.FTPUploadFile(local, nombre));
        EXPECT_FALSE(cliente.DeleteFTPFile(nombre));
        EXPECT_FALSE(cliente.CreateFTPDirectory(nombre));
        EXPECT_FALSE(cliente.SetFTPDirectory(nombre));
    }
    EXPECT_EQ(listaRaiz(), std::vector<std::string>{"bueno.txt"});
    EXPECT_EQ(cliente.GetFTPDirectory(), "/");
}

TEST_F(CFtpTest, ALocalFileThatCannotBeOpenedGoesToTheErrorDialog)
{
    escribirRemoto("r.bin", bytes(10));
    cFTP cliente = conectado();
    const std::string destino = directorio + "/luego/r.bin";

    dialogos->answerFor("ftpdownloadfile", vb::Ignore);
    dialogos->answerFor("ftpdownloadfile", vb::Ignore);
    EXPECT_FALSE(cliente.FTPDownloadFile(destino, "r.bin"));
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_EQ(dialogos->shown()[0].buttons(), vb::AbortRetryIgnore);
    EXPECT_FALSE(fs::exists(destino));

    // Retry runs the failing step again: the operator made the folder meanwhile.
    dialogos->clearShown();
    CarpetaAlReintentar reintento(fs::path(destino).parent_path().string());
    EXPECT_TRUE(cliente.FTPDownloadFile(destino, "r.bin"));
    EXPECT_EQ(reintento.preguntas(), 1);
    EXPECT_EQ(leer(destino), bytes(10));
}

// The account's values reach the server only whole: a host, a user or a
// password holding CR, LF or NUL is refused before the client connects,
// with its own message, and the command after the line break never runs.
TEST_F(CFtpTest, AnAccountValueWithALineBreakNeverReachesTheServer)
{
    escribirRemoto("victima.txt", "de otro cliente");
    struct Caso
    {
        const char *que;
        std::string servidor, usuario, password;
        const char *mensaje;
    };
    const std::string inyectado = "\r\nDELE /victima.txt";
    const Caso casos[] = {
        {"host", "127.0.0.1" + inyectado, testsupport::FtpUser, testsupport::FtpPassword,
         "The host name holds a line break or a null character."},
        {"user", "127.0.0.1", testsupport::FtpUser + inyectado, testsupport::FtpPassword,
         "The user name holds a line break or a null character."},
        {"password", "127.0.0.1", testsupport::FtpUser, "p" + inyectado,
         "The password holds a line break or a null character."},
        {"password, LF", "127.0.0.1", testsupport::FtpUser, "p\nDELE /victima.txt",
         "The password holds a line break or a null character."},
        {"password, NUL", "127.0.0.1", testsupport::FtpUser, std::string("p\0q", 3),
         "The password holds a line break or a null character."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        cFTP cliente(ventanas, {});
        FtpTestServer::clearLog();
        EXPECT_FALSE(cliente.OpenConnection(c.servidor, c.usuario, c.password,
                                            rt::Variant(static_cast<std::int32_t>(FtpTestServer::port()))));
        EXPECT_EQ(cliente.GetLastErrorMessage(), std::string("InternetConnect error code: 123 Message: ") + c.mensaje);
        EXPECT_FALSE(cliente.Conectado());
        EXPECT_TRUE(FtpTestServer::commandLog().empty());
        EXPECT_EQ(leer(FtpTestServer::root() + "/victima.txt"), "de otro cliente");
    }
}

// A new file is stored only where no file of its name is and no other
// client is storing one: the second client comes in the middle of the
// first one's transfer, when the folder shows the first one's claim and
// file, then after it; neither replaces the other, and no claim is left
// behind.
TEST_F(CFtpTest, ANewFileIsStoredOnlyUnderANameNobodyHolds)
{
    cFTP segundo = conectado();
    const std::string suyo = escribirLocal("segundo.bin", "del segundo");
    std::vector<cFTP::Nuevo> enMedio;
    std::vector<std::string> vistoEnMedio;
    cFTP primero(ventanas, [&] {
        if (!enMedio.empty())
            return;
        vistoEnMedio = listaRaiz();
        enMedio.push_back(segundo.FTPUploadFileNuevo(suyo, "doc.pdf"));
    });
    primero.SetTransferBinary();
    primero.SetModePassive();
    ASSERT_TRUE(primero.OpenConnection("127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword,
                                       rt::Variant(static_cast<std::int32_t>(FtpTestServer::port()))));
    const std::string datos = bytes(1000);
    EXPECT_EQ(primero.FTPUploadFileNuevo(escribirLocal("primero.bin", datos), "doc.pdf"), cFTP::Nuevo::Guardado)
        << primero.GetLastErrorMessage();
    EXPECT_EQ(enMedio, std::vector<cFTP::Nuevo>{cFTP::Nuevo::Ocupado});
    // The first one's claim was beside its file while it stored.
    ASSERT_EQ(vistoEnMedio.size(), 2u);
    EXPECT_EQ(vistoEnMedio[0], "doc.pdf");
    EXPECT_EQ(vistoEnMedio[1].rfind(reserva::Prefijo("doc.pdf"), 0), 0u) << vistoEnMedio[1];
    EXPECT_EQ(leer(FtpTestServer::root() + "/doc.pdf"), datos);

    // Stored: the name is taken by its file now, and nothing is recorded for it.
    const std::string antes = segundo.GetLastErrorMessage();
    EXPECT_EQ(segundo.FTPUploadFileNuevo(suyo, "doc.pdf"), cFTP::Nuevo::Ocupado);
    EXPECT_EQ(segundo.GetLastErrorMessage(), antes);
    EXPECT_EQ(segundo.FTPUploadFileNuevo(suyo, "doc_2.pdf"), cFTP::Nuevo::Guardado);
    EXPECT_EQ(leer(FtpTestServer::root() + "/doc.pdf"), datos);
    EXPECT_EQ(leer(FtpTestServer::root() + "/doc_2.pdf"), "del segundo");
    EXPECT_EQ(listaRaiz(), (std::vector<std::string>{"doc.pdf", "doc_2.pdf"}));

    // A name that is not one value, or no connection: a failure, recorded.
    EXPECT_EQ(segundo.FTPUploadFileNuevo(suyo, "doc\r\nDELE doc.pdf"), cFTP::Nuevo::Fallo);
    EXPECT_EQ(segundo.GetLastErrorMessage(),
              "FtpOpenFile:PutFile error code: 123 Message: The file name holds a line break or a null character.");
    segundo.CloseConnection();
    EXPECT_EQ(segundo.FTPUploadFileNuevo(suyo, "doc_3.pdf"), cFTP::Nuevo::Fallo);
    EXPECT_EQ(listaRaiz(), (std::vector<std::string>{"doc.pdf", "doc_2.pdf"}));
}

// The name is judged by the folder's listing where nothing else answers,
// on every server the test server can stand for: an upload-only account
// whose SIZE and MDTM of a file it holds answer 550 (the whole folder is
// listed there), a server whose MKD of an existing folder succeeds,
// a folder without MLSD (NLST), and names that differ from a file's only
// by case or a blank. A file there is never replaced; a free name is
// stored; no claim is left.
TEST_F(CFtpTest, ANewFileIsJudgedByTheFoldersListingOnEveryServer)
{
    struct Servidor
    {
        const char *que;
        testsupport::FtpCuenta cuenta;
        bool sinMlsd;
    };
    const Servidor servidores[] = {
        {"plain", {testsupport::FtpUser, testsupport::FtpPassword}, false},
        {"upload-only, SIZE and MDTM 550", testsupport::FtpCuentaSoloSubida, false},
        {"MKD of an existing folder succeeds", testsupport::FtpCuentaMkdExistente, false},
        {"no MLSD", {testsupport::FtpUser, testsupport::FtpPassword}, true},
        {"upload-only without MLSD", testsupport::FtpCuentaPeculiar, true},
    };
    for (const Servidor &s : servidores) {
        SCOPED_TRACE(s.que);
        FtpTestServer::clear();
        const std::string carpeta = FtpTestServer::root() + "/C1";
        fs::create_directory(carpeta);
        if (s.sinMlsd)
            std::ofstream(carpeta + "/.sin-mlsd");
        std::ofstream(carpeta + "/S_202435973.pdf", std::ios::binary) << "de otro destinatario";
        cFTP cliente = conectado(true, s.cuenta);
        ASSERT_TRUE(cliente.SetFTPDirectory("/C1"));
        if (std::string_view(s.cuenta.usuario) == testsupport::FtpCuentaSoloSubida.usuario) {
            // What the server answers is what an upload-only account meets.
            EXPECT_EQ(cliente.GetFTPFileSize("S_202435973.pdf"), -1);
        }
        if (std::string_view(s.cuenta.usuario) == testsupport::FtpCuentaMkdExistente.usuario) {
            EXPECT_TRUE(cliente.CreateFTPDirectory("/C1"));
        }
        const std::string local = escribirLocal("nuevo.pdf", "nuevo");
        EXPECT_EQ(cliente.FTPUploadFileNuevo(local, "S_202435973.pdf"), cFTP::Nuevo::Ocupado)
            << cliente.GetLastErrorMessage();
        EXPECT_EQ(leer(carpeta + "/S_202435973.pdf"), "de otro destinatario");
        for (const char *libre : {"S_202435973_2.pdf", "s_202435973.pdf", "S_202435973.pdf.pdf", "S_202435973.pd"}) {
            EXPECT_EQ(cliente.FTPUploadFileNuevo(local, libre), cFTP::Nuevo::Guardado)
                << libre << ": " << cliente.GetLastErrorMessage();
            EXPECT_EQ(leer(carpeta + "/" + libre), "nuevo") << libre;
        }
        std::vector<std::string> quedan;
        for (const auto &e : fs::directory_iterator(carpeta))
            quedan.push_back(e.path().filename().string());
        std::sort(quedan.begin(), quedan.end());
        std::vector<std::string> esperados{"S_202435973.pd", "S_202435973.pdf", "S_202435973.pdf.pdf",
                                           "S_202435973_2.pdf", "s_202435973.pdf"};
        if (s.sinMlsd)
            esperados.insert(esperados.begin(), ".sin-mlsd");
        EXPECT_EQ(quedan, esperados);
    }
}

// Where the listing cannot say whether the name is free (a server that
// lists a folder's first names only, as servers that cap a listing do),
// nothing is stored and the failure is recorded: the file already there,
// which the listing leaves out, stays as it was.
TEST_F(CFtpTest, WhereTheListingCannotSayTheNewFileIsNotStored)
{
    const std::string carpeta = FtpTestServer::root() + "/C1";
    fs::create_directory(carpeta);
    for (const char *otro : {"A1.pdf", "A2.pdf", "A3.pdf"})
        std::ofstream(carpeta + "/" + otro) << otro;
    std::ofstream(carpeta + "/S_202435973.pdf", std::ios::binary) << "de otro destinatario";
    cFTP cliente = conectado(true, testsupport::FtpCuentaListaCorta);
    ASSERT_TRUE(cliente.SetFTPDirectory("/C1"));
    const std::string local = escribirLocal("nuevo.pdf", "nuevo");
    for (const char *nombre : {"S_202435973.pdf", "S_202435973_2.pdf"}) {
        EXPECT_EQ(cliente.FTPUploadFileNuevo(local, nombre), cFTP::Nuevo::Fallo) << nombre;
        EXPECT_EQ(cliente.GetLastErrorMessage(),
                  std::string("FtpFindFirstFile error code: 12004 Message: The folder's listing does not show the "
                              "files stored in it: whether ") +
                      nombre + " is free cannot be known.");
    }
    EXPECT_EQ(leer(carpeta + "/S_202435973.pdf"), "de otro destinatario");
    std::vector<std::string> quedan;
    for (const auto &e : fs::directory_iterator(carpeta))
        quedan.push_back(e.path().filename().string());
    std::sort(quedan.begin(), quedan.end());
    EXPECT_EQ(quedan, (std::vector<std::string>{"A1.pdf", "A2.pdf", "A3.pdf", "S_202435973.pdf"}));
}

// Listings that leave out what is there, as three kinds of servers give
// them: NLST hiding names that begin with "." (no MLSD there), a Latin-1
// server listing the client's UTF-8 bytes as other characters, and a
// listing cut at the server's cap that says so. Another recipient's file
// that the listing leaves out is taken by SIZE and MDTM of its exact name
// and never replaced; a free name beside it is stored, but not where the
// listing was cut (nothing then says no other client claims it); no claim
// is left.
TEST_F(CFtpTest, ANameTheListingLeavesOutIsNeverReplaced)
{
    struct Caso
    {
        const char *que;
        testsupport::FtpCuenta cuenta;
        std::string ajeno, libre;
        int otros;              // other files in the folder
        cFTP::Nuevo libreQueda; // what the free name gives
        cFTP::Nuevo ajenoQueda = cFTP::Nuevo::Ocupado;
    };
    const Caso casos[] = {
        {"dot name, NLST hides it", testsupport::FtpCuentaSinPuntos, ".hid_202435973.pdf", ".hid_202435973_2.pdf", 0,
         cFTP::Nuevo::Guardado},
        {"Latin-1 listing", testsupport::FtpCuentaLatin1, "Precio \u20ac_202435973.pdf",
         "Precio \u20ac_202435973_2.pdf", 0, cFTP::Nuevo::Guardado},
        {"Latin-1 listing, a dash", testsupport::FtpCuentaLatin1, "Pedido \u2013 12_202435973.pdf",
         "Pedido \u2013 12_202435973_2.pdf", 2, cFTP::Nuevo::Guardado},
        {"cut listing", testsupport::FtpCuentaListaTruncada, "S_202435973.pdf", "S_202435973_2.pdf", 6,
         cFTP::Nuevo::Fallo, cFTP::Nuevo::Fallo},
        {"under the cap", testsupport::FtpCuentaListaTruncada, "S_202435973.pdf", "S_202435973_2.pdf", 1,
         cFTP::Nuevo::Guardado},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        FtpTestServer::clear();
        const std::string carpeta = FtpTestServer::root() + "/C1";
        fs::create_directory(carpeta);
        for (int i = 0; i < c.otros; ++i)
            std::ofstream(carpeta + "/A" + std::to_string(i) + ".pdf") << "otro";
        std::ofstream(carpeta + "/" + c.ajeno, std::ios::binary) << "de otro destinatario";
        cFTP cliente = conectado(true, c.cuenta);
        ASSERT_TRUE(cliente.SetFTPDirectory("/C1"));
        const std::string local = escribirLocal("nuevo.pdf", "nuevo");
        EXPECT_EQ(cliente.FTPUploadFileNuevo(local, c.ajeno), c.ajenoQueda) << cliente.GetLastErrorMessage();
        EXPECT_EQ(leer(carpeta + "/" + c.ajeno), "de otro destinatario");
        EXPECT_EQ(cliente.FTPUploadFileNuevo(local, c.libre), c.libreQueda) << cliente.GetLastErrorMessage();
        if (c.libreQueda == cFTP::Nuevo::Guardado) {
            EXPECT_EQ(leer(carpeta + "/" + c.libre), "nuevo");
        } else {
            EXPECT_FALSE(fs::exists(carpeta + "/" + c.libre));
            EXPECT_EQ(cliente.GetLastErrorMessage(),
                      "FtpFindFirstFile error code: 12004 Message: The folder's listing was cut short: whether " +
                          c.libre + " is free cannot be known.");
        }
        for (const auto &e : fs::directory_iterator(carpeta))
            EXPECT_EQ(e.path().filename().string().rfind("subiendo-", 0), std::string::npos) << e.path();
    }
}

// A server that refuses MLSD is asked for it once in a session, and one
// that lists no pattern is asked for one once: every later listing goes to
// NLST of the whole folder at once. Where the server lists a pattern, a new
// name lists its claims alone, never the whole folder. Nothing refused
// closes the connection.
TEST_F(CFtpTest, WhatTheServerRefusesIsAskedOnceASession)
{
    struct Caso
    {
        const char *que;
        bool patron;
        int mlsd, patrones, nlst;
    };
    const Caso casos[] = {
        {"no MLSD, no pattern", false, 1, 1, 6},
        {"no MLSD, a pattern", true, 0, 6, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        FtpTestServer::clear();
        fs::create_directory(FtpTestServer::root() + "/C1");
        std::ofstream(FtpTestServer::root() + "/C1/.sin-mlsd");
        if (!c.patron)
            std::ofstream(FtpTestServer::root() + "/C1/.sin-patron");
        cFTP cliente = conectado();
        ASSERT_TRUE(cliente.SetFTPDirectory("/C1"));
        FtpTestServer::clearLog();
        const std::string local = escribirLocal("nuevo.pdf", "nuevo");
        for (const char *nombre : {"a.pdf", "b.pdf", "c.pdf"})
            EXPECT_EQ(cliente.FTPUploadFileNuevo(local, nombre), cFTP::Nuevo::Guardado)
                << cliente.GetLastErrorMessage();
        int mlsd = 0, patrones = 0, nlst = 0, logins = 0;
        for (const auto &linea : FtpTestServer::commandLog()) {
            mlsd += linea.rfind("MLSD", 0) == 0;
            const bool listado = linea.rfind("NLST", 0) == 0;
            patrones += listado && linea.find("subiendo-") != std::string::npos;
            nlst += listado && linea.find("subiendo-") == std::string::npos;
            logins += linea.rfind("USER ", 0) == 0;
        }
        EXPECT_EQ(mlsd, c.mlsd);
        EXPECT_EQ(patrones, c.patrones);
        EXPECT_EQ(nlst, c.nlst);
        EXPECT_EQ(logins, 0);
        std::vector<std::string> quedan;
        for (const auto &e : fs::directory_iterator(FtpTestServer::root() + "/C1"))
            quedan.push_back(e.path().filename().string());
        std::sort(quedan.begin(), quedan.end());
        std::vector<std::string> esperados{".sin-mlsd", "a.pdf", "b.pdf", "c.pdf"};
        if (!c.patron)
            esperados.insert(esperados.begin() + 1, ".sin-patron");
        EXPECT_EQ(quedan, esperados);
    }
}

// A claim another client holds, whatever its rank, is waited for: the
// folder is looked at again on the same connection and the name stored once
// that claim goes. A claim that never goes (left by a lost connection)
// makes the name taken after the bounded wait, and is left alone.
TEST_F(CFtpTest, AClaimHeldElsewhereIsWaitedForThenTheNameStoredOrLeft)
{
    const std::string prefijo = reserva::Prefijo("doc.pdf");
    struct Caso
    {
        const char *que;
        std::string ajena;
        bool seVa;
        cFTP::Nuevo esperado;
    };
    const Caso casos[] = {
        {"outranking claim that goes", prefijo + "ffffffffffffffff", true, cFTP::Nuevo::Guardado},
        {"outranked claim that goes", prefijo + "0000000000000000", true, cFTP::Nuevo::Guardado},
        {"claim that stays", prefijo + "ffffffffffffffff", false, cFTP::Nuevo::Ocupado},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        FtpTestServer::clear();
        escribirRemoto(c.ajena, "");
        int vueltas = 0;
        cFTP cliente(ventanas, [&] {
            // The other client lets its claim go while this one waits.
            if (c.seVa && ++vueltas == 3)
                fs::remove(FtpTestServer::root() + "/" + c.ajena);
        });
        cliente.SetTransferBinary();
        cliente.SetModePassive();
        ASSERT_TRUE(cliente.OpenConnection("127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword,
                                           rt::Variant(static_cast<std::int32_t>(FtpTestServer::port()))));
        FtpTestServer::clearLog();
        EXPECT_EQ(cliente.FTPUploadFileNuevo(escribirLocal("x.pdf", "mio"), "doc.pdf"), c.esperado)
            << cliente.GetLastErrorMessage();
        // Waited for on the same connection: no command refused, no second login.
        int logins = 0;
        for (const auto &linea : FtpTestServer::commandLog())
            logins += linea.rfind("USER ", 0) == 0;
        EXPECT_EQ(logins, 0);
        std::vector<std::string> esperados{"doc.pdf"};
        if (!c.seVa)
            esperados = {c.ajena};
        EXPECT_EQ(listaRaiz(), esperados);
    }
}

} // namespace

namespace {

std::int64_t entradas(const std::vector<std::string> &log, const char *comando)
{
    return std::count_if(log.begin(), log.end(), [&](const std::string &l) { return l.rfind(comando, 0) == 0; });
}

// A server's refusal is its own words, whatever the FTP library calls it: a
// server at its user limit answering "421 ..." at the greeting or the login,
// in one line or several (the text also goes to the status window), and an
// idle session the server closed with "421 Timeout.", told as such at the
// next call and at every one after it, with no new login behind the
// operator's back, until the client connects again.
TEST_F(CFtpTest, AServersRefusalIsItsOwnLineAndASessionItClosedIsToldSo)
{
    const std::string lleno = "421 1 users (the maximum) are already logged in, sorry";
    const std::string varias = "421-Too many connections (8) from this IP\\n  Try again later.\\n421 Bye.";
    for (const std::string &conducta :
         {"banner " + lleno, "reply PASS " + lleno, "banner " + varias, "reply PASS " + varias}) {
        SCOPED_TRACE(conducta);
        FtpTestServer::misbehave(conducta);
        ventanas.llamadas.clear();
        cFTP cliente(ventanas, {});
        EXPECT_FALSE(cliente.OpenConnection("127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword,
                                            rt::Variant(FtpTestServer::port())));
        const std::string dicho = FtpTestServer::replyText(conducta.substr(conducta.find("421")));
        EXPECT_EQ(cliente.GetLastErrorMessage(), dicho);
        EXPECT_EQ(cliente.UltimaFalla(), ftp::Failure::Refused);
        EXPECT_EQ(ventanas.llamadas, std::vector<std::string>{"lblArchivo=" + dicho});
    }

    FtpTestServer::misbehave("idle 1");
    cFTP cliente = conectado();
    const std::string local = escribirLocal("doc.pdf", bytes(3000));
    ASSERT_TRUE(FtpTestServer::waitForEvent("421 Timeout."));
    const std::int64_t logins = entradas(FtpTestServer::commandLog(), "USER ");
    EXPECT_FALSE(cliente.FTPUploadFile(local, "doc.pdf"));
    EXPECT_EQ(cliente.GetLastErrorMessage(), "421 Timeout.");
    EXPECT_FALSE(cliente.Conectado());
    EXPECT_EQ(cliente.GetDirectoryListing("*.*"), nullptr);
    EXPECT_EQ(cliente.GetLastErrorMessage(), "421 Timeout.");
    EXPECT_FALSE(cliente.FTPUploadFile(local, "doc.pdf"));
    EXPECT_EQ(cliente.GetLastErrorMessage(), "421 Timeout.");
    EXPECT_EQ(entradas(FtpTestServer::commandLog(), "USER "), logins);
    EXPECT_FALSE(fs::exists(FtpTestServer::root() + "/doc.pdf"));
    // Connected again by the caller, the client works.
    FtpTestServer::misbehave("");
    ASSERT_TRUE(cliente.OpenConnection("127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword,
                                       rt::Variant(FtpTestServer::port())));
    EXPECT_TRUE(cliente.FTPUploadFile(local, "doc.pdf")) << cliente.GetLastErrorMessage();
    EXPECT_EQ(leer(FtpTestServer::root() + "/doc.pdf"), bytes(3000));
}

// A STOR that breaks after part of the file went out: a data connection
// cut after 65,536 bytes, every byte taken and then a refusal, a 421, a full
// disk's refusal of several lines after the part it kept, the control
// connection closed or no answer at all. A stamped name's file was started
// under a name the client claimed, so it is removed (logging in again where
// the server ended the session), and a removal the server refuses is told;
// a kept name's failure says what the server may hold, and why the server
// could not be asked about the name where it ended the session. The text is
// the server's reply, every line of it. A server that drops what it took
// (the name gone, its DELE answered "550 No such file") leaves nothing to tell.
TEST_F(CFtpTest, AStoreThatBreaksLeavesNothingUnderAClaimedNameAndIsToldUnderAKeptOne)
{
    struct Caso
    {
        std::string conducta;
        std::string motivo;            // the failure's text ("": it starts with `prefijo`)
        std::string prefijo;           // the failure's text starts so
        std::int64_t queda = 0;        // bytes the server holds after the kept name's failure; -1: none
        std::string borrado;           // how the removal of the stamped name's file failed ("": removed)
        std::string sinPreguntar = {}; // why the kept name could not be asked about ("": it was)
    };
    const std::string cortada = "426 Connection closed; transfer aborted.";
    // pure-ftpd's words when its disk fills, and a refusal whose middle line has no code.
    const std::string discoLleno = "451-Error during write to file\\n451-Transfer aborted\\n451 0.019 seconds "
                                   "(measured here), 40.94 Mbytes per second";
    const std::string sinCodigo = "452-Disk quota exceeded\\n  for user prueba\\n452 Transfer aborted.";
    const Caso casos[] = {
        {"stor-cut 65536", cortada, "", 65536, ""},
        {"stor-reply 452 Insufficient storage space.", "452 Insufficient storage space.", "", 300000, ""},
        {"stor-reply 421 Data connection timed out.", "421 Data connection timed out.", "", 300000, "",
         "421 Data connection timed out."},
        {"stor-drop", "", "InternetWriteFile2 error code: 12004 Message: ", 300000, "",
         "The server closed the connection."},
        {"stor-silent", "", "InternetWriteFile2 error code: 12002 Message: ", 300000, ""},
        {"stor-cut 65536\nreply DELE 550 Permission denied.", cortada, "", 65536, "550 Permission denied."},
        {"stor-full 150000 " + discoLleno, FtpTestServer::replyText(discoLleno), "", 150000, ""},
        {"stor-full 150000 " + sinCodigo, FtpTestServer::replyText(sinCodigo), "", 150000, ""},
        {"stor-cut 65536\nstor-gone", cortada, "", -1, ""},
    };
    const std::string local = escribirLocal("doc.pdf", bytes(300000));
    for (const Caso &c : casos) {
        for (const bool estampado : {true, false}) {
            SCOPED_TRACE(c.conducta + (estampado ? ", stamped" : ", kept"));
            FtpTestServer::clear();
            fs::create_directory(FtpTestServer::root() + "/C1");
            cFTP cliente(ventanas, {});
            cliente.SetTransferBinary();
            cliente.SetModePassive();
            // The time-out of the STOR never answered, shortened: what is told matters, not when.
            cliente.EsperaInactiva = std::chrono::seconds(2);
            ASSERT_TRUE(cliente.OpenConnection("127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword,
                                               rt::Variant(FtpTestServer::port())));
            ASSERT_TRUE(cliente.SetFTPDirectory("/C1"));
            FtpTestServer::misbehave(c.conducta);
            const std::string archivo = FtpTestServer::root() + "/C1/doc.pdf";
            std::string texto;
            if (estampado) {
                EXPECT_EQ(cliente.FTPUploadFileNuevo(local, "doc.pdf"), cFTP::Nuevo::Fallo);
                EXPECT_EQ(cliente.ParteEnServidor(), !c.borrado.empty());
                texto = cliente.GetLastErrorMessage();
                if (c.borrado.empty()) {
                    EXPECT_FALSE(fs::exists(archivo)) << texto;
                    std::vector<std::string> quedan;
                    for (const auto &e : fs::directory_iterator(FtpTestServer::root() + "/C1"))
                        quedan.push_back(e.path().filename().string());
                    EXPECT_EQ(quedan, std::vector<std::string>{});
                } else {
                    EXPECT_EQ(cliente.ParteDejada(), (cFTP::Parte{"doc.pdf", c.borrado, true}));
                    const std::string nota = " The part sent could not be removed from doc.pdf: " + c.borrado;
                    ASSERT_GE(texto.size(), nota.size());
                    EXPECT_EQ(texto.substr(texto.size() - nota.size()), nota);
                    texto.erase(texto.size() - nota.size());
                }
            } else {
                EXPECT_FALSE(cliente.FTPUploadFile(local, "doc.pdf"));
                EXPECT_EQ(cliente.ParteEnServidor(), c.queda >= 0);
                texto = cliente.GetLastErrorMessage();
                if (c.queda >= 0) {
                    const std::string nota =
                        " The server may hold part of the file under doc.pdf." +
                        (c.sinPreguntar.empty() ? "" : " It could not be asked: " + c.sinPreguntar);
                    ASSERT_GE(texto.size(), nota.size());
                    EXPECT_EQ(texto.substr(texto.size() - nota.size()), nota);
                    texto.erase(texto.size() - nota.size());
                    EXPECT_EQ(cliente.ParteDejada(), c.sinPreguntar.empty()
                                                         ? (cFTP::Parte{"doc.pdf", texto, false})
                                                         : (cFTP::Parte{"doc.pdf", c.sinPreguntar, false, false}));
                    EXPECT_TRUE(testsupport::waitUntil([&] {
                        std::error_code e;
                        return static_cast<std::int64_t>(fs::file_size(archivo, e)) == c.queda;
                    }));
                } else {
                    EXPECT_FALSE(fs::exists(archivo));
                }
            }
            if (!c.motivo.empty()) {
                EXPECT_EQ(texto, c.motivo);
            } else {
                EXPECT_EQ(texto.rfind(c.prefijo, 0), 0u) << texto;
            }
        }
    }
}

// A STOR that breaks after it began, on accounts whose answers on a name
// differ (SIZE and MDTM refused on a file the account holds, a listing
// that hides dot names, one that shows other bytes, one cut short, a folder
// it will not list, SIZE not understood), on a server that keeps what it
// took or drops it, with its DELE allowed or refused: whether the client
// tells a part left under the name is judged against the server's own disk,
// an oracle of its own, wherever one answer of the server can tell (a
// listing cut short on a server without SIZE cannot, and is left out). Where
// the client tells a part, the name and the server's words are given (the
// refused removal's, or the broken store's under a kept name) and the last
// error text says so; where it tells none, its text is the failure alone.
TEST_F(CFtpTest, APartIsToldExactlyWhenTheServerHoldsOne)
{
    struct Cuenta
    {
        const char *que;
        testsupport::FtpCuenta cuenta;
        const char *nombre;
        int otros;        // files beside it in the folder
        bool estampa;     // a claimed name may be stored there (the listing comes whole)
        bool tamanoVeraz; // SIZE answers 213 for a file it holds
    };
    const Cuenta cuentas[] = {
        {"plain", {testsupport::FtpUser, testsupport::FtpPassword}, "doc.pdf", 0, true, true},
        {"upload-only, SIZE and MDTM 550 on its files", testsupport::FtpCuentaSoloSubida, "doc.pdf", 0, true, false},
        {"NLST hiding dot names", testsupport::FtpCuentaSinPuntos, ".doc.pdf", 0, true, true},
        {"a Latin-1 listing", testsupport::FtpCuentaLatin1, "Precio \u20ac.pdf", 0, true, true},
        {"a listing cut at four names", testsupport::FtpCuentaListaTruncada, "doc.pdf", 6, false, true},
    };
    const std::string discoLleno = "451-Error during write to file\\n451 Transfer aborted";
    const std::pair<std::string, std::string> cortes[] = {
        {"stor-cut 65536", "426 Connection closed; transfer aborted."},
        {"stor-full 150000 " + discoLleno, FtpTestServer::replyText(discoLleno)},
        {"stor-reply 452 Insufficient storage space.", "452 Insufficient storage space."},
    };
    const char *borrados[] = {"", "reply DELE 550 Permission denied.", "reply DELE 550 No such file or directory."};
    const std::string local = escribirLocal("parte.bin", bytes(300000));
    std::mt19937 azar(162);
    for (int vuelta = 0; vuelta < 60; ++vuelta) {
        const Cuenta &cuenta = cuentas[azar() % std::size(cuentas)];
        const auto &[corte, palabrasCorte] = cortes[azar() % std::size(cortes)];
        const std::string borrado = borrados[azar() % std::size(borrados)];
        const bool suelta = azar() % 2 == 0; // the server drops what it took
        const bool estampado = cuenta.estampa && azar() % 2 == 0;
        // A kept name's folder the server will not list (a claimed name could
        // not be stored there), where SIZE alone says whether the name is there.
        const bool sinListado = !estampado && cuenta.tamanoVeraz && azar() % 3 == 0;
        // A server that does not understand SIZE, where the whole listing says whether the name is there.
        const bool sinSize = !sinListado && cuenta.estampa && azar() % 4 == 0;
        const std::string caso = "seed 162, round " + std::to_string(vuelta) + ": " + cuenta.que + ", " + corte +
                                 (suelta ? ", dropped" : ", kept") + ", DELE " +
                                 (borrado.empty() ? "allowed" : borrado) + (estampado ? ", stamped" : ", kept name") +
                                 (sinListado ? ", listing refused" : "") + (sinSize ? ", no SIZE" : "");
        SCOPED_TRACE(caso);
        FtpTestServer::clear();
        fs::create_directory(FtpTestServer::root() + "/C1");
        for (int i = 0; i < cuenta.otros; ++i)
            escribirRemoto("C1/otro" + std::to_string(i) + ".pdf", "x");
        cFTP cliente = conectado(true, cuenta.cuenta);
        ASSERT_TRUE(cliente.SetFTPDirectory("/C1"));
        FtpTestServer::misbehave(corte + "\n" + (suelta ? "stor-gone\n" : "") + borrado +
                                 (sinListado ? "\nreply MLSD 425 Can't open data connection.\nreply NLST 425 Can't "
                                               "open data connection."
                                             : "") +
                                 (sinSize ? "\nreply SIZE 502 Command not implemented." : ""));
        if (estampado)
            EXPECT_EQ(cliente.FTPUploadFileNuevo(local, cuenta.nombre), cFTP::Nuevo::Fallo);
        else
            EXPECT_FALSE(cliente.FTPUploadFile(local, cuenta.nombre));
        const std::string texto = cliente.GetLastErrorMessage();
        // The server writes what it took as it comes: a file there now stays.
        const bool enDisco = fs::exists(FtpTestServer::root() + "/C1/" + cuenta.nombre);
        EXPECT_EQ(cliente.ParteEnServidor(), enDisco) << texto;
        const std::string palabras =
            estampado ? (borrado.empty() ? "" : borrado.substr(std::string("reply DELE ").size())) : palabrasCorte;
        const std::string nota =
            estampado ? " The part sent could not be removed from " + std::string(cuenta.nombre) + ": " + palabras
                      : " The server may hold part of the file under " + std::string(cuenta.nombre) + ".";
        if (enDisco) {
            EXPECT_EQ(cliente.ParteDejada(), (cFTP::Parte{cuenta.nombre, palabras, estampado}));
            EXPECT_EQ(texto, palabrasCorte + nota);
        } else {
            EXPECT_EQ(texto, palabrasCorte);
        }
        EXPECT_EQ(cliente.UltimaFalla(), ftp::Failure::Refused);
    }
}

// A claimed name's part whose removal the server refused, where none of
// its answers can say whether the name holds it (MDTM and SIZE not
// understood, the folder no longer listed, from the moment the file went
// out): the part is told as one the server may hold, with the refusal's
// words, never as one the server keeps.
TEST_F(CFtpTest, ARefusedRemovalTheServersAnswersCannotConfirmIsAPartItMayHold)
{
    const std::string local = escribirLocal("doc.pdf", bytes(300000));
    fs::create_directory(FtpTestServer::root() + "/C1");
    const std::string corte = "stor-cut 65536\nreply DELE 550 Permission denied.";
    bool mudo = false;
    cFTP cliente(ventanas, [&] {
        if (mudo)
            return;
        mudo = true;
        FtpTestServer::misbehave(corte +
                                 "\nreply MDTM 502 Command not implemented.\nreply SIZE 502 Command not "
                                 "implemented.\nreply MLSD 425 Can't open data connection.\nreply NLST 425 Can't "
                                 "open data connection.");
    });
    cliente.SetTransferBinary();
    cliente.SetModePassive();
    ASSERT_TRUE(cliente.OpenConnection("127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword,
                                       rt::Variant(FtpTestServer::port())));
    ASSERT_TRUE(cliente.SetFTPDirectory("/C1"));
    FtpTestServer::misbehave(corte);
    EXPECT_EQ(cliente.FTPUploadFileNuevo(local, "doc.pdf"), cFTP::Nuevo::Fallo);
    EXPECT_TRUE(mudo);
    EXPECT_EQ(cliente.ParteDejada(), (cFTP::Parte{"doc.pdf", "550 Permission denied.", false}));
    EXPECT_EQ(cliente.GetLastErrorMessage(), "426 Connection closed; transfer aborted. The part sent could not be "
                                             "removed from doc.pdf: 550 Permission denied.");
    EXPECT_EQ(fs::file_size(FtpTestServer::root() + "/C1/doc.pdf"), 65536u);
}

// A claimed name's part whose removal the server never answered: the DELE
// met by silence (the server answers MDTM on the name afterwards, on a new
// connection), or a new login refused after the server ended the session
// (its STOR answered "421 ..."). The server may hold the part, and why it
// could not be asked is told: never a part it keeps and refused to remove.
TEST_F(CFtpTest, ARemovalNeverAnsweredIsAPartTheServerMayHoldWithWhyItWasNotAsked)
{
    struct Caso
    {
        const char *que;
        std::string conducta;
        std::string luego;  // asked once the file went out ("": nothing more)
        std::string porque; // why the server could not be asked ("": libcurl's time-out, not asserted)
        std::int64_t queda;
    };
    const Caso casos[] = {
        {"the DELE never answered", "stor-cut 65536\nsilent DELE", "", "", 65536},
        {"a new login refused", "stor-reply 421 Data connection timed out.", "reply PASS 530 Login incorrect.",
         "530 Login incorrect.", 300000},
    };
    const std::string local = escribirLocal("doc.pdf", bytes(300000));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        FtpTestServer::clear();
        fs::create_directory(FtpTestServer::root() + "/C1");
        bool pedido = false;
        cFTP cliente(ventanas, [&] {
            if (pedido || c.luego.empty())
                return;
            pedido = true;
            FtpTestServer::misbehave(c.conducta + "\n" + c.luego);
        });
        cliente.SetTransferBinary();
        cliente.SetModePassive();
        // The DELE's time-out, shortened: what is told matters, not when.
        cliente.EsperaInactiva = std::chrono::seconds(2);
        ASSERT_TRUE(cliente.OpenConnection("127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword,
                                           rt::Variant(FtpTestServer::port())));
        ASSERT_TRUE(cliente.SetFTPDirectory("/C1"));
        FtpTestServer::misbehave(c.conducta);
        EXPECT_EQ(cliente.FTPUploadFileNuevo(local, "doc.pdf"), cFTP::Nuevo::Fallo);
        ASSERT_TRUE(cliente.ParteDejada().has_value()) << cliente.GetLastErrorMessage();
        const cFTP::Parte parte = *cliente.ParteDejada();
        EXPECT_EQ(parte.nombre, "doc.pdf");
        EXPECT_FALSE(parte.propia);
        EXPECT_FALSE(parte.preguntado);
        EXPECT_FALSE(parte.palabras.empty());
        if (!c.porque.empty()) {
            EXPECT_EQ(parte.palabras, c.porque);
        }
        const std::string nota = " The server may hold part of the file under doc.pdf. It could not be asked: ";
        const std::string texto = cliente.GetLastErrorMessage();
        EXPECT_NE(texto.find(nota + parte.palabras), std::string::npos) << texto;
        EXPECT_TRUE(testsupport::waitUntil([&] {
            std::error_code e;
            return static_cast<std::int64_t>(fs::file_size(FtpTestServer::root() + "/C1/doc.pdf", e)) == c.queda;
        }));
    }
}

// proftpd as Debian ships it, refusing a store past 100,000 bytes once it
// began ("552 Transfer aborted. File too large", as a full folder refuses):
// with HiddenStores on it stored under a hidden name and removed that itself,
// so the removal of the name is answered "No such file or directory" and
// nothing is told but the refusal, whatever the account may delete; with
// HiddenStores off the part stays under the name, removed where the account
// may delete and told with the server's words where it may not. A kept
// name's part is told wherever the name holds one.
TEST_F(CFtpTest, AStoreProftpdRefusesAfterItBeganIsToldAsItLeftTheName)
{
    struct Caso
    {
        const char *que;
        testsupport::CuentaStock cuenta;
        bool parteEstampada;  // the stamped name keeps a part its removal could not take
        bool parteConservada; // the kept name holds the part
    };
    const Caso casos[] = {
        {"HiddenStores on, DELE allowed", {true, true, 100000}, false, false},
        {"HiddenStores on, DELE denied", {false, true, 100000}, false, false},
        {"HiddenStores off, DELE allowed", {true, false, 100000}, false, true},
        {"HiddenStores off, DELE denied", {false, false, 100000}, true, true},
    };
    const std::string refusal = "552 Transfer aborted. File too large";
    const std::string local = escribirLocal("doc.pdf", bytes(300000));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        testsupport::ScratchFolder raiz("proftpd-raiz-");
        fs::create_directory(raiz.path() + "/C1");
        testsupport::StockFtpServer servidor;
        if (!servidor.start(testsupport::ServidorStock::Proftpd, raiz.path(), c.cuenta)) {
            if (!servidor.skipReason().empty())
                GTEST_SKIP() << servidor.skipReason();
            FAIL() << servidor.error();
        }
        cFTP cliente(ventanas, {});
        cliente.SetTransferBinary();
        cliente.SetModePassive();
        // Each upload on a login of its own: a STOR on the connection libcurl
        // opens again after a refused DELE may lose the server's refusal to a
        // broken pipe (noted in docs/ftp.md), and the refusal is what is judged here.
        const auto conectar = [&] {
            ASSERT_TRUE(
                cliente.OpenConnection("127.0.0.1", servidor.user(), servidor.password(), rt::Variant(servidor.port())))
                << cliente.GetLastErrorMessage();
            ASSERT_TRUE(cliente.SetFTPDirectory("/C1"));
        };

        conectar();
        EXPECT_EQ(cliente.FTPUploadFileNuevo(local, "nuevo.pdf"), cFTP::Nuevo::Fallo);
        const std::string quitado = "550 /C1/nuevo.pdf: Operation not permitted.";
        EXPECT_EQ(cliente.ParteDejada(),
                  c.parteEstampada ? std::optional<cFTP::Parte>({"nuevo.pdf", quitado, true}) : std::nullopt);
        EXPECT_EQ(cliente.GetLastErrorMessage(),
                  refusal + (c.parteEstampada ? " The part sent could not be removed from nuevo.pdf: " + quitado : ""));
        EXPECT_EQ(fs::exists(raiz.path() + "/C1/nuevo.pdf"), c.parteEstampada);

        conectar();
        EXPECT_FALSE(cliente.FTPUploadFile(local, "conservado.pdf"));
        EXPECT_EQ(cliente.ParteDejada(),
                  c.parteConservada ? std::optional<cFTP::Parte>({"conservado.pdf", refusal, false}) : std::nullopt);
        EXPECT_EQ(cliente.GetLastErrorMessage(),
                  refusal + (c.parteConservada ? " The server may hold part of the file under conservado.pdf." : ""));
        EXPECT_EQ(fs::exists(raiz.path() + "/C1/conservado.pdf"), c.parteConservada);
    }
}

// The cap of a server's listings, learned from its "226 Output truncated
// to <n> matches" in one folder, judges the next listing of the session: a
// folder listed whole with exactly that many entries may have been cut as
// well, so no name there is taken as free. In a session that learned no
// cap, the same folder's free name is stored.
TEST_F(CFtpTest, AListingAtTheCapLearnedInTheSessionIsJudgedCut)
{
    const std::string raiz = FtpTestServer::root();
    fs::create_directory(raiz + "/Grande");
    for (int i = 0; i < 6; ++i)
        std::ofstream(raiz + "/Grande/A" + std::to_string(i) + ".pdf") << "otro";
    // Three files and the claim: the server's cap of four, and no word of a cut.
    fs::create_directory(raiz + "/Justa");
    for (int i = 0; i < 3; ++i)
        std::ofstream(raiz + "/Justa/B" + std::to_string(i) + ".pdf") << "otro";
    // Listed whole there: NLST of a pattern is a name only.
    std::ofstream(raiz + "/Justa/.sin-patron");
    const std::string local = escribirLocal("nuevo.pdf", "nuevo");
    const std::string cortado = "FtpFindFirstFile error code: 12004 Message: The folder's listing was cut short: "
                                "whether nuevo.pdf is free cannot be known.";
    {
        cFTP cliente = conectado(true, testsupport::FtpCuentaListaTruncada);
        ASSERT_TRUE(cliente.SetFTPDirectory("/Grande"));
        EXPECT_EQ(cliente.FTPUploadFileNuevo(local, "nuevo.pdf"), cFTP::Nuevo::Fallo);
        EXPECT_EQ(cliente.GetLastErrorMessage(), cortado);
        ASSERT_TRUE(cliente.SetFTPDirectory("/Justa"));
        EXPECT_EQ(cliente.FTPUploadFileNuevo(local, "nuevo.pdf"), cFTP::Nuevo::Fallo);
        EXPECT_EQ(cliente.GetLastErrorMessage(), cortado);
        EXPECT_FALSE(fs::exists(raiz + "/Justa/nuevo.pdf"));
    }
    cFTP cliente = conectado(true, testsupport::FtpCuentaListaTruncada);
    ASSERT_TRUE(cliente.SetFTPDirectory("/Justa"));
    EXPECT_EQ(cliente.FTPUploadFileNuevo(local, "nuevo.pdf"), cFTP::Nuevo::Guardado) << cliente.GetLastErrorMessage();
    EXPECT_EQ(leer(raiz + "/Justa/nuevo.pdf"), "nuevo");
    for (const char *carpeta : {"/Grande", "/Justa"})
        for (const auto &e : fs::directory_iterator(raiz + carpeta))
            EXPECT_EQ(e.path().filename().string().rfind("subiendo-", 0), std::string::npos) << e.path();
}

// A listing the server cut short is no list, as a listing that did not
// run to its end: in a folder over the cap (the server says so, "226 Output
// truncated to 4 matches"), and in the session's next folder listed with
// exactly that many entries and no word of a cut, since the cap learned
// says it may have been cut as well. The entries sent stay in Directory and
// the last error text says why in the server's words. A session that
// learned no cap takes the same folder whole.
TEST_F(CFtpTest, AListingTheServerCutIsNoListAndItsEntriesStayInTheFolderList)
{
    const std::string raiz = FtpTestServer::root();
    fs::create_directory(raiz + "/Grande");
    for (int i = 0; i < 6; ++i)
        std::ofstream(raiz + "/Grande/A" + std::to_string(i) + ".pdf") << "otro";
    fs::create_directory(raiz + "/Justa");
    for (int i = 0; i < 4; ++i)
        std::ofstream(raiz + "/Justa/B" + std::to_string(i) + ".pdf") << "otro";
    const std::string palabras = "226 Output truncated to 4 matches";
    const std::string cortado = "InternetFindNextFile error code: 12004 Message: The folder's listing was cut short: ";
    const auto nombres = [](cFTP &cliente) {
        std::set<std::string> vistos;
        for (const cDirItem &item : cliente.Directory())
            vistos.insert(item.Filename);
        return vistos;
    };
    {
        cFTP cliente = conectado(true, testsupport::FtpCuentaListaTruncada);
        ASSERT_TRUE(cliente.SetFTPDirectory("/Grande"));
        EXPECT_EQ(cliente.GetDirectoryListing("*.*"), nullptr);
        EXPECT_EQ(cliente.ListadoRecortado(), palabras);
        EXPECT_EQ(cliente.GetLastErrorMessage(), cortado + palabras);
        EXPECT_EQ(nombres(cliente), (std::set<std::string>{"A2.pdf", "A3.pdf", "A4.pdf", "A5.pdf"}));
        ASSERT_TRUE(cliente.SetFTPDirectory("/Justa"));
        EXPECT_EQ(cliente.GetDirectoryListing("*.*"), nullptr);
        EXPECT_EQ(cliente.ListadoRecortado(), palabras);
        EXPECT_EQ(nombres(cliente), (std::set<std::string>{"B0.pdf", "B1.pdf", "B2.pdf", "B3.pdf"}));
    }
    cFTP cliente = conectado(true, testsupport::FtpCuentaListaTruncada);
    ASSERT_TRUE(cliente.SetFTPDirectory("/Justa"));
    const std::string antes = cliente.GetLastErrorMessage();
    const cDirList *lista = cliente.GetDirectoryListing("*.*");
    ASSERT_NE(lista, nullptr) << cliente.GetLastErrorMessage();
    EXPECT_EQ(lista->Count(), 4);
    EXPECT_EQ(cliente.ListadoRecortado(), std::nullopt);
    EXPECT_EQ(cliente.GetLastErrorMessage(), antes);
}

// The folder of more files than stock pure-ftpd lists at once, served by
// pure-ftpd with its default options and by vsftpd: made once for the tests
// that need it.
class CarpetaGrandeTest : public testsupport::ConCarpetaGrande<CFtpTest>
{
};

// 10,050 files: stock pure-ftpd sends its cap of entries and says "226
// Output truncated to 10000 matches"; the listing gives no list, the
// entries it sent are in Directory, every one a file of the folder, and the
// last error text gives the server's words. vsftpd lists the same folder
// whole.
TEST_F(CarpetaGrandeTest, PureFtpdsCutListingIsNoListAndVsftpdListsTheWholeFolder)
{
    using testsupport::ServidorStock;
    for (const ServidorStock cual : {ServidorStock::PureFtpd, ServidorStock::Vsftpd}) {
        SCOPED_TRACE(testsupport::StockFtpServer::name(cual));
        testsupport::StockFtpServer &servidor = grande_->servidor(cual);
        cFTP cliente(ventanas, {});
        cliente.SetModePassive();
        cliente.SetTransferBinary();
        ASSERT_TRUE(
            cliente.OpenConnection("127.0.0.1", servidor.user(), servidor.password(), rt::Variant(servidor.port())))
            << cliente.GetLastErrorMessage();
        ASSERT_TRUE(cliente.SetFTPDirectory(testsupport::CarpetaGrande::remota(cual)));
        const cDirList *lista = cliente.GetDirectoryListing("*.*");
        std::set<std::string> nombres;
        for (const cDirItem &item : cliente.Directory()) {
            EXPECT_FALSE(item.Directory) << item.Filename;
            EXPECT_TRUE(fs::is_regular_file(grande_->carpeta() + "/" + item.Filename)) << item.Filename;
            nombres.insert(item.Filename);
        }
        if (cual == ServidorStock::PureFtpd) {
            const std::string palabras = "226 Output truncated to 10000 matches";
            EXPECT_EQ(lista, nullptr);
            EXPECT_EQ(cliente.ListadoRecortado(), palabras);
            EXPECT_EQ(cliente.GetLastErrorMessage(),
                      "InternetFindNextFile error code: 12004 Message: The folder's listing was cut short: " +
                          palabras);
            EXPECT_GT(nombres.size(), 9000u);
            EXPECT_LT(nombres.size(), static_cast<std::size_t>(testsupport::CarpetaGrande::Archivos));
        } else {
            ASSERT_NE(lista, nullptr) << cliente.GetLastErrorMessage();
            EXPECT_EQ(lista->Count(), testsupport::CarpetaGrande::Archivos);
            EXPECT_EQ(cliente.ListadoRecortado(), std::nullopt);
            EXPECT_EQ(nombres.size(), static_cast<std::size_t>(testsupport::CarpetaGrande::Archivos));
        }
        EXPECT_EQ(static_cast<std::size_t>(cliente.Directory().Count()), nombres.size());
    }
}

// proftpd stopped as a service stops (SIGTERM) while a file uploads, once
// the server holds part of it: nothing answers the removal of a claimed
// name's part, nor any question about the name, so no part is told as one
// the server keeps and refused to remove. The name may hold part, and the
// text says why the server could not be asked. With HiddenStores on proftpd
// took its hidden part away on its way out; with it off the part is there.
TEST_F(CFtpTest, AnUploadCutByAServerStoppingMayLeaveAPartAndSaysWhyTheServerWasNotAsked)
{
    std::string documento;
    for (int i = 0; i < 6000000; ++i)
        documento += static_cast<char>(i * 7 % 251);
    const std::string local = escribirLocal("doc.pdf", documento);
    for (const bool escondido : {true, false}) {
        for (const bool estampado : {true, false}) {
            SCOPED_TRACE(std::string(escondido ? "HiddenStores on" : "HiddenStores off") +
                         (estampado ? ", stamped" : ", kept"));
            testsupport::ScratchFolder raiz("proftpd-raiz-");
            const std::string carpeta = raiz.path() + "/C1";
            fs::create_directory(carpeta);
            testsupport::StockFtpServer servidor;
            if (!servidor.start(testsupport::ServidorStock::Proftpd, raiz.path(), {true, escondido, 0})) {
                if (!servidor.skipReason().empty())
                    GTEST_SKIP() << servidor.skipReason();
                FAIL() << servidor.error();
            }
            // Stopped between two blocks, once the server wrote part of the file.
            int bloques = 0;
            cFTP cliente(ventanas, [&] {
                if (++bloques != 400)
                    return;
                EXPECT_TRUE(testsupport::waitUntil([&] {
                    std::error_code e;
                    for (const auto &entrada : fs::directory_iterator(carpeta, e))
                        if (entrada.path().filename().string().rfind("subiendo-", 0) != 0 &&
                            fs::file_size(entrada.path(), e) > 0)
                            return true;
                    return false;
                }));
                servidor.stop();
            });
            cliente.SetTransferBinary();
            cliente.SetModePassive();
            ASSERT_TRUE(
                cliente.OpenConnection("127.0.0.1", servidor.user(), servidor.password(), rt::Variant(servidor.port())))
                << cliente.GetLastErrorMessage();
            ASSERT_TRUE(cliente.SetFTPDirectory("/C1"));
            if (estampado)
                EXPECT_EQ(cliente.FTPUploadFileNuevo(local, "doc.pdf"), cFTP::Nuevo::Fallo);
            else
                EXPECT_FALSE(cliente.FTPUploadFile(local, "doc.pdf"));
            EXPECT_GE(bloques, 400);
            ASSERT_TRUE(cliente.ParteDejada().has_value()) << cliente.GetLastErrorMessage();
            const cFTP::Parte parte = *cliente.ParteDejada();
            EXPECT_EQ(parte.nombre, "doc.pdf");
            EXPECT_FALSE(parte.propia);
            EXPECT_FALSE(parte.preguntado);
            EXPECT_FALSE(parte.palabras.empty());
            const std::string texto = cliente.GetLastErrorMessage();
            const std::string nota =
                " The server may hold part of the file under doc.pdf. It could not be asked: " + parte.palabras;
            ASSERT_GT(texto.size(), nota.size());
            EXPECT_EQ(texto.substr(texto.size() - nota.size()), nota);
            EXPECT_EQ(texto.find("could not be removed"), std::string::npos) << texto;
            const std::string archivo = carpeta + "/doc.pdf";
            EXPECT_EQ(fs::exists(archivo), !escondido);
            if (!escondido) {
                const std::string parcial = leer(archivo);
                EXPECT_GT(parcial.size(), 0u);
                EXPECT_LT(parcial.size(), documento.size());
                EXPECT_TRUE(documento.compare(0, parcial.size(), parcial) == 0);
            }
        }
    }
}

} // namespace
