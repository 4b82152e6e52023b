// The working files of a sending as the user's own, and a temporary folder
// that cannot hold them told as such: the Outlook route's body file and log
// are made 0600 whatever the folder and the umask let others do (read by the
// stub companion while the route runs), and a TEMP whose path is past the
// system's limits or holds bytes that are not UTF-8 is named, never taken for
// a full disk or a bare "error 75".
#include "envio_fixture.h"

#include "forms/caja_texto.h"
#include "platform/errors/error.h"
#include "platform/qr/qr_image.h"
#include "platform/report/exporters.h"
#include "platform/report/page_spool.h"
#include "platform/report/rendered_document.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"
#include "sending/outlook_archivos.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;

// The companion writes the modes of the body file and of the log it is given.
const std::string CompaneroModos = R"(#!/bin/sh
prev=
for a in "$@"; do
  if [ "$prev" = "--body-file" ] || [ "$prev" = "--log-file" ]; then stat -c '%a' "$a" >> "$(dirname "$0")/modos"; fi
  prev=$a
done
exit 0
)";

class ArchivosTrabajo : public sendingtest::VentanaEnvioTest
{
protected:
    void usarTemp(const std::string &carpeta)
    {
        setenv("TEMP", carpeta.c_str(), 1);
        setenv("TMP", carpeta.c_str(), 1);
    }
    static mode_t modo(const std::string &ruta)
    {
        struct stat st
        {
        };
        return ::stat(ruta.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
};

TEST_F(ArchivosTrabajo, TheOutlookBodyFileAndLogAreTheUsersAloneWhateverTheFolderAndUmask)
{
    const std::string companero = folder_ + "/companero";
    std::ofstream(companero) << CompaneroModos;
    fs::permissions(companero, fs::perms::owner_all);
    std::ofstream(folder_ + "/zo000do.ini") << "[Envios]\r\nProgramaOutlook=" << companero << "\r\n";
    ajuste("eMail_Outlook", "SI");

    struct Caso
    {
        const char *que;
        mode_t carpeta;
        mode_t umask;
    };
    const Caso casos[] = {
        {"the user's folder, readable by all", 0755, 022},
        {"the user's folder, with no umask", 0755, 0},
        {"a folder everybody writes into", 01777, 0},
        {"a private folder", 0700, 022},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        const std::string carpeta = temporal() + "t" + std::to_string(&c - casos);
        fs::create_directory(carpeta);
        ::chmod(carpeta.c_str(), c.carpeta);
        usarTemp(carpeta);
        fs::remove(folder_ + "/modos");
        const mode_t antes = ::umask(c.umask);
        FrmEnviar &f = FrmEnviar::instancia();
        f.campo("De").setText("yo@x.test");
        f.campo("Para").setText("cliente@x.test");
        f.campo("Asunto").setText("Resumen");
        f.campo("Mensaje").setText("Adjuntamos el resumen.");
        f.EnviarPyMail();
        ::umask(antes);
        EXPECT_EQ(sendingtest::leer(folder_ + "/modos"), "600\n600\n");
        // Made straight through the route's file routines too.
        const std::string cuerpo = envios::outlook::TempFilePath("cuerpo", "html");
        ::umask(c.umask);
        envios::outlook::SaveUtf8(cuerpo, "texto");
        envios::outlook::AppendLogFile(cuerpo + ".log", "linea");
        ::umask(antes);
        EXPECT_EQ(modo(cuerpo), 0600u);
        EXPECT_EQ(modo(cuerpo + ".log"), 0600u);
        f.Unload();
    }
}

// Each TEMP is tried where the working files are made: the report's export
// folder, a temporary file's name, the Outlook route's files and the report's
// page spool. A folder that cannot hold them is named in what the user reads.
TEST_F(ArchivosTrabajo, ATemporaryFolderThatCannotHoldAPathIsNamed)
{
    const std::string raiz = temporal() + "raiz";
    fs::create_directory(raiz);
    const std::string noUtf8 = raiz + "/informes\xF1o\xFF";
    fs::create_directory(noUtf8);
    ::chmod(noUtf8.c_str(), 0700);
    std::string largo = raiz;
    while (largo.size() < PATH_MAX + 10)
        largo += "/carpeta-de-trabajo-con-un-nombre-largo";
    const std::string nombreLargo = raiz + "/" + std::string(NAME_MAX + 1, 'n');
    const std::string bien = raiz + "/bien";
    fs::create_directory(bien);
    ::chmod(bien.c_str(), 0700);

    struct Caso
    {
        const char *que;
        std::string temp;
        const char *dice;     // what the message says of it; nullptr: the folder is used
        std::string nombrado; // how the message names it
    };
    const Caso casos[] = {
        {"bytes that are not UTF-8", noUtf8, "no son UTF-8", "informes\\xF1o\\xFF"},
        {"a path past the system's limit", largo, "límite de", raiz.substr(0, 40)},
        {"a name past the system's limit", nombreLargo, "más que los", "nnnnnnnn"},
        {"a folder that can hold them", bien, nullptr, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        usarTemp(c.temp);
        const auto probar = [&](const char *donde, const std::function<void()> &paso) {
            SCOPED_TRACE(donde);
            std::string dicho;
            try {
                paso();
            } catch (const rt::Error &e) {
                dicho = e.description();
            }
            if (!c.dice) {
                EXPECT_EQ(dicho, "");
                return;
            }
            EXPECT_NE(dicho.find("La carpeta temporal"), std::string::npos) << dicho;
            EXPECT_NE(dicho.find(c.dice), std::string::npos) << dicho;
            EXPECT_NE(dicho.find(c.nombrado), std::string::npos) << dicho;
            EXPECT_EQ(dicho.find("disco lleno"), std::string::npos) << dicho;
        };
        probar("the report's export folder", [] { eMailAux::CarpetaEnvio::Nueva(); });
        probar("a temporary file", [] { eMailAux::NombreArchivoTemporal("", "PDF"); });
        probar("the Outlook route's body file", [] { envios::outlook::TempFilePath("cuerpo", "html"); });
        if (std::string(c.que) != "bytes that are not UTF-8")
            probar("the report's page spool", [] { report::PageSpool spool; });
    }
}

} // namespace

namespace {

report::RenderedDocument documentoChico(const std::string &titulo = "Ventas del mes")
{
    report::RenderedDocument d;
    d.reportName = "RP_VENTAS.rpt";
    d.title = titulo;
    d.layouts.push_back({{{"Cliente", 40}, {"Importe", 25, report::ColumnLayout::Align::Right}}});
    report::Page page;
    page.lines.push_back({report::LineKind::Detail, 0, 0, {"Pérez Hnos.", "1.234,50"}, {}});
    d.pages.push_back(page);
    return d;
}

// A conversion for a sending (a temporary working file) is the user's alone
// in every format, whatever the umask; an export to a place the user chose
// keeps the umask's mode; a QR picture is the user's alone even over an
// earlier file of wider mode, and is never written through a link.
TEST_F(ArchivosTrabajo, ConversionsAndQrPicturesAreTheUsersAloneExportsKeepTheUmask)
{
    const std::string origen = folder_ + "/101530.RPT";
    report::exportDocument(documentoChico(), origen, report::exportcode::SavedReport);
    const mode_t antes = ::umask(022);
    for (long codigo : {report::exportcode::Pdf, report::exportcode::Html, report::exportcode::Rtf,
                        report::exportcode::Spreadsheet, report::exportcode::SavedReport}) {
        SCOPED_TRACE(codigo);
        const std::string convertido = folder_ + "/conv" + std::to_string(codigo);
        const std::string exportado = folder_ + "/exp" + std::to_string(codigo);
        // A file left with a wider mode by an earlier run is replaced, not reused.
        std::ofstream(convertido) << "viejo";
        ::chmod(convertido.c_str(), 0644);
        eMailAux::ConvertirReporte(origen, convertido, codigo);
        eMailAux::ExportarArchivo(origen, exportado, codigo);
        EXPECT_EQ(modo(convertido), 0600u);
        EXPECT_GT(fs::file_size(convertido), 5u);
        EXPECT_EQ(modo(exportado), 0644u);
    }

    const std::string qrPng = folder_ + "/qr.png";
    std::ofstream(qrPng) << "viejo";
    ::chmod(qrPng.c_str(), 0644);
    ASSERT_TRUE(qr::writePng("https://example.invalid/qr?p=1", qrPng));
    EXPECT_EQ(modo(qrPng), 0600u);
    EXPECT_EQ(sendingtest::leer(qrPng).rfind("\x89PNG", 0), 0u);

    const std::string ajeno = folder_ + "/ajeno.txt";
    std::ofstream(ajeno) << "de otro";
    const std::string enlace = folder_ + "/enlace.png";
    fs::create_symlink(ajeno, enlace);
    EXPECT_FALSE(qr::writePng("texto", enlace));
    EXPECT_EQ(sendingtest::leer(ajeno), "de otro");
    ::umask(antes);
}

} // namespace

namespace {

// A saved report handed to the window is converted at its load into a PDF
// named by the time: two loads in one second (two programs whose temporary
// folders are one) each keep their own, which the later one used to replace
// in the shared temporary folder.
TEST_F(ArchivosTrabajo, EachLoadConvertsItsSavedReportIntoAPdfOfItsOwn)
{
    std::vector<std::string> pdfs, bytes;
    for (const std::string titulo : {"Ventas de Pérez", "Ventas de Gómez"}) {
        const std::string carpeta = folder_ + "/" + std::to_string(pdfs.size());
        fs::create_directory(carpeta);
        const std::string origen = carpeta + "/101530.RPT";
        report::exportDocument(documentoChico(titulo), origen, report::exportcode::SavedReport);
        envios::Envio envio;
        envio.mensaje.adjuntos = {origen};
        FrmEnviar &f = FrmEnviar::instancia();
        f.Preparar(envio);
        pdfs.push_back(f.ventana().txtAttach->text().toStdString());
        bytes.push_back(sendingtest::leer(pdfs.back()));
        f.Unload();
        EXPECT_EQ(bytes.back().rfind("%PDF", 0), 0u) << pdfs.back();
    }
    EXPECT_NE(pdfs[0], pdfs[1]);
    EXPECT_NE(bytes[0], bytes[1]);
    EXPECT_EQ(sendingtest::leer(pdfs[0]), bytes[0]) << pdfs[0];
}

} // namespace
