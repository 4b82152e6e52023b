// The manual FTP window's logic against the local FTP test server: the
// settings it keeps, the listing, every button and the boxes it shows.
#include "carpeta_grande.h"
#include "main_ftp_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/date_text.h"
#include "platform/utility/dll_funciones.h"

#include "waiting.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// True when `texto` starts with `inicio` and ends with `fin` without the two overlapping. The size
// check comes first, so "ab" with inicio "ab" and fin "b" is false.
bool empiezaYTermina(const std::string &texto, const std::string &inicio, const std::string &fin)
{
    return texto.size() >= inicio.size() + fin.size() && texto.compare(0, inicio.size(), inicio) == 0 &&
           texto.compare(texto.size() - fin.size(), fin.size(), fin) == 0;
}

TEST_F(MainFtpTest, LoadWithEmptySettingsLeavesTheBoxesEmptyAndNotConnected)
{
    // With the settings folder empty, loading leaves every box empty and the bar hidden.
    auto ventana = cargada();
    EXPECT_EQ(ventana->txtServer, "");
    EXPECT_EQ(ventana->txtUser, "");
    EXPECT_EQ(ventana->txtPassword, "");
    EXPECT_EQ(ventana->Caption, "No Conectado.");
    EXPECT_TRUE(ventana->lv.empty());
    EXPECT_FALSE(ventana->pbVisible);
}

TEST_F(MainFtpTest, ConnectingListsTheRootAndKeepsTheAccountWithThePasswordEncoded)
{
    fs::create_directory(remoto("carpeta"));
    escribirRemoto("datos.txt", "hola!");
    auto ventana = conectada();

    // The caption is this fixed text followed by the connection time, which must parse as a date.
    const std::string inicio = "Conectado a 127.0.0.1 como prueba a la hora: ";
    ASSERT_EQ(ventana->Caption.substr(0, inicio.size()), inicio);
    rt::DateTime hora;
    EXPECT_TRUE(rt::parseDateText(ventana->Caption.substr(inicio.size()), hora)) << ventana->Caption;
    EXPECT_EQ(ventana->TxtDir, "/");

    // Three rows: ".." first, then the folder and the file, found by fila wherever they stand.
    ASSERT_EQ(ventana->lv.size(), 3u);
    EXPECT_EQ(ventana->lv[0].texto, "..");
    // Image 1 marks folders, ".." included; image 2 marks files.
    EXPECT_EQ(ventana->lv[0].imagen, 1);
    const MainFTP::Fila &carpeta = ventana->lv[fila(*ventana, "carpeta")];
    EXPECT_EQ(carpeta.imagen, 1);
    EXPECT_EQ(carpeta.tamano, "< DIRECTORIO >");
    // Folder rows show no date and no attributes.
    EXPECT_EQ(carpeta.fecha, "");
    EXPECT_EQ(carpeta.atributos, "");
    const MainFTP::Fila &archivo = ventana->lv[fila(*ventana, "datos.txt")];
    EXPECT_EQ(archivo.imagen, 2);
    EXPECT_EQ(archivo.tamano, "5");
    EXPECT_EQ(archivo.fecha, rt::dateToText(ventana->Cliente().Directory().Item("datos.txt").LastWriteTime));
    // A plain file written by the server shows only the N column set.
    EXPECT_EQ(archivo.atributos, " -  -  -  -  N  -  -  -  - ");

    EXPECT_EQ(registro("Server"), "127.0.0.1");
    EXPECT_EQ(registro("User"), testsupport::FtpUser);
    // The password is stored encoded, and decoding the stored text gives back the one typed.
    EXPECT_NE(registro("Password"), testsupport::FtpPassword);
    EXPECT_EQ(Dll_Funciones().DecodificaClave(registro("Password")), testsupport::FtpPassword);
    EXPECT_TRUE(dialogos->shown().empty());

    // A second window loads the saved account, with the password decoded.
    auto otra = cargada();
    EXPECT_EQ(otra->txtServer, "127.0.0.1");
    EXPECT_EQ(otra->txtUser, testsupport::FtpUser);
    EXPECT_EQ(otra->txtPassword, testsupport::FtpPassword);
}

TEST_F(MainFtpTest, AttributeTextMarksEachFlagInItsPlace)
{
    struct Caso
    {
        std::int32_t atributos;
        const char *texto;
    };
    // The text is nine columns of three characters, " X " or " - ", in the order A, C, D, H, N, O,
    // R, S, T. For example, 32+1+256 marks the first, seventh and ninth columns.
    const Caso casos[] = {
        {0, " -  -  -  -  -  -  -  -  - "},    {32, " A  -  -  -  -  -  -  -  - "},
        {2048, " -  C  -  -  -  -  -  -  - "}, {16, " -  -  D  -  -  -  -  -  - "},
        {2, " -  -  -  H  -  -  -  -  - "},    {4096, " -  -  -  -  -  O  -  -  - "},
        {1, " -  -  -  -  -  -  R  -  - "},    {4, " -  -  -  -  -  -  -  S  - "},
        {256, " -  -  -  -  -  -  -  -  T "},  {32 + 1 + 256, " A  -  -  -  -  -  R  -  T "},
    };
    for (const Caso &caso : casos) {
        cDirList lista;
        lista.Add(caso.atributos, {}, {}, {}, 0, "x");
        EXPECT_EQ(MainFTP::Atributos(lista.Item(1)), caso.texto) << caso.atributos;
        // 27 characters in each case, whatever the flags.
        EXPECT_EQ(MainFTP::Atributos(lista.Item(1)).size(), 27u);
    }
}

// A refused password, a server that does not answer and one that refuses
// every login for now ("421 ...", in one line or several: all of them) are
// told apart.
TEST_F(MainFtpTest, AFailedConnectionSaysWhyAndKeepsNothing)
{
    struct Caso
    {
        const char *que;
        const char *clave;
        int puerto; // 0: the test server's
        const char *aviso;
        const char *conducta = ""; // how the test server misbehaves
    };
    const Caso casos[] = {
        {"wrong password", "otra", 0,
         "No se pudo conectar: el servidor rechazó el usuario o la contraseña. Verifíquelos y vuelva a intentar."},
        {"server down", testsupport::FtpPassword, 1,
         "No se pudo conectar: el servidor 127.0.0.1 no responde (está apagado, sin red o con el puerto cerrado). "
         "Intente más tarde."},
        {"server at its user limit", testsupport::FtpPassword, 0,
         "No se pudo conectar: el servidor 127.0.0.1 respondió \"421 1 users (the maximum) are already logged in, "
         "sorry\".",
         "banner 421 1 users (the maximum) are already logged in, sorry"},
        {"server at its user limit, in several lines", testsupport::FtpPassword, 0,
         "No se pudo conectar: el servidor 127.0.0.1 respondió \"421-Too many connections (8) from this IP\r\n  Try "
         "again in a minute.\r\n421 Bye.\".",
         "banner 421-Too many connections (8) from this IP\\n  Try again in a minute.\\n421 Bye."},
        {"login refused in several lines", testsupport::FtpPassword, 0,
         "No se pudo conectar: el servidor rechazó el usuario o la contraseña. Verifíquelos y vuelva a intentar.",
         "reply PASS 530-Login authentication failed\\n530 The account is locked."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        // Each case sets its own behaviour, the empty string for the plain ones.
        testsupport::FtpTestServer::misbehave(c.conducta);
        auto ventana = cargada();
        ventana->txtServer = "127.0.0.1";
        ventana->txtUser = testsupport::FtpUser;
        ventana->txtPassword = c.clave;
        if (c.puerto != 0)
            ventana->Puerto = c.puerto;
        // Clearing first means only this case's boxes are counted: exactly one critical notice.
        dialogos->clearShown();
        dialogos->answer(vb::OK);
        ventana->cmdConnect_Click();
        ASSERT_EQ(dialogos->shown().size(), 1u);
        EXPECT_EQ(dialogos->last().prompt, c.aviso);
        EXPECT_EQ(dialogos->last().title, "Aviso al Operador");
        EXPECT_EQ(dialogos->last().style, vb::OKOnly + vb::Critical);
        EXPECT_EQ(ventana->Caption, "No Conectado.");
        EXPECT_TRUE(ventana->lv.empty());
        // A failed connection saves no server in the settings.
        EXPECT_EQ(registro("Server"), "");
    }
}

TEST_F(MainFtpTest, AnErrorTheClientRaisesIsShownAndTheListStays)
{
    escribirRemoto("datos.txt", "1");
    auto ventana = conectada();
    const auto antes = ventana->lv.size();
    ventana->Puerto = 70000; // no 16-bit port: the client raises overflow
    dialogos->answer(vb::OK);
    // The client's error is shown with its own text as a critical box, and the rows of the earlier
    // listing stay.
    ventana->cmdConnect_Click();
    EXPECT_EQ(dialogos->last().prompt, "Overflow");
    EXPECT_EQ(dialogos->last().icon(), vb::Critical);
    EXPECT_EQ(ventana->lv.size(), antes);
}

TEST_F(MainFtpTest, CreatingAndDeletingAFolder)
{
    auto ventana = conectada();
    // Answers are used in order: the text for the name box, then OK for the result box. The name
    // is trimmed to "nuevo".
    dialogos->answerText("  nuevo ").answer(vb::OK);
    ventana->cmdCreateDir_Click();
    EXPECT_EQ(dialogos->shown()[0].prompt, "Por Favor ingrese el nombre para el directorio:");
    EXPECT_EQ(dialogos->last().prompt, "El Directorio nuevo fue creado correctamente");
    EXPECT_EQ(dialogos->last().style, vb::OKOnly + vb::Information);
    EXPECT_TRUE(fs::is_directory(remoto("nuevo")));
    // The list is refreshed after the folder is created, so the new folder has a row.
    ASSERT_GE(fila(*ventana, "nuevo"), 0);

    // No keeps it; Yes removes it.
    dialogos->clearShown();
    // Answering No leaves the folder on the server.
    dialogos->answer(vb::No);
    ventana->cmdDelete_Click(fila(*ventana, "nuevo"));
    EXPECT_EQ(dialogos->last().prompt, "Esta usted seguro que desea eliminarnuevo?");
    EXPECT_EQ(dialogos->last().title, "Delete?");
    EXPECT_EQ(dialogos->last().style, vb::YesNo + vb::Question);
    EXPECT_TRUE(fs::is_directory(remoto("nuevo")));

    // Yes to the question, then OK to the result box.
    dialogos->answer(vb::Yes).answer(vb::OK);
    ventana->cmdDelete_Click(fila(*ventana, "nuevo"));
    EXPECT_EQ(dialogos->last().prompt, "El directorio nuevo fue eliminado correctamente");
    EXPECT_EQ(dialogos->last().style, vb::OKOnly + vb::Information);
    EXPECT_FALSE(fs::exists(remoto("nuevo")));
    // The folder's row goes with it.
    EXPECT_EQ(fila(*ventana, "nuevo"), -1);
}

TEST_F(MainFtpTest, AnEmptyFolderNameDoesNothingAndAClientFailureShowsItsText)
{
    fs::create_directory(remoto("ya"));
    auto ventana = conectada();
    // A name of only blanks ends after the input box, with no other box.
    dialogos->answerText("   ");
    ventana->cmdCreateDir_Click();
    EXPECT_EQ(dialogos->shown().size(), 1u);

    dialogos->answerText("ya").answer(vb::OK);
    ventana->cmdCreateDir_Click();
    // Creating a folder that already exists shows the client's last error text, the server's 550
    // reply, in a box with no icon.
    EXPECT_EQ(dialogos->last().prompt, ventana->Cliente().GetLastErrorMessage());
    EXPECT_NE(dialogos->last().prompt.find("550"), std::string::npos) << dialogos->last().prompt;
    EXPECT_EQ(dialogos->last().style, vb::OKOnly);
}

TEST_F(MainFtpTest, DeletingAFileAndRowsThatNameNoEntry)
{
    escribirRemoto("viejo.txt", "x");
    auto ventana = conectada();
    // ".", a vanished name and no selection: nothing asked, nothing done.
    ventana->cmdDelete_Click(0);
    ventana->cmdDelete_Click(-1);
    EXPECT_TRUE(dialogos->shown().empty());
    // A row whose name is not in the client's listing: with Yes queued, one box appears and no
    // second one follows.
    MainFTP::Fila fantasma;
    fantasma.texto = "fantasma.txt";
    ventana->lv.push_back(fantasma);
    dialogos->answer(vb::Yes);
    ventana->cmdDelete_Click(static_cast<int>(ventana->lv.size()) - 1);
    EXPECT_EQ(dialogos->shown().size(), 1u);

    dialogos->answer(vb::Yes).answer(vb::OK);
    ventana->cmdDelete_Click(fila(*ventana, "viejo.txt"));
    // The result box names the deleted file.
    EXPECT_EQ(dialogos->last().prompt, "El Archivo viejo.txt fue eliminado correctamente.");
    EXPECT_FALSE(fs::exists(remoto("viejo.txt")));
}

TEST_F(MainFtpTest, RenamingAFileButNotAFolder)
{
    escribirRemoto("a.txt", "abc");
    fs::create_directory(remoto("carpeta"));
    auto ventana = conectada();
    // Folder rows and row 0 are ignored with no box; only files are renamed.
    ventana->cmdRename_Click(fila(*ventana, "carpeta"));
    ventana->cmdRename_Click(0);
    EXPECT_TRUE(dialogos->shown().empty());

    // The new name is trimmed to "b.txt".
    dialogos->answerText(" b.txt ").answer(vb::OK);
    ventana->cmdRename_Click(fila(*ventana, "a.txt"));
    EXPECT_EQ(dialogos->shown()[0].prompt, "Por favor ingrese un nuevo nombre para este archivo:");
    EXPECT_EQ(dialogos->last().prompt, "Se ha renombrado al archivo correctamente");
    EXPECT_EQ(testsupport::readWholeFile(remoto("b.txt")), "abc");
    // The list is refreshed: the old name has no row and the new one has.
    EXPECT_EQ(fila(*ventana, "a.txt"), -1);
    EXPECT_GE(fila(*ventana, "b.txt"), 0);
}

TEST_F(MainFtpTest, UploadingShowsProgressAndTheTimeThenHidesTheBar)
{
    // 1000 bytes, so the bar's maximum is expected to be 1000.
    const std::string datos(1000, 'z');
    const std::string local = escribirLocal("subir.bin", datos);
    auto ventana = conectada();
    dialogos->answerText(local).answer(vb::OK);
    ventana->cmdUpload_Click();
    // The file is chosen in an open-file dialog, and the last box tells the time taken in seconds.
    EXPECT_EQ(dialogos->shown()[0].kind, "OpenFile");
    EXPECT_TRUE(empiezaYTermina(dialogos->last().prompt, "Subida de archivos completa en ", " segundos."))
        << dialogos->last().prompt;
    EXPECT_EQ(testsupport::readWholeFile(remoto("subir.bin")), datos);
    ASSERT_FALSE(barras.empty());
    // The bar is visible at the first recorded event and has its maximum of 1000 at the last,
    // whose value is still under 1000. After the upload the bar is hidden and the list shows the
    // new file.
    EXPECT_TRUE(barras.front().visible);
    EXPECT_EQ(barras.back().max, 1000);
    EXPECT_LT(barras.back().value, 1000);
    EXPECT_FALSE(ventana->pbVisible);
    EXPECT_GE(fila(*ventana, "subir.bin"), 0);
}

TEST_F(MainFtpTest, CancellingTheUploadSendsNothingHidesTheBarAndRefreshes)
{
    auto ventana = conectada();
    // Written after connecting, so only a refresh can show it.
    escribirRemoto("recien.txt", "1");
    // An empty answer to the file dialog acts as a cancel.
    dialogos->answerText("");
    ventana->cmdUpload_Click();
    EXPECT_EQ(dialogos->shown().size(), 1u);
    // No progress event is recorded and the bar stays hidden.
    EXPECT_TRUE(barras.empty());
    EXPECT_FALSE(ventana->pbVisible);
    EXPECT_GE(fila(*ventana, "recien.txt"), 0);
    // The server root holds only the file written here, so nothing was uploaded.
    int remotos = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(testsupport::FtpTestServer::root()))
        ++remotos;
    EXPECT_EQ(remotos, 1);
}

TEST_F(MainFtpTest, DownloadingAFileButNotAFolder)
{
    const std::string datos = "contenido remoto";
    escribirRemoto("bajar.txt", datos);
    fs::create_directory(remoto("carpeta"));
    auto ventana = conectada();
    // A folder row, row 0 and no selection open no dialog.
    ventana->cmdDownload_Click(fila(*ventana, "carpeta"));
    ventana->cmdDownload_Click(0);
    ventana->cmdDownload_Click(-1);
    EXPECT_TRUE(dialogos->shown().empty());

    const std::string local = directorio + "/copia.txt";
    dialogos->answerText(local).answer(vb::OK);
    ventana->cmdDownload_Click(fila(*ventana, "bajar.txt"));
    // The local name comes from a save-file dialog, and the last box tells the time in seconds.
    EXPECT_EQ(dialogos->shown()[0].kind, "SaveFile");
    EXPECT_TRUE(empiezaYTermina(dialogos->last().prompt, "Bajada completada en ", " Segundos."))
        << dialogos->last().prompt;
    EXPECT_EQ(testsupport::readWholeFile(local), datos);
    EXPECT_FALSE(ventana->pbVisible);

    // A file that went away: the client's error text.
    fs::remove(remoto("bajar.txt"));
    dialogos->answerText(directorio + "/otra.txt").answer(vb::OK);
    // The row still stands, since nothing refreshed the list, so the download is tried. It fails
    // with the client's text and the bar is hidden again.
    ventana->cmdDownload_Click(fila(*ventana, "bajar.txt"));
    EXPECT_EQ(dialogos->last().prompt, ventana->Cliente().GetLastErrorMessage());
    EXPECT_FALSE(ventana->pbVisible);
}

TEST_F(MainFtpTest, DoubleClickWalksFoldersAndTheFolderBoxChangesFolder)
{
    fs::create_directories(remoto("uno/dos"));
    escribirRemoto("uno/dentro.txt", "d");
    auto ventana = conectada();
    // Double-clicking a folder row enters it, updates the folder box and lists it with ".." first.
    ventana->lv_DblClick(fila(*ventana, "uno"));
    EXPECT_EQ(ventana->TxtDir, "/uno");
    EXPECT_EQ(ventana->lv[0].texto, "..");
    EXPECT_GE(fila(*ventana, "dentro.txt"), 0);

    ventana->lv_DblClick(fila(*ventana, "dos"));
    EXPECT_EQ(ventana->TxtDir, "/uno/dos");
    // Row 0, "..", goes up one level each time, ending at the root.
    ventana->lv_DblClick(0);
    EXPECT_EQ(ventana->TxtDir, "/uno");
    ventana->lv_DblClick(0);
    EXPECT_EQ(ventana->TxtDir, "/");
    EXPECT_GE(fila(*ventana, "uno"), 0);

    ventana->TxtDir = "/uno/dos";
    ventana->TxtDir_KeyPress(65); // any key but Enter does nothing
    EXPECT_GE(fila(*ventana, "uno"), 0);
    // 13 is Enter: the folder in the box is entered and listed. "/uno/dos" is empty, so only ".."
    // remains.
    ventana->TxtDir_KeyPress(13);
    EXPECT_EQ(ventana->TxtDir, "/uno/dos");
    EXPECT_EQ(ventana->lv.size(), 1u);

    // A file row downloads.
    ventana->TxtDir = "/uno";
    ventana->TxtDir_KeyPress(13);
    dialogos->answerText(directorio + "/dentro.txt").answer(vb::OK);
    // Double-clicking a file row opens the save dialog and downloads the file.
    ventana->lv_DblClick(fila(*ventana, "dentro.txt"));
    EXPECT_EQ(testsupport::readWholeFile(directorio + "/dentro.txt"), "d");
}

// A server without MLSD lists a symbolic link as "enlace -> destino.pdf": the
// row is the link's own name and a download follows it, as the server does.
TEST_F(MainFtpTest, ALinkListedWithoutMlsdIsARowOfItsOwnNameAndDownloadsItsFile)
{
    std::ofstream(remoto(".sin-mlsd")) << "";
    escribirRemoto("destino.pdf", "%PDF destino");
    fs::create_symlink("destino.pdf", remoto("mi enlace"));
    auto ventana = conectada();
    // Three rows: "..", the target and the link.
    ASSERT_EQ(ventana->lv.size(), 3u);
    const int enlace = fila(*ventana, "mi enlace");
    ASSERT_GE(enlace, 0);
    EXPECT_EQ(ventana->lv[enlace].imagen, 2);
    // The row is not the whole "name -> target" text of the LIST line.
    EXPECT_EQ(fila(*ventana, "mi enlace -> destino.pdf"), -1);

    const std::string local = directorio + "/bajado.pdf";
    dialogos->answerText(local).answer(vb::OK);
    // Double-clicking the link row downloads the target's content.
    ventana->lv_DblClick(enlace);
    EXPECT_EQ(dialogos->shown()[0].kind, "SaveFile");
    EXPECT_TRUE(empiezaYTermina(dialogos->last().prompt, "Bajada completada en ", " Segundos."))
        << dialogos->last().prompt;
    EXPECT_EQ(testsupport::readWholeFile(local), "%PDF destino");
}

TEST_F(MainFtpTest, DisconnectingClearsTheList)
{
    auto ventana = conectada();
    // Disconnecting empties the list and closes the client.
    ventana->cmdDisconnect_Click();
    EXPECT_TRUE(ventana->lv.empty());
    EXPECT_EQ(ventana->Caption, "No Conectado");
    EXPECT_FALSE(ventana->Cliente().Conectado());
}

// A session the server closed while the window stood idle ("421 Timeout.",
// a server's idle session time-out) is told in the server's words at the
// operator's next action, and at each one after it: nothing logs in again
// behind the operator, who connects again.
TEST_F(MainFtpTest, ASessionTheServerClosedIsToldAndConnectedAgainByTheOperator)
{
    // The behaviour "idle 1" ends with the server sending "421 Timeout." on its own, and the wait
    // holds the test until it has.
    testsupport::FtpTestServer::misbehave("idle 1");
    const std::string local = escribirLocal("subir.bin", std::string(1000, 'z'));
    auto ventana = conectada();
    ASSERT_TRUE(testsupport::FtpTestServer::waitForEvent("421 Timeout."));
    // Counts the USER commands in the server's log, to show that no login was tried behind the
    // operator.
    const auto logins = [] {
        const auto log = testsupport::FtpTestServer::commandLog();
        return std::count_if(log.begin(), log.end(), [](const std::string &l) { return l.rfind("USER ", 0) == 0; });
    };
    const auto antes = logins();
    // Both uploads show the server's words, so the closed session is told at each action, not only
    // the first.
    for (int vez = 0; vez < 2; ++vez) {
        dialogos->clearShown();
        dialogos->answerText(local).answer(vb::OK);
        ventana->cmdUpload_Click();
        EXPECT_EQ(dialogos->last().prompt, "421 Timeout.");
    }
    dialogos->answerText("nueva").answer(vb::OK);
    ventana->cmdCreateDir_Click();
    EXPECT_EQ(dialogos->last().prompt, "421 Timeout.");
    // No login since the time-out, and no file uploaded.
    EXPECT_EQ(logins(), antes);
    EXPECT_FALSE(fs::exists(remoto("subir.bin")));

    // With normal behaviour restored, the operator's own connect works and the upload goes
    // through.
    testsupport::FtpTestServer::misbehave("");
    ventana->cmdConnect_Click();
    ASSERT_TRUE(ventana->Cliente().Conectado());
    dialogos->answerText(local).answer(vb::OK);
    ventana->cmdUpload_Click();
    EXPECT_TRUE(empiezaYTermina(dialogos->last().prompt, "Subida de archivos completa en ", " segundos."))
        << dialogos->last().prompt;
    EXPECT_EQ(testsupport::readWholeFile(remoto("subir.bin")), std::string(1000, 'z'));
}

// The folder of more files than stock pure-ftpd lists at once, served by
// pure-ftpd with its default options and by vsftpd: made once for the tests
// that need it.
class CarpetaGrandeVentanaTest : public testsupport::ConCarpetaGrande<MainFtpTest>
{
};

// A folder of 10,050 files. Stock pure-ftpd cuts its listing ("226 Output
// truncated to 10000 matches"): the window shows the rows it sent and
// tells the operator, at each listing, that the list is not the whole
// folder, in the server's words. vsftpd lists the same folder whole, and
// nothing is told.
TEST_F(CarpetaGrandeVentanaTest, AListTheServerCutIsToldToTheOperator)
{
    using testsupport::ServidorStock;
    // Each stock server in turn, reached from a freshly loaded window.
    for (const ServidorStock cual : {ServidorStock::PureFtpd, ServidorStock::Vsftpd}) {
        SCOPED_TRACE(testsupport::StockFtpServer::name(cual));
        testsupport::StockFtpServer &servidor = grande_->servidor(cual);
        dialogos->clearShown();
        // Every notice is answered OK, however many come.
        dialogos->alwaysAnswerFor("Aviso al Operador", vb::OK);
        auto ventana = cargada();
        ventana->Puerto = servidor.port();
        ventana->txtServer = "127.0.0.1";
        ventana->txtUser = servidor.user();
        ventana->txtPassword = servidor.password();
        ventana->cmdConnect_Click();
        ASSERT_TRUE(ventana->Cliente().Conectado()) << ventana->Cliente().GetLastErrorMessage();
        // The folder is listed three times: at the connection, at Enter in the folder box and at
        // the refresh.
        ventana->TxtDir = testsupport::CarpetaGrande::remota(cual);
        ventana->TxtDir_KeyPress(13);
        ventana->cmdRefresh_Click();
        // Each row after ".." names a real file of the big folder.
        for (std::size_t i = 1; i < ventana->lv.size(); ++i)
            EXPECT_TRUE(fs::is_regular_file(grande_->carpeta() + "/" + ventana->lv[i].texto)) << ventana->lv[i].texto;
        if (cual == ServidorStock::Vsftpd) {
            // vsftpd lists everything: one row per file plus "..", and no box.
            EXPECT_EQ(ventana->lv.size(), testsupport::CarpetaGrande::Archivos + 1u);
            EXPECT_TRUE(dialogos->shown().empty()) << dialogos->last().prompt;
            continue;
        }
        // pure-ftpd's cut leaves more than 9000 rows but fewer than the files.
        EXPECT_GT(ventana->lv.size(), 9000u);
        EXPECT_LT(ventana->lv.size(), static_cast<std::size_t>(testsupport::CarpetaGrande::Archivos));
        // At the connection, at Enter in the folder box and at the refresh.
        ASSERT_EQ(dialogos->shown().size(), 3u);
        for (const auto &caja : dialogos->shown()) {
            EXPECT_EQ(caja.title, "Aviso al Operador");
            EXPECT_EQ(caja.style, vb::OKOnly + vb::Exclamation);
            // The count in the text is the number of rows less "..", and the server's 226 line is
            // quoted at the end.
            EXPECT_EQ(caja.prompt, "La lista no muestra toda la carpeta /: el servidor la listó solo en parte (" +
                                       std::to_string(ventana->lv.size() - 1) +
                                       " entradas). 226 Output truncated to 10000 matches");
        }
    }
}

} // namespace
