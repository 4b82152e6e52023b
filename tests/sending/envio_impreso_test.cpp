// The automatic mailing through the program's own voucher printing, report
// driver and engine and PDF conversion, to the local SMTP test server: every
// family of kinds it mails (vouchers, receipts, payment orders with their
// retention certificates), by definition and forced, each mail read back
// from what the server saved and its PDFs read by pdftotext. Then accounts
// whose file names read alike, mailed one after another with one print made
// to fail and answered Abort, Retry or Ignore; payments of the tax kinds
// with the certificate of their own tax; a form mended while its box waits;
// two workstations (processes of their own) mailing in one second; the
// Outlook companion (a recording script) and the document link with
// accounts holding ";" and ","; an export folder that cannot be made,
// answered each way, and two programs in one working folder answering
// Ignore.
#include "impresion_real.h"

#include "cajas_con_accion.h"
#include "carpeta_bloqueada.h"
#include "command.h"
#include "platform/mail/smtp_fixture.h"
#include "scratch_folder.h"
#include "several_programs.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/exporters.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"
#include "platform/utility/env_temp_folder.h"
#include "platform/utility/own_files.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"
#include "transfer/frm_enviar_enlaces.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;
using KorvelPrint2::DestinoImpresion;

// The report driver's box for a failed print.
constexpr const char *CajaReporte = "Aviso al operador";

// The document's title, then per row the voucher's kind, id and account:
// a voucher's work rows joined to its header.
std::string definicionComprobante(const std::string &titulo)
{
    return R"({"format": "trelvox-report", "version": 1, "title": ")" + titulo + R"(",
  "source": {"tables": [
    {"name": "AUX_MV_CPTE", "columns": {"ID": "integer", "USUARIO": "text", "TC": "text", "IDCOMPROBANTE": "text",
      "IDCOMPLEMENTO": "integer"}},
    {"name": "V_MV_CPTE", "join": "inner", "on": [["AUX_MV_CPTE.IDCOMPROBANTE", "V_MV_CPTE.IDCOMPROBANTE"]],
      "columns": {"TC": "text", "IDCOMPROBANTE": "text", "IDCOMPLEMENTO": "integer", "CUENTA": "text"}}]},
  "columns": [{"heading": "Tipo", "value": "{V_MV_CPTE.TC}", "width": 10},
    {"heading": "Comprobante", "value": "{V_MV_CPTE.IDCOMPROBANTE}", "width": 30},
    {"heading": "Cuenta", "value": "{V_MV_CPTE.CUENTA}", "width": 30}],
  "page": {"orientation": "portrait", "fontSize": 8}})";
}

// A certificate reads the payment's header alone.
std::string definicionCertificado(const std::string &titulo)
{
    return R"({"format": "trelvox-report", "version": 1, "title": ")" + titulo + R"(",
  "source": {"tables": [
    {"name": "V_MV_CPTE", "columns": {"TC": "text", "IDCOMPROBANTE": "text", "CUENTA": "text"}}]},
  "columns": [{"heading": "Tipo", "value": "{V_MV_CPTE.TC}", "width": 10},
    {"heading": "Comprobante", "value": "{V_MV_CPTE.IDCOMPROBANTE}", "width": 30},
    {"heading": "Cuenta", "value": "{V_MV_CPTE.CUENTA}", "width": 30}],
  "page": {"orientation": "portrait", "fontSize": 8}})";
}

// One voucher of the test: its kind, id, account and the contact it goes to.
struct Comprobante
{
    std::string tc, id, cuenta, contacto;
};

// One PDF of a mail: its name and the text pdftotext reads in it.
struct Pdf
{
    std::string nombre, texto;
};

class EnvioImpreso : public sendingtest::ImpresionRealTest
{
protected:
    void SetUp() override
    {
        ImpresionRealTest::SetUp();
        for (const char *tc : {"FC", "NC", "ND", "PR", "CB", "LiqOPG"})
            formulario(tc, definicionComprobante(std::string("Documento ") + tc));
        for (const char *doc : {"RETIBR", "RETIGAN", "RETIVA"})
            formulario(doc, definicionCertificado(std::string("Constancia ") + doc));
    }
    void TearDown() override
    {
        envios::setPublicacionAdjuntos(nullptr);
        ImpresionRealTest::TearDown();
    }

    void formulario(const std::string &documento, const std::string &definicion) const
    {
        std::ofstream(folder_ + "/" + documento + ".rpt", std::ios::binary | std::ios::trunc) << definicion;
    }
    // The account, its one contact for every kind, and the voucher.
    void alta(const Comprobante &c)
    {
        const auto texto = [](const std::string &v) { return "'" + rt::Replace(v, "'", "''") + "'"; };
        if (!principal().scalar("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = " + texto(c.cuenta)))
            principal().exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES (" + texto(c.cuenta) + ", 'Cliente " +
                             rt::Replace(c.cuenta, "'", "''") +
                             "');"
                             "INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, email, CuentaRel, MAILPGCB, MAILOT, "
                             "MAILOC) VALUES ('x', " +
                             texto(c.contacto) + ", " + texto(c.cuenta) + ", 1, 0, 0)");
        principal().exec("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, IMPORTE) VALUES (" +
                         texto(c.tc) + ", " + texto(c.id) + ", 'V', " + texto(c.cuenta) + ", '2024-03-01', 100)");
    }
    void definicion(const std::string &tipos)
    {
        principal().exec("INSERT INTO v_ma_email (codigoactivador, baja, SinConfirmacion, De, Para, Asunto, mensaje) "
                         "VALUES ('" +
                         tipos + "', 0, 1, 'envios@x.test', '', 'Comprobante ', 'Le adjuntamos su comprobante.')");
    }
    // The automatic mailing of the voucher, as a caller holding it starts it.
    static void enviar(const Comprobante &c, bool forzar)
    {
        std::string cuenta = c.cuenta, tc = c.tc, fijo;
        rt::Variant id = c.id;
        bool pantalla = false;
        if (forzar)
            FrmEnviar::instancia().setEnvioAutomatico(1);
        FrmEnviar::instancia().VerificaeMail(cuenta, tc, id, pantalla, forzar, fijo);
    }

    static std::size_t guardados() { return mailtest::SmtpServer::instance().saved().size(); }
    static std::string textoPdf(const std::string &ruta)
    {
        const std::optional<std::string> texto = testsupport::runCommand({"pdftotext", ruta, "-"});
        EXPECT_TRUE(texto) << "pdftotext " << ruta;
        return texto.value_or("");
    }
    static std::vector<Pdf> pdfs(const QJsonObject &correo)
    {
        std::vector<Pdf> out;
        for (const auto &a : correo["attachments"].toArray()) {
            const QJsonObject adjunto = a.toObject();
            out.push_back(
                {adjunto["filename"].toString().toStdString(), textoPdf(adjunto["path"].toString().toStdString())});
        }
        return out;
    }
    // The document prints the voucher's kind, id and account.
    static void nombraComprobante(const Pdf &pdf, const Comprobante &c)
    {
        EXPECT_NE(pdf.texto.find(c.id), std::string::npos) << pdf.nombre << ":\n" << pdf.texto;
        EXPECT_NE(pdf.texto.find(c.cuenta), std::string::npos) << pdf.nombre << ":\n" << pdf.texto;
        EXPECT_NE(pdf.texto.find(c.tc), std::string::npos) << pdf.nombre << ":\n" << pdf.texto;
    }
    std::vector<std::string> estados()
    {
        std::vector<std::string> out;
        for (const auto &fila : principal().rows("SELECT Cuenta || '|' || idcomprobante || '|' || status "
                                                 "FROM v_ma_emailmov ORDER BY rowid"))
            out.push_back(fila[0].value_or("null"));
        return out;
    }
};

std::string mostradas(const std::vector<ui::ShownBox> &cajas)
{
    std::string out;
    for (const ui::ShownBox &b : cajas)
        out += "\n    " + b.title + ": " + b.prompt;
    return out;
}

// Every family by definition and forced: one mail each to the voucher's
// contact, its PDFs naming the voucher and the customer; a payment order
// carries its settlement and the three retention certificates.
TEST_F(EnvioImpreso, EveryKindIsMailedPrintedForRealByDefinitionAndForced)
{
    struct Caso
    {
        Comprobante c;
        std::vector<std::string> documentos; // the titles of its PDFs, in order
    };
    const std::vector<Caso> casos{
        {{"FC", "000100000011A", "C1", "c1@x.test"}, {"Documento FC"}},
        {{"NC", "000100000012A", "C2", "c2@x.test"}, {"Documento NC"}},
        {{"ND", "000100000013A", "C3", "c3@x.test"}, {"Documento ND"}},
        {{"PR", "000100000014A", "C4", "c4@x.test"}, {"Documento PR"}},
        {{"CB", "000100000015A", "C5", "c5@x.test"}, {"Documento CB"}},
        {{"PG", "000100000016X", "P1", "p1@x.test"},
         {"Documento LiqOPG", "Constancia RETIBR", "Constancia RETIGAN", "Constancia RETIVA"}},
    };
    for (const Caso &k : casos)
        alta(k.c);
    // The receipt applies an invoice of the customer's.
    principal().exec("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, IMPORTE) VALUES ('FC', "
                     "'009800000001A', 'V', 'C5', '2024-02-01', 100);"
                     "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                     "NUMERO_ORIGEN, LETRA_ORIGEN, CUENTA, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES "
                     "('CB', '0001', '00000015', 'A', 'FC', '0098', '00000001', 'A', 'C5', 100, 'CB', "
                     "'000100000015A')");
    // The payment retained gross income, income tax and VAT.
    principal().exec(
        "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, SUCURSAL, NUMERO, "
        "LETRA, CUENTA, [DEBE-HABER], IMPORTE, LIVA_Ret_IBtos, LIVA_Ret_Ganancias, LIVA_Ret_Perc) VALUES "
        "(1, 1, 1, 1, '2024-03-01', 'PG', '0001', '00000016', 'X', 'P1', 'D', 100, 3, 4, 5)");
    definicion("FC NC ND PR CB PG");

    for (const bool forzar : {false, true}) {
        for (const Caso &k : casos) {
            SCOPED_TRACE(k.c.tc + (forzar ? " forced" : " by definition"));
            testsupport::CajasConAccionInstaladas cajas;
            const std::size_t antes = guardados();

            enviar(k.c, forzar);

            const std::vector<QJsonObject> nuevos = correos(antes);
            ASSERT_EQ(nuevos.size(), 1u) << mostradas(cajas->shown());
            EXPECT_EQ(nuevos[0]["rcpt_tos"].toArray(), QJsonArray{QString::fromStdString(k.c.contacto)});
            const std::vector<Pdf> leidos = pdfs(nuevos[0]);
            ASSERT_EQ(leidos.size(), k.documentos.size()) << mostradas(cajas->shown());
            for (std::size_t i = 0; i < leidos.size(); ++i) {
                EXPECT_NE(leidos[i].texto.find(k.documentos[i]), std::string::npos) << leidos[i].nombre << ":\n"
                                                                                    << leidos[i].texto;
                nombraComprobante(leidos[i], k.c);
            }
            // Only the notice that the mail went.
            ASSERT_EQ(cajas->shown().size(), 1u) << mostradas(cajas->shown());
            EXPECT_EQ(cajas->shown()[0].prompt, "Mensaje Enviado correctamente");
            EXPECT_EQ(estados().back(), k.c.cuenta + "|" + k.c.id + "|OK");
            EXPECT_FALSE(FrmEnviar::instancia().cargada());
        }
    }
}

// A payment of kind IBR, GAN or IVA has the kind of the certificate of that
// tax (gross income, income tax, VAT), whose file took the settlement's name
// and replaced it: the mail carried the certificate twice and no settlement.
// Each document now has a file of its own, the payment's kind keeping its
// first name for the settlement.
TEST_F(EnvioImpreso, APaymentOfATaxKindCarriesItsSettlementBesideTheCertificateOfThatTax)
{
    struct Caso
    {
        Comprobante c;
        std::vector<std::string> nombres; // the settlement's, then each certificate's
    };
    const std::vector<Caso> casos{
        {{"IBR", "000100000021X", "P21", "p21@x.test"},
         {"P21_IBR1.PDF", "P21_IBR2.PDF", "P21_GAN1.PDF", "P21_IVA1.PDF"}},
        {{"GAN", "000100000022X", "P22", "p22@x.test"},
         {"P22_GAN1.PDF", "P22_IBR1.PDF", "P22_GAN2.PDF", "P22_IVA1.PDF"}},
        {{"IVA", "000100000023X", "P23", "p23@x.test"},
         {"P23_IVA1.PDF", "P23_IBR1.PDF", "P23_GAN1.PDF", "P23_IVA2.PDF"}},
    };
    const std::vector<std::string> documentos{"Documento LiqOPG", "Constancia RETIBR", "Constancia RETIGAN",
                                              "Constancia RETIVA"};
    int asiento = 20;
    for (const Caso &k : casos) {
        alta(k.c);
        // The payment retained gross income, income tax and VAT.
        principal().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, "
                         "SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, LIVA_Ret_IBtos, LIVA_Ret_Ganancias, "
                         "LIVA_Ret_Perc) VALUES (1, 1, " +
                         std::to_string(++asiento) + ", 1, '2024-03-01', '" + k.c.tc + "', '" + k.c.id.substr(0, 4) +
                         "', '" + k.c.id.substr(4, 8) + "', 'X', '" + k.c.cuenta + "', 'D', 100, 3, 4, 5)");
    }
    definicion("IBR GAN IVA");
    // The voucher printing chooses no report of its own for these kinds: the
    // settlement reaches the report driver with an empty report name, which
    // it reads as the program folder's ".rpt".
    formulario("", definicionComprobante("Documento LiqOPG"));

    for (const bool forzar : {false, true}) {
        for (const Caso &k : casos) {
            SCOPED_TRACE(k.c.tc + (forzar ? " forced" : " by definition"));
            testsupport::CajasConAccionInstaladas cajas;
            const std::size_t antes = guardados();

            enviar(k.c, forzar);

            const std::vector<QJsonObject> nuevos = correos(antes);
            ASSERT_EQ(nuevos.size(), 1u) << mostradas(cajas->shown());
            const std::vector<Pdf> leidos = pdfs(nuevos[0]);
            ASSERT_EQ(leidos.size(), documentos.size()) << mostradas(cajas->shown());
            for (std::size_t i = 0; i < leidos.size(); ++i) {
                EXPECT_EQ(leidos[i].nombre, k.nombres[i]);
                EXPECT_NE(leidos[i].texto.find(documentos[i]), std::string::npos) << leidos[i].nombre << ":\n"
                                                                                  << leidos[i].texto;
                nombraComprobante(leidos[i], k.c);
            }
            ASSERT_EQ(cajas->shown().size(), 1u) << mostradas(cajas->shown());
            EXPECT_EQ(cajas->shown()[0].prompt, "Mensaje Enviado correctamente");
            EXPECT_EQ(estados().back(), k.c.cuenta + "|" + k.c.id + "|OK");
        }
    }
}

// The folder the mailing exports to `segundos` from now (the one
// eMailAux::CarpetaEnvio::Crear makes at that moment), made now.
std::string carpetaEnvio(const std::string &temporal, int segundos)
{
    const rt::RegionalSettings &regional = rt::regional();
    const std::string fecha = rt::Replace(rt::formatDate(rt::Date(), regional.shortDate), "/", "-");
    const std::string hora =
        rt::Replace(rt::formatDate(rt::DateAdd("s", segundos, rt::Time()), regional.longTime), ":", ".");
    std::string carpeta = temporal;
    for (const std::string &nivel : {std::string("E-MAILS"), std::string("ENVIOS"), fecha, hora}) {
        carpeta += nivel + "/";
        platform::makeOwnFolder(carpeta);
    }
    return carpeta;
}

// Five accounts whose file names read alike or held a list separator, one
// invoice each, mailed one after another; the second one's print fails and
// the operator answers the report's box. Another account's file of the same
// name stands in the export folder (the first account's, made in the same
// second, and copies of it in the next seconds' folders): no mail carries
// another voucher's file, and the failed one is told and neither sent nor
// logged.
TEST_F(EnvioImpreso, AFailedPrintSendsNothingAndNoMailCarriesAnotherVouchersFile)
{
    const std::vector<std::string> cuentas{"CLI/001", "CLI_001", "CLI\\001", "CLI;001", "CLI,001"};
    definicion("FC");
    const std::string falla = "CLI_001";
    struct Respuesta
    {
        const char *nombre;
        int respuesta;
    };
    int vuelta = 0;
    for (const Respuesta &r :
         {Respuesta{"Abort", vb::Abort}, Respuesta{"Retry", vb::Retry}, Respuesta{"Ignore", vb::Ignore}}) {
        SCOPED_TRACE(r.nombre);
        ++vuelta;
        std::vector<Comprobante> comprobantes;
        for (std::size_t i = 0; i < cuentas.size(); ++i) {
            const std::string n = std::to_string(vuelta * 10 + int(i));
            comprobantes.push_back({"FC", "00020000" + std::string(4 - n.size(), '0') + n + "A", cuentas[i],
                                    "cli" + std::to_string(i) + "@x.test"});
            alta(comprobantes.back());
        }
        const std::size_t antes = guardados();
        const std::size_t filasAntes = estados().size();
        std::vector<ui::ShownBox> cajasFalla;
        for (const Comprobante &c : comprobantes) {
            SCOPED_TRACE(c.cuenta);
            testsupport::CajasConAccionInstaladas cajas;
            const bool falla_ = c.cuenta == falla;
            if (falla_) {
                // The first account's files, under this one's names, where
                // the mailing may write now or in the next seconds.
                fs::path hecho;
                for (const auto &e : fs::recursive_directory_iterator(temporal() + "E-MAILS/ENVIOS"))
                    if (e.path().filename() == "CLI_001_FC1.PDF" &&
                        (hecho.empty() || e.last_write_time() > fs::last_write_time(hecho)))
                        hecho = e.path();
                ASSERT_FALSE(hecho.empty());
                for (int s = 0; s <= 2; ++s) {
                    const std::string carpeta = carpetaEnvio(temporal(), s);
                    for (const char *ext : {".PDF", ".RPT"})
                        if (!fs::exists(carpeta + "CLI_001_FC1" + ext))
                            fs::copy_file(fs::path(hecho).replace_extension(ext), carpeta + "CLI_001_FC1" + ext);
                }
                formulario("FC", "{ no es un reporte");
                cajas->mientrasEspera(CajaReporte, [&] {
                    if (r.respuesta == vb::Retry)
                        formulario("FC", definicionComprobante("Documento FC"));
                });
                cajas->alwaysAnswerFor(CajaReporte, r.respuesta);
                cajas->alwaysAnswerFor("Aviso", vb::OK);
            }

            enviar(c, false);

            if (falla_) {
                formulario("FC", definicionComprobante("Documento FC"));
                cajasFalla = cajas->shown();
            }
        }

        const std::vector<QJsonObject> nuevos = correos(antes);
        const bool reintento = r.respuesta == vb::Retry;
        ASSERT_EQ(nuevos.size(), reintento ? cuentas.size() : cuentas.size() - 1) << mostradas(cajasFalla);
        std::size_t m = 0;
        std::vector<std::string> filas;
        for (const Comprobante &c : comprobantes) {
            if (c.cuenta == falla && !reintento)
                continue;
            SCOPED_TRACE(c.cuenta);
            const QJsonObject &correo = nuevos[m++];
            EXPECT_EQ(correo["rcpt_tos"].toArray(), QJsonArray{QString::fromStdString(c.contacto)});
            const std::vector<Pdf> leidos = pdfs(correo);
            ASSERT_EQ(leidos.size(), 1u);
            // Its own voucher, and no other account's.
            nombraComprobante(leidos[0], c);
            for (const Comprobante &otro : comprobantes) {
                if (otro.id != c.id) {
                    EXPECT_EQ(leidos[0].texto.find(otro.id), std::string::npos) << leidos[0].texto;
                }
            }
            EXPECT_EQ(leidos[0].nombre.find_first_of(";,\\/"), std::string::npos) << leidos[0].nombre;
            filas.push_back(c.cuenta + "|" + c.id + "|OK");
        }
        const std::vector<std::string> todas = estados();
        EXPECT_EQ(std::vector<std::string>(todas.begin() + std::ptrdiff_t(filasAntes), todas.end()), filas);

        // The report's box, then (unless the retry printed it) the notice
        // that the voucher was not printed nor sent.
        ASSERT_FALSE(cajasFalla.empty());
        EXPECT_EQ(cajasFalla.front().title, CajaReporte);
        const Comprobante &fallido = comprobantes[1];
        if (reintento) {
            EXPECT_EQ(cajasFalla.back().prompt, "Mensaje Enviado correctamente") << mostradas(cajasFalla);
        } else {
            EXPECT_EQ(cajasFalla.back().prompt, "No se pudo imprimir el documento FC del comprobante FC " + fallido.id +
                                                    ".\r\nNo se envió. Vuelva a intentarlo.")
                << mostradas(cajasFalla);
            EXPECT_EQ(cajasFalla.back().title, "Aviso");
        }
    }
}

// A form broken when its print runs, mended while the report's box waits:
// Retry prints the mended form, and the mail goes with every document. The
// print reads the workstation's cached copy of the form (TEMP names a
// folder); Retry used to read the copy made before the mend, and failed the
// same for ever.
TEST_F(EnvioImpreso, AFormMendedWhileItsBoxWaitsIsPrintedByRetry)
{
    struct Caso
    {
        const char *documento; // the form broken
        Comprobante c;
        std::vector<std::string> documentos; // the titles of its PDFs, in order
    };
    const std::vector<Caso> casos{
        {"FC", {"FC", "000100000031A", "C31", "c31@x.test"}, {"Documento FC"}},
        {"LiqOPG", {"PG", "000100000032X", "P32", "p32@x.test"}, {"Documento LiqOPG", "Constancia RETIGAN"}},
        {"RETIGAN", {"PG", "000100000033X", "P33", "p33@x.test"}, {"Documento LiqOPG", "Constancia RETIGAN"}},
    };
    int asiento = 30;
    for (const Caso &k : casos) {
        alta(k.c);
        principal().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, "
                         "SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, LIVA_Ret_Ganancias) VALUES (1, 1, " +
                         std::to_string(++asiento) + ", 1, '2024-03-01', '" + k.c.tc + "', '" + k.c.id.substr(0, 4) +
                         "', '" + k.c.id.substr(4, 8) + "', '" + k.c.id.substr(12) + "', '" + k.c.cuenta +
                         "', 'D', 100, 4)");
    }
    definicion("FC PG");

    for (const Caso &k : casos) {
        SCOPED_TRACE(k.documento);
        const std::string sano = sendingtest::leer(folder_ + "/" + k.documento + ".rpt");
        formulario(k.documento, "{ no es un reporte");
        testsupport::CajasConAccionInstaladas cajas;
        // Mended once, at the first box; every box answered Retry (a Retry
        // that read the old copy would bring the box back for ever: the
        // fourth is a failure, answered Abort).
        cajas->mientrasEspera(CajaReporte, [&] {
            formulario(k.documento, sano);
            if (cajas->esperas >= 3)
                cajas->answerFor(CajaReporte, vb::Abort);
            else
                cajas->answerFor(CajaReporte, vb::Retry);
        });
        cajas->alwaysAnswerFor("Aviso", vb::OK);
        const std::size_t antes = guardados();

        enviar(k.c, false);

        EXPECT_EQ(cajas->esperas, 1) << mostradas(cajas->shown());
        const std::vector<QJsonObject> nuevos = correos(antes);
        ASSERT_EQ(nuevos.size(), 1u) << mostradas(cajas->shown());
        const std::vector<Pdf> leidos = pdfs(nuevos[0]);
        ASSERT_EQ(leidos.size(), k.documentos.size()) << mostradas(cajas->shown());
        for (std::size_t i = 0; i < leidos.size(); ++i) {
            EXPECT_NE(leidos[i].texto.find(k.documentos[i]), std::string::npos) << leidos[i].nombre << ":\n"
                                                                                << leidos[i].texto;
            nombraComprobante(leidos[i], k.c);
        }
        EXPECT_EQ(cajas->shown().back().prompt, "Mensaje Enviado correctamente") << mostradas(cajas->shown());
        EXPECT_EQ(estados().back(), k.c.cuenta + "|" + k.c.id + "|OK");
    }
}

// Two workstations of one user whose temporary folders are one, mailing in
// the same second vouchers of accounts whose files are named alike: each is
// a process of its own (this test run again), with its own database, mail
// server and print. They meet before each round, and in most rounds again
// between printing the voucher and mailing it, so that both have written
// before either sends. Old fault: the two shared the second's export folder,
// and one customer's mail carried the other workstation's invoice, told sent.
constexpr int RondasDosPuestos = 20;

TEST_F(EnvioImpreso, TwoWorkstationsMailingInOneSecondEachMailTheirOwnVoucher)
{
    if (const std::optional<int> puesto = testsupport::programNumber()) {
        // One workstation: the temporary folder the two share.
        const std::string temporal = testsupport::sharedFolder() + "/temporal";
        ::setenv("TEMP", temporal.c_str(), 1);
        ::setenv("TMP", temporal.c_str(), 1);
        definicion("FC");
        // Both draw the same rounds: which names collide, and whether they
        // meet again between print and mail.
        std::mt19937 sorteo(140);
        const std::vector<std::array<std::string, 2>> pares{
            {"CLI/001", "CLI_001"}, {"CLI;001", "CLI,001"}, {"CLI_001", "CLI_001"}, {"CLI\\001", "CLI/001"}};
        int ronda = 0;
        bool tambienImpreso = false;
        auto real = DestinoImpresion::setImpresor(nullptr);
        DestinoImpresion::setImpresor([&](DestinoImpresion::Impresion &p) {
            const KorvelPrint2::Entrega entrega = real(p);
            for (const auto &[propiedad, valor] : p.PropiedadesCorreo)
                if (propiedad == "PrintFileType" && valor.toLong() != report::exportcode::Html && tambienImpreso) {
                    EXPECT_TRUE(testsupport::meet("impreso-" + std::to_string(ronda))) << "round " << ronda;
                }
            return entrega;
        });
        for (ronda = 0; ronda < RondasDosPuestos; ++ronda) {
            const auto &par = pares[sorteo() % pares.size()];
            tambienImpreso = sorteo() % 4 != 0;
            const std::string n = std::to_string(ronda);
            const auto comprobante = [&](int p) {
                return Comprobante{"FC",
                                   "000" + std::to_string(5 + p) + "0000" + std::string(4 - n.size(), '0') + n + "A",
                                   par[std::size_t(p)], "puesto" + std::to_string(p) + "@x.test"};
            };
            const Comprobante propio = comprobante(*puesto), otro = comprobante(1 - *puesto);
            const std::string caso = "round " + n + " (seed 140): " + propio.cuenta + " " + propio.id + " beside " +
                                     otro.cuenta + " " + otro.id;
            alta(propio);
            testsupport::CajasConAccionInstaladas cajas;
            const std::size_t antes = guardados();
            ASSERT_TRUE(testsupport::meet("ronda-" + n)) << caso;

            enviar(propio, false);

            const std::vector<QJsonObject> nuevos = correos(antes);
            ASSERT_EQ(nuevos.size(), 1u) << caso << mostradas(cajas->shown());
            const std::vector<Pdf> leidos = pdfs(nuevos[0]);
            ASSERT_EQ(leidos.size(), 1u) << caso;
            EXPECT_NE(leidos[0].texto.find(propio.id), std::string::npos) << caso << ":\n" << leidos[0].texto;
            EXPECT_EQ(leidos[0].texto.find(otro.id), std::string::npos) << caso << ":\n" << leidos[0].texto;
            EXPECT_EQ(estados().back(), propio.cuenta + "|" + propio.id + "|OK") << caso;
        }
        DestinoImpresion::setImpresor(std::move(real));
        return;
    }

    const testsupport::ScratchFolder compartida("dos-puestos-");
    fs::create_directory(compartida.file("temporal"));
    const std::vector<testsupport::ProgramEnd> fines = testsupport::runPrograms(compartida.path());
    for (int puesto = 0; puesto < 2; ++puesto)
        EXPECT_TRUE(fines[std::size_t(puesto)].ok) << "workstation " << puesto << ":\n"
                                                   << fines[std::size_t(puesto)].output;
}

// The Outlook companion takes the mailing's own file of an account holding
// ";" or ",": one attachment, the voucher's own, and the sending logged "OK".
TEST_F(EnvioImpreso, TheOutlookCompanionTakesTheFileOfAnAccountWithASeparator)
{
    const std::string programa = folder_ + "/enviar_pdf_outlook";
    definicion("FC");
    ajuste("eMail_Outlook", "SI");
    int n = 0;
    for (const std::string cuenta : {"CLI;001", "CLI,001"}) {
        SCOPED_TRACE(cuenta);
        std::ofstream(programa, std::ios::trunc) << sendingtest::CompaneroQueAnota << "exit 0\n";
        fs::permissions(programa, fs::perms::owner_all, fs::perm_options::add);
        fs::remove(folder_ + "/llamadas");
        fs::remove(folder_ + "/adjunto.pdf");
        const Comprobante c{"FC", "00030000000" + std::to_string(++n) + "A", cuenta, "outlook@x.test"};
        alta(c);
        testsupport::CajasConAccionInstaladas cajas;

        enviar(c, false);

        std::ifstream in(folder_ + "/llamadas");
        std::vector<std::string> argumentos;
        for (std::string linea; std::getline(in, linea);)
            if (linea != "---")
                argumentos.push_back(linea);
        const auto attach = std::find(argumentos.begin(), argumentos.end(), "--attach");
        ASSERT_NE(attach, argumentos.end()) << mostradas(cajas->shown());
        ASSERT_EQ(attach + 2, argumentos.end());
        EXPECT_EQ(fs::path(*(attach + 1)).filename(), "CLI_001_FC1.PDF");
        nombraComprobante({"adjunto.pdf", textoPdf(folder_ + "/adjunto.pdf")}, c);
        EXPECT_EQ(estados().back(), cuenta + "|" + c.id + "|OK") << mostradas(cajas->shown());
    }
}

// The upload of the document link, recorded: the file it is given, and a
// link of the test's own.
class EnlacesGrabados : public FrmEnviarEnlaces
{
public:
    std::vector<std::string> &subidos;
    explicit EnlacesGrabados(std::vector<std::string> &s) : subidos(s) {}
    std::optional<std::string> uploadAdjuntoWeb(bool, std::string &archivoOriginal, std::string &, std::string &,
                                                bool &, bool &, bool &) override
    {
        subidos.push_back(archivoOriginal);
        return std::string("https://x.test/documento");
    }
};

// The document link prints the voucher of an account holding ";" or "," to
// one file, publishes it and mails it whole.
TEST_F(EnvioImpreso, TheDocumentLinkPublishesAndMailsTheFileOfAnAccountWithASeparator)
{
    std::vector<std::string> subidos;
    envios::setPublicacionAdjuntos(std::make_unique<EnlacesGrabados>(subidos));
    int n = 0;
    for (const std::string cuenta : {"CLI;001", "CLI,001"}) {
        SCOPED_TRACE(cuenta);
        const Comprobante c{"FC", "0004" + std::string("0000000") + std::to_string(++n) + "A", cuenta, "enlace@x.test"};
        alta(c);
        subidos.clear();
        testsupport::CajasConAccionInstaladas cajas;
        FrmEnviar &f = sendingtest::ventanaDeFactura(c.contacto);
        sendingtest::ponerComprobante(c.tc, c.id, c.cuenta);
        std::string suc = c.id.substr(0, 4), nro = c.id.substr(4, 8), letra = c.id.substr(12), archivo, adjunto;
        bool cambiar = false;
        const std::size_t antes = guardados();

        f.ObtenerLink(suc, nro, letra, cambiar, archivo, adjunto);
        ASSERT_EQ(f.EnvioActual().mensaje.adjuntos, std::vector<std::string>{adjunto}) << mostradas(cajas->shown());
        EXPECT_EQ(fs::path(adjunto).filename(), "CLI_0011.PDF");
        ASSERT_EQ(subidos, std::vector<std::string>{adjunto});
        nombraComprobante({adjunto, textoPdf(adjunto)}, c);
        f.cmdSend_Click();

        const std::vector<QJsonObject> nuevos = correos(antes);
        ASSERT_EQ(nuevos.size(), 1u) << mostradas(cajas->shown());
        const std::vector<Pdf> leidos = pdfs(nuevos[0]);
        ASSERT_EQ(leidos.size(), 1u);
        EXPECT_EQ(leidos[0].nombre, "CLI_0011.PDF");
        nombraComprobante(leidos[0], c);
    }
}

} // namespace

namespace {

// The voucher mailing and the document link with an export folder that
// cannot be made, in a process started in the operator's working folder
// (carpeta_bloqueada.h), where files of the names the mailing writes stand.
// Each case is answered Abort, Ignore, and Retry after the operator mended
// it while the box waited: the box names the folder and the cause; Abort
// and Ignore mail nothing and are told so (Ignore went on with no folder
// and wrote every document into the working folder, deleting or replacing
// the operator's files there and mailing them, told sent); Retry mails the
// voucher's own document; the working folder stays as it was.
class EnvioImpresoBloqueado : public EnvioImpreso
{
protected:
    void casos(sendingtest::Bloqueo bloqueo)
    {
        sendingtest::casosEnSuProceso(bloqueo, [&](const std::string &temporal) { enElProceso(bloqueo, temporal); });
    }

private:
    void enElProceso(sendingtest::Bloqueo bloqueo, const std::string &temporal)
    {
        const std::string trabajo = fs::current_path().string();
        const sendingtest::ArchivosDelOperador operador(
            trabajo, {"F1_FC1.PDF", "F1_FC1.RPT", "F1_FC1.pdf", "F1_FC.htm", "F1.htm", "F11.PDF", "F11.RPT"});
        definicion("FC");
        int n = 0;
        for (const sendingtest::CasoBloqueo &caso : sendingtest::casosBloqueo()) {
            if (caso.bloqueo != bloqueo)
                continue;
            for (const int respuesta : {vb::Abort, vb::Ignore, vb::Retry}) {
                const std::string m = std::to_string(++n);
                const Comprobante c{"FC", "00060000" + std::string(4 - m.size(), '0') + m + "A", "F1", "f1@x.test"};
                const std::string que = caso.nombre() + ", answered " + sendingtest::respuestaDicha(respuesta);
                SCOPED_TRACE(que);
                alta(c);
                const std::size_t antes = guardados(), filas = estados().size();
                const std::string bloqueada = sendingtest::bloquear(caso, temporal);
                testsupport::CajasConAccionInstaladas cajas;
                cajas->alMostrar = [&](const std::string &titulo, const std::string &) {
                    if (titulo.find("VerificaeMail") == std::string::npos) {
                        cajas->answerFor(titulo, vb::OK);
                        return;
                    }
                    // Mended while the box waits; a box again after that is a failure.
                    const bool primera = ++cajas->esperas == 1;
                    if (respuesta == vb::Retry && primera)
                        sendingtest::desbloquear(caso, temporal);
                    cajas->answerFor(titulo, primera ? respuesta : vb::Abort);
                };

                enviar(c, false);
                sendingtest::desbloquear(caso, temporal);

                const std::vector<ui::ShownBox> &vistas = cajas->shown();
                ASSERT_FALSE(vistas.empty());
                // The folder and the cause, in the box's own form.
                const std::string &caja = vistas.front().prompt;
                EXPECT_NE(vistas.front().title.find("VerificaeMail"), std::string::npos) << mostradas(vistas);
                EXPECT_EQ(caja.rfind("Ha ocurrido el Siguiente Error (75) No se pudo crear la carpeta de envío \"", 0),
                          0u)
                    << caja;
                if (caso.nivel < 3) {
                    EXPECT_NE(caja.find("\"" + platform::shownFolder(bloqueada) + "\""), std::string::npos) << caja;
                }
                EXPECT_NE(caja.find(caso.motivo()), std::string::npos) << caja;
                EXPECT_EQ(cajas->esperas, 1) << mostradas(vistas);

                const std::vector<QJsonObject> nuevos = correos(antes);
                const std::vector<std::string> todas = estados();
                const std::vector<std::string> filasNuevas(todas.begin() + std::ptrdiff_t(filas), todas.end());
                if (respuesta == vb::Retry) {
                    ASSERT_EQ(nuevos.size(), 1u) << mostradas(vistas);
                    const std::vector<Pdf> leidos = pdfs(nuevos[0]);
                    ASSERT_EQ(leidos.size(), 1u);
                    EXPECT_EQ(leidos[0].nombre, "F1_FC1.PDF");
                    nombraComprobante(leidos[0], c);
                    EXPECT_EQ(vistas.back().prompt, "Mensaje Enviado correctamente") << mostradas(vistas);
                    EXPECT_EQ(filasNuevas, std::vector<std::string>{"F1|" + c.id + "|OK"});
                } else {
                    EXPECT_TRUE(nuevos.empty()) << mostradas(vistas);
                    EXPECT_TRUE(filasNuevas.empty());
                    if (respuesta == vb::Abort) {
                        EXPECT_EQ(vistas.size(), 1u) << mostradas(vistas);
                    } else {
                        ASSERT_EQ(vistas.size(), 2u) << mostradas(vistas);
                        EXPECT_EQ(vistas[1].prompt, "No se pudo imprimir el documento FC del comprobante FC " + c.id +
                                                        ".\r\nNo se envió. Vuelva a intentarlo.");
                    }
                }
                EXPECT_EQ(operador.cambios(), "");
                FrmEnviar::instancia().Unload();
            }
            if (caso.nivel == 0)
                enlace(caso, temporal, operador);
        }
    }

    // The document link: the folder's error reaches its caller, nothing
    // is printed or published; mended, the link is made from the folder.
    void enlace(const sendingtest::CasoBloqueo &caso, const std::string &temporal,
                const sendingtest::ArchivosDelOperador &operador)
    {
        SCOPED_TRACE("the document link, " + caso.nombre());
        std::vector<std::string> subidos;
        envios::setPublicacionAdjuntos(std::make_unique<EnlacesGrabados>(subidos));
        const Comprobante c{"FC", "000700000001A", "F1", "enlace@x.test"};
        alta(c);
        testsupport::CajasConAccionInstaladas cajas;
        FrmEnviar &f = sendingtest::ventanaDeFactura(c.contacto);
        sendingtest::ponerComprobante(c.tc, c.id, c.cuenta);
        const std::string bloqueada = sendingtest::bloquear(caso, temporal);
        std::string suc = c.id.substr(0, 4), nro = c.id.substr(4, 8), letra = c.id.substr(12), archivo, adjunto;
        bool cambiar = false;
        std::string dicho;
        try {
            f.ObtenerLink(suc, nro, letra, cambiar, archivo, adjunto);
        } catch (const rt::Error &e) {
            dicho = std::to_string(e.number()) + " " + e.description();
        }
        EXPECT_EQ(
            dicho.rfind("75 No se pudo crear la carpeta de envío \"" + platform::shownFolder(bloqueada) + "\"", 0), 0u)
            << dicho;
        EXPECT_NE(dicho.find(caso.motivo()), std::string::npos) << dicho;
        EXPECT_TRUE(subidos.empty());
        EXPECT_EQ(operador.cambios(), "");

        sendingtest::desbloquear(caso, temporal);
        archivo.clear();
        f.ObtenerLink(suc, nro, letra, cambiar, archivo, adjunto);
        ASSERT_EQ(subidos, std::vector<std::string>{adjunto});
        EXPECT_EQ(adjunto.rfind(temporal + "E-MAILS/ENVIOS/", 0), 0u) << adjunto;
        nombraComprobante({adjunto, textoPdf(adjunto)}, c);
        EXPECT_EQ(operador.cambios(), "");
        f.Unload();
        envios::setPublicacionAdjuntos(nullptr);
    }
};

TEST_F(EnvioImpresoBloqueado, AReadOnlyTemporaryFolderWritesNothingElsewhereAndMailsNothingNotWritten)
{
    casos(sendingtest::Bloqueo::SoloLectura);
}

TEST_F(EnvioImpresoBloqueado, AFileInPlaceOfAnExportFolderWritesNothingElsewhereAndMailsNothingNotWritten)
{
    casos(sendingtest::Bloqueo::ArchivoEnMedio);
}

TEST_F(EnvioImpresoBloqueado, AFullVolumeWritesNothingElsewhereAndMailsNothingNotWritten)
{
    casos(sendingtest::Bloqueo::VolumenLleno);
}

// Two programs started in one working folder mail vouchers of one account
// in the same second, each with its own temporary folder blocked (a file in
// place of "E-MAILS") or free, drawn for each round, every box answered
// Ignore. They meet before each round and again where each writes (the
// print, or the folder's box). Old fault: both went on into the working
// folder, wrote files of the same names, and mails carried the other
// program's invoice, each told sent and logged "OK". Every mail carries its
// own voucher, a blocked program mails nothing and says so.
constexpr int RondasIgnorar = 8;

TEST_F(EnvioImpreso, TwoProgramsInOneWorkingFolderAnsweringIgnoreMailOnlyTheirOwnVouchers)
{
    if (const std::optional<int> programa = testsupport::programNumber()) {
        const std::string bloqueada = testsupport::sharedFolder() + "/bloqueada/";
        const std::string libre = testsupport::sharedFolder() + "/libre/";
        definicion("FC");
        std::mt19937 sorteo(146);
        int ronda = 0;
        std::array<bool, 2> bloqueado{};
        auto real = DestinoImpresion::setImpresor(nullptr);
        DestinoImpresion::setImpresor([&](DestinoImpresion::Impresion &p) {
            const KorvelPrint2::Entrega entrega = real(p);
            for (const auto &[propiedad, valor] : p.PropiedadesCorreo)
                if (propiedad == "PrintFileType" && valor.toLong() != report::exportcode::Html) {
                    EXPECT_TRUE(testsupport::meet("paso-" + std::to_string(ronda))) << "round " << ronda;
                }
            return entrega;
        });
        for (ronda = 0; ronda < RondasIgnorar; ++ronda) {
            for (bool &b : bloqueado)
                b = sorteo() % 3 != 0;
            const std::string temporal = bloqueado[std::size_t(*programa)] ? bloqueada : libre;
            ::setenv("TEMP", temporal.c_str(), 1);
            ::setenv("TMP", temporal.c_str(), 1);
            const std::string n = std::to_string(ronda);
            const auto comprobante = [&](int p) {
                return Comprobante{"FC", "000" + std::to_string(8 + p) + "0000000" + n + "A", "F1",
                                   "programa" + std::to_string(p) + "@x.test"};
            };
            const Comprobante propio = comprobante(*programa), otro = comprobante(1 - *programa);
            const std::string caso = "round " + n + " (seed 146): " + propio.id + (bloqueado[0] ? ", 0 blocked" : "") +
                                     (bloqueado[1] ? ", 1 blocked" : "");
            alta(propio);
            testsupport::CajasConAccionInstaladas cajas;
            cajas->alMostrar = [&](const std::string &titulo, const std::string &) {
                if (titulo.find("VerificaeMail") == std::string::npos) {
                    cajas->answerFor(titulo, vb::OK);
                    return;
                }
                if (++cajas->esperas == 1) {
                    EXPECT_TRUE(testsupport::meet("paso-" + std::to_string(ronda))) << caso;
                }
                cajas->answerFor(titulo, vb::Ignore);
            };
            const std::size_t antes = guardados(), filas = estados().size();
            ASSERT_TRUE(testsupport::meet("ronda-" + n)) << caso;

            enviar(propio, false);

            const std::vector<QJsonObject> nuevos = correos(antes);
            if (bloqueado[std::size_t(*programa)]) {
                EXPECT_TRUE(nuevos.empty()) << caso << mostradas(cajas->shown());
                EXPECT_EQ(estados().size(), filas) << caso;
                ASSERT_FALSE(cajas->shown().empty()) << caso;
                EXPECT_EQ(cajas->shown().back().prompt, "No se pudo imprimir el documento FC del comprobante FC " +
                                                            propio.id + ".\r\nNo se envió. Vuelva a intentarlo.")
                    << caso;
            } else {
                ASSERT_EQ(nuevos.size(), 1u) << caso << mostradas(cajas->shown());
                const std::vector<Pdf> leidos = pdfs(nuevos[0]);
                ASSERT_EQ(leidos.size(), 1u) << caso;
                EXPECT_NE(leidos[0].texto.find(propio.id), std::string::npos) << caso << ":\n" << leidos[0].texto;
                EXPECT_EQ(leidos[0].texto.find(otro.id), std::string::npos) << caso << ":\n" << leidos[0].texto;
                EXPECT_EQ(estados().back(), "F1|" + propio.id + "|OK") << caso;
            }
            FrmEnviar::instancia().Unload();
        }
        DestinoImpresion::setImpresor(std::move(real));
        return;
    }

    const testsupport::ScratchFolder compartida("ignorar-");
    const std::string trabajo = compartida.file("trabajo");
    for (const char *carpeta : {"trabajo", "bloqueada", "libre"}) {
        fs::create_directory(compartida.file(carpeta));
        fs::permissions(compartida.file(carpeta), fs::perms::owner_all);
    }
    std::ofstream(compartida.file("bloqueada/E-MAILS")) << "no es una carpeta";
    const sendingtest::ArchivosDelOperador operador(trabajo, {"F1_FC1.PDF", "F1_FC1.RPT", "F1_FC.htm"});
    testsupport::ProgramSetting inicio;
    inicio.workingFolder = trabajo;
    const std::vector<testsupport::ProgramEnd> fines = testsupport::runPrograms(compartida.path(), 2, inicio);
    for (int programa = 0; programa < 2; ++programa)
        EXPECT_TRUE(fines[std::size_t(programa)].ok) << "program " << programa << ":\n"
                                                     << fines[std::size_t(programa)].output;
    EXPECT_EQ(operador.cambios(), "");
}

} // namespace
