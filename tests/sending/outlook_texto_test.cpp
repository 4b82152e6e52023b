// The routines of the Outlook companion route on their own: the body's
// styles, the values handed to the companion, the temporary names, the
// UTF-8 and log files, and the companion's output read line by line.
#include "sending_fixture.h"

#include "platform/errors/error.h"
#include "platform/runtime/random.h"
#include "sending/ajustes_envios.h"
#include "sending/mensaje.h"
#include "sending/outlook_archivos.h"
#include "sending/outlook_texto.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <tuple>

namespace {

namespace fs = std::filesystem;
namespace o = envios::outlook;
using sendingtest::leer;
using sendingtest::lineasCrLf;

class OutlookTexto : public sendingtest::SendingTest
{
};

TEST_F(OutlookTexto, InlineStylesTakeTheLongestClassNameAndIgnoreCase)
{
    const std::string rojo = "background:#CCCCFF;font-size:11px;font-family:Verdana;color:#FF0000;font-weight:bold;";
    // TableRowOtrosNegativo must win over its prefixes TableRowOtros and TableRow; both the
    // attribute name and the class are matched without regard to case.
    const std::pair<std::string, std::string> casos[] = {
        {"<tr class=TableRowOtrosNegativo>", "<tr style=\"" + rojo + "\">"},
        {"<tr CLASS=tablerowotrosnegativo>", "<tr style=\"" + rojo + "\">"},
        {"<tr class=TableRowOtros>",
         "<tr style=\"background:#CCCCFF;font-size:11px;font-family:Verdana;color:#000000;font-weight:bold;\">"},
        {"<tr CLASS=TableRowPar>",
         "<tr style=\"background:#E6E6E6;font-size:10px;font-family:Verdana;color:#000000;\">"},
        {"<td class=TableRow>", "<td style=\"background:#CCCCCC;font-size:10px;font-family:Verdana;color:#000000;\">"},
        {"<td class=TableTituloPrincipal>",
         "<td style=\"background:#FF3300;font-size:12px;font-family:Verdana;color:#FFFFFF;font-weight:bold;\">"},
        {"<td class=TableTitulo>",
         "<td style=\"background:#000066;font-size:11px;font-family:Verdana;color:#FFFFFF;font-weight:bold;\">"},
        {"<td class=TableCabeceraValor>",
         "<td style=\"font-size:10px;font-family:Arial;color:#000000;font-weight:bold;\">"},
        {"<td class=\"TableRow\">", "<td class=\"TableRow\">"}, // a quoted class is not the program's
        {"a&nbsp b&NBSP\r\nc&nbsp<d&nbsp;e", "a&nbsp; b&nbsp;\r\nc&nbsp;<d&nbsp;e"},
    };
    for (const auto &[entra, sale] : casos)
        EXPECT_EQ(o::EstilosEnLinea(entra), sale) << entra;
}

TEST_F(OutlookTexto, TheFirstExistingSheetOfTheListIsEmbeddedByTheFormOfThePage)
{
    const std::string hoja = temporal() + "hoja.css";
    // The sheet starts with a UTF-8 byte order mark, and the expected pages hold "p{}" without it.
    std::ofstream(hoja, std::ios::binary) << "\xEF\xBB\xBFp{}";
    std::ofstream(temporal() + "otra.css") << "q{}";
    // A piece between quotes ends in no ".css" and is passed over.
    const std::string lista =
        "a.pdf, " + temporal() + "falta.css;\"" + temporal() + "otra.css\"; " + hoja + " ;" + temporal() + "otra.css";
    const std::string estilo = "<style type=\"text/css\">";
    // A page with a head gets the style after it with CRLFs; a bare fragment is wrapped whole with
    // no CRLFs; a page with no head gets one and its opening body tag is lowercased.
    const std::pair<std::string, std::string> casos[] = {
        {"<HTML><HEAD></HEAD><BODY>x</BODY></HTML>",
         "<HTML><HEAD>" + estilo + "\r\np{}\r\n</style>\r\n</head><BODY>x</BODY></HTML>"},
        {"x<br>y", "<html><head>" + estilo + "p{}</style></head><body>x<br>y</body></html>"},
        {"<html><BODY>x</BODY></html>", "<html><head>" + estilo + "\r\np{}\r\n</style></head><body>x</BODY></html>"},
    };
    for (const auto &[entra, sale] : casos)
        EXPECT_EQ(o::ArmarHtmlConEstilo(entra, envios::ListaAdjuntos(lista)), sale) << entra;
    // No sheet that exists: the page as it was.
    EXPECT_EQ(o::ArmarHtmlConEstilo("x", {"a.pdf", temporal() + "falta.css", temporal() + "hoja.txt"}), "x");
}

TEST_F(OutlookTexto, TheValuesHandedToTheCompanion)
{
    const std::pair<std::string, std::string> comillas[] = {
        {"", "\"\""}, {"a b", "\"a b\""}, {"a\"b\"", "\"a\"\"b\"\"\""}, {"fin\\", "\"fin\\\""}};
    for (const auto &[valor, citado] : comillas)
        EXPECT_EQ(o::EntrecomillarArgumento(valor), citado);

    // The e-mail route's subject rule is the same but keeps the blanks.
    const std::tuple<std::string, std::string, std::string> asuntos[] = {
        {"INFORME De Ventas", "Informe de ventas", "Informe de ventas"},
        {" hola ", "hola", " hola "},
        {"ÁRBOL", "Árbol", "Árbol"},
        {"", "", ""}};
    for (const auto &[escrito, queda, correo] : asuntos) {
        EXPECT_EQ(o::AsuntoParaCompanero(escrito), queda);
        EXPECT_EQ(envios::capitalizado(escrito), correo);
    }

    // Sheets and pages are dropped by their last extension, whatever its case, so
    // "informe.html.pdf" and "css.txt" stay; after a drop the rest are trimmed and joined with
    // ';'.
    const std::pair<std::string, std::string> adjuntos[] = {
        {"a.pdf;estilo.css", "a.pdf"},
        {" a.pdf , b.XLS ;pagina.HTM;otra.html;x.Css", "a.pdf;b.XLS"},
        {"informe.html.pdf;css.txt", "informe.html.pdf;css.txt"},
        // With nothing to drop the list goes as typed, whatever its separators.
        {" a.pdf, b.xls ; ;c.doc ", "a.pdf, b.xls ; ;c.doc"},
        {"estilo.css", ""},
        {"", ""},
    };
    for (const auto &[lista, quedan] : adjuntos)
        EXPECT_EQ(o::AdjuntosParaCompanero(envios::ListaAdjuntos(lista)), quedan) << lista;
}

TEST_F(OutlookTexto, TheCompanionsCommandComesFromTheSettingOrTheProgramFolder)
{
    // An empty or blank setting gives the companion in the program folder; quoted words keep their
    // spaces, and ';' splits nothing.
    const std::pair<std::string, std::vector<std::string>> casos[] = {
        {"", {folder_ + "/enviar_pdf_outlook"}},
        {"ProgramaOutlook=  \r\n", {folder_ + "/enviar_pdf_outlook"}},
        {"ProgramaOutlook=\"/opt/mi programa/env\" --perfil \"a b\" x;y\r\n",
         {"/opt/mi programa/env", "--perfil", "a b", "x;y"}},
        // The ini reader drops one pair of quotes around the whole value.
        {"ProgramaOutlook=\"\"/opt/mi programa/env\" \"a b\"\"\r\n", {"/opt/mi programa/env", "a b"}},
    };
    for (const auto &[linea, palabras] : casos) {
        std::ofstream(folder_ + "/zo000do.ini", std::ios::trunc) << "[Envios]\r\n" << linea;
        EXPECT_EQ(envios::LeerAjustesEnvios().ProgramaOutlook, palabras) << linea;
    }
}

TEST_F(OutlookTexto, TemporaryNamesAreDatedAndDrawnFromTheRuntimesSequence)
{
    EXPECT_EQ(o::GetWindowsTempFolder(), temporal());
    // Names are the prefix, eight digits, six digits and the drawn number; the extension comes out
    // with one dot whether it was given with one or not.
    const std::regex forma(R"(^pre_\d{8}_\d{6}_(\d{1,7})(\.log|\.html)$)");
    rt::Rnd(-1);
    const std::string a = o::TempFilePath("pre", "log");
    const std::string b = o::TempFilePath("pre", ".html");
    rt::Rnd(-1);
    const std::string c = o::TempFilePath("pre", "log");
    for (const std::string &nombre : {a, b, c}) {
        ASSERT_EQ(nombre.rfind(temporal(), 0), 0u) << nombre;
        std::smatch m;
        const std::string resto = nombre.substr(temporal().size());
        ASSERT_TRUE(std::regex_match(resto, m, forma)) << nombre;
        EXPECT_LE(std::stol(m[1].str()), 1000000);
    }
    // The same seed gives the same number; the next draw another.
    EXPECT_EQ(a.substr(a.rfind('_')), c.substr(c.rfind('_')));
    // The suffixes are compared without their extensions, four bytes for ".log" and five for
    // ".html", so only the numbers differ.
    EXPECT_NE(a.substr(a.rfind('_'), a.size() - a.rfind('_') - 4), b.substr(b.rfind('_'), b.size() - b.rfind('_') - 5));
}

TEST_F(OutlookTexto, Utf8FilesAndTheLogsLines)
{
    const std::string cuerpo = temporal() + "cuerpo.html";
    // The earlier, longer text must be gone: the file holds only the mark and the new text.
    std::ofstream(cuerpo) << "un texto anterior, más largo que el nuevo";
    o::SaveUtf8(cuerpo, "envío");
    EXPECT_EQ(leer(cuerpo), "\xEF\xBB\xBF"
                            "env\xC3\xADo");
    EXPECT_EQ(o::LeerUtf8(cuerpo), "envío");
    std::ofstream(temporal() + "latin.css", std::ios::binary) << "a\xEDz";
    // A byte that is not valid UTF-8 is read as a single-byte character, as the expected "aíz"
    // shows.
    EXPECT_EQ(o::LeerUtf8(temporal() + "latin.css"), "aíz");

    const std::string log = temporal() + "nuevo.log";
    o::AppendLogFile(log, "uno");
    o::AppendLogFile(log, "dos | tres");
    const auto lineas = lineasCrLf(log);
    ASSERT_EQ(lineas.size(), 2u);
    // Each line is the time stamp, " | " and the text; a '|' inside the text stays in the text.
    const std::regex linea(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \| (.*)$)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lineas[0], m, linea));
    EXPECT_EQ(m[1].str(), "uno");
    ASSERT_TRUE(std::regex_match(lineas[1], m, linea));
    EXPECT_EQ(m[1].str(), "dos | tres");
    EXPECT_TRUE(leer(log).ends_with("\r\n"));

    // Failures reach the caller.
    const std::string sinCarpeta = temporal() + "no/existe/x";
    // A path under a folder that does not exist makes each of the three throw rt::Error.
    EXPECT_THROW(o::SaveUtf8(sinCarpeta, "x"), rt::Error);
    EXPECT_THROW(o::AppendLogFile(sinCarpeta, "x"), rt::Error);
    EXPECT_THROW(o::LeerUtf8(sinCarpeta), rt::Error);
}

TEST_F(OutlookTexto, TheProcessOutputIsReadInLinesEndedByCrLf)
{
    QProcess proceso;
    // It waits for its input to close before it ends its last line.
    proceso.start("/bin/sh", {"-c", "printf 'uno\\r\\ndos\\n\\ntres'; printf 'e1\\n' >&2; read x; printf 'fin'"});
    ASSERT_TRUE(proceso.waitForStarted());
    std::string out, err;
    // Until it has ended, a line without its line feed waits.
    for (int vuelta = 0; vuelta < 30 && (out.size() < 12 || err.empty()); ++vuelta) {
        proceso.waitForReadyRead(1000);
        o::LeerSalidaProceso(proceso, out, err);
    }
    // LF endings come out as CRLF, and the unended "tres" is held back.
    EXPECT_EQ(out, "uno\r\ndos\r\n\r\n");
    EXPECT_EQ(err, "e1\r\n");
    // Closing its input lets the script print "fin" and end.
    proceso.closeWriteChannel();
    ASSERT_TRUE(proceso.waitForFinished());
    o::LeerSalidaProceso(proceso, out, err);
    // Once the process has ended, the held "tres" and "fin" come out as one last line, closed with
    // CRLF.
    EXPECT_EQ(out, "uno\r\ndos\r\n\r\ntresfin\r\n");
    EXPECT_EQ(err, "e1\r\n");
}

} // namespace
