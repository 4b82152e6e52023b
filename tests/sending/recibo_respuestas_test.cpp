// A collection receipt mailed by the send window's automatic mailing, with a
// write of its print rows failing: the operator's answer to the builder's box
// decides what is printed and mailed. Retry (the failure mended meanwhile by
// another program) prints the receipt whole; Ignore prints it with the failed
// row left out; Abort prints and mails nothing and says so. A copy the
// database refuses is told in the same box: Ignore prints the receipt
// without that copy, Abort nothing. The receipt goes through the real
// builder, the voucher printing, the report driver and engine (a receipt
// report of the test's own) and the PDF conversion to the local SMTP test
// server; the mail and its PDF are read back from what the server saved.
#include "impresion_real.h"

#include "cajas_con_accion.h"
#include "platform/mail/smtp_fixture.h"
#include "report_test_support.h"

#include "platform/errors/msgbox_codes.h"
#include "sending/frm_enviar.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char *Recibo = "000100000012A";
constexpr const char *TituloCaja = "GeneraAuxiliarRecibo_PagoCobranza";

// The receipt's report: one line per print row, its copy number, the applied
// voucher and the amount the receipt applied to it.
constexpr const char *DefinicionRecibo = R"({"format": "trelvox-report", "version": 1, "title": "Recibo",
  "source": {"tables": [
    {"name": "AUX_MV_CPTE", "columns": {"ID": "integer", "USUARIO": "text", "TC": "text", "IDCOMPROBANTE": "text",
      "IDCOMPLEMENTO": "integer", "TIPO": "text", "COLUMNA2": "text", "COLUMNA3": "text"}}]},
  "columns": [{"heading": "Copia", "value": "{AUX_MV_CPTE.TIPO}", "width": 10},
    {"heading": "Comprobante", "value": "{AUX_MV_CPTE.COLUMNA2}", "width": 40},
    {"heading": "Aplicado", "value": "{AUX_MV_CPTE.COLUMNA3}", "width": 20}],
  "page": {"orientation": "portrait", "fontSize": 8}})";

class ReciboRespuestas : public sendingtest::ImpresionRealTest
{
protected:
    void SetUp() override
    {
        ImpresionRealTest::SetUp();
        std::ofstream(folder_ + "/CB.rpt") << DefinicionRecibo;
        principal().exec(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'Cliente Uno');"
            "INSERT INTO v_ma_email (codigoactivador, baja, SinConfirmacion, De, Para, Asunto, mensaje) VALUES "
            "('CB', 0, 1, 'envios@x.test', 'fijo@x.test', 'Recibo ', 'Le adjuntamos su recibo.');"
            "INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, email, CuentaRel, MAILPGCB, MAILOT, MAILOC) VALUES "
            "('x', 'cobranzas@x.test', 'C1', 1, 0, 0);"
            "CREATE TABLE falla_unica (clave TEXT PRIMARY KEY)");
        // The receipt applies three invoices of 10, 20 and 30.
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i), importe = std::to_string(10 * i);
            principal().exec("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, IMPORTE) VALUES ('FC', "
                             "'00980000000" +
                             n + "A', 'V', 'C1', '2024-03-01', " + importe +
                             ");"
                             "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                             "NUMERO_ORIGEN, LETRA_ORIGEN, CUENTA, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES "
                             "('CB', '0001', '00000012', 'A', 'FC', '0098', '0000000" +
                             n + "', 'A', 'C1', " + importe + ", 'CB', '" + Recibo + "')");
        }
    }

    // The store of the second invoice's row fails with a duplicate key (a
    // failure of its own, not a refused statement) until mended.
    void filaQueFalla()
    {
        principal().exec("INSERT INTO falla_unica VALUES ('fila');"
                         "CREATE TRIGGER falla_fila BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.COLUMNA2 = "
                         "'FC-009800000002A' BEGIN INSERT INTO falla_unica VALUES ('fila'); END");
    }
    void remiendaFila() { principal().exec("DELETE FROM falla_unica"); }
    // Every second copy of the receipt is refused by the database.
    void copiaRechazada()
    {
        ajuste("CobranzasCopiasPorPagina", "2");
        ajuste("CobranzasItems", "-1");
        principal().exec("CREATE TRIGGER rechaza_copia BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.TIPO = '2' BEGIN "
                         "SELECT RAISE(ABORT, 'copia rechazada'); END");
    }

    // The automatic mailing of the receipt, as the program's caller starts it.
    void enviar()
    {
        std::string cuenta = "C1", tc = "CB", fijo;
        rt::Variant id = std::string(Recibo);
        bool pantalla = false, forzar = false;
        envios::FrmEnviar::instancia().VerificaeMail(cuenta, tc, id, pantalla, forzar, fijo);
    }

    // The applied vouchers the receipt's PDF shows, in order, once per
    // printed row.
    static std::vector<std::string> comprobantesImpresos(const QJsonObject &correo)
    {
        std::vector<std::string> out;
        const QJsonArray adjuntos = correo["attachments"].toArray();
        EXPECT_EQ(adjuntos.size(), 1);
        if (adjuntos.isEmpty())
            return out;
        const QJsonObject pdf = adjuntos[0].toObject();
        EXPECT_EQ(pdf["filename"].toString(), "C1_CB1.PDF");
        for (const std::string &pagina : report::test::pdfPageTexts(pdf["path"].toString().toStdString()))
            for (std::size_t pos = pagina.find("FC-0098"); pos != std::string::npos;
                 pos = pagina.find("FC-0098", pos + 1))
                out.push_back(pagina.substr(pos, 16));
        return out;
    }
};

// The boxes shown, one a line, for a failure's message.
std::string mostradas(const testsupport::CajasConAccion &cajas)
{
    std::string out;
    for (const ui::ShownBox &b : cajas.shown())
        out += "\n    " + b.title + ": " + b.prompt;
    return out;
}

TEST_F(ReciboRespuestas, AFailedRowIsRetriedIgnoredOrEndsTheReceiptAsTheOperatorAnswers)
{
    struct Caso
    {
        const char *nombre;
        int respuesta;
        std::vector<std::string> impresos; // empty: nothing mailed
    };
    const std::vector<std::string> todos{"FC-009800000001A", "FC-009800000002A", "FC-009800000003A"};
    const Caso casos[] = {
        {"Retry after the mend", vb::Retry, todos},
        {"Ignore", vb::Ignore, {"FC-009800000001A", "FC-009800000003A"}},
        {"Abort", vb::Abort, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        principal().exec("DROP TRIGGER IF EXISTS falla_fila; DELETE FROM falla_unica; DELETE FROM AUX_MV_CPTE");
        filaQueFalla();
        testsupport::CajasConAccionInstaladas cajas;
        // Another program writes to the file while the box waits: the
        // builder holds no lock on it. For Retry it mends the failure.
        cajas->mientrasEspera(TituloCaja, [&] {
            principal().exec("INSERT INTO falla_unica VALUES ('otro programa'); DELETE FROM falla_unica WHERE "
                             "clave = 'otro programa'");
            if (c.respuesta == vb::Retry)
                remiendaFila();
        });
        cajas->answerFor(TituloCaja, c.respuesta);
        if (c.impresos.empty())
            cajas->answerFor("Aviso", vb::OK);
        const std::size_t antes = mailtest::SmtpServer::instance().saved().size();

        enviar();

        EXPECT_EQ(cajas->esperas, 1);
        ASSERT_GE(cajas->shown().size(), 1u);
        EXPECT_NE(cajas->shown()[0].prompt.find("UNIQUE constraint failed"), std::string::npos) << mostradas(*cajas);
        const std::vector<QJsonObject> nuevos = correos(antes);
        if (c.impresos.empty()) {
            EXPECT_TRUE(nuevos.empty());
            ASSERT_EQ(cajas->shown().size(), 2u);
            EXPECT_EQ(cajas->last().prompt, "No se pudieron generar los datos del comprobante CB " +
                                                std::string(Recibo) +
                                                ".\r\nNo se imprimió ni se envió. Vuelva a intentarlo.");
            continue;
        }
        // The builder's box, then the notice that the mail went.
        ASSERT_EQ(cajas->shown().size(), 2u) << mostradas(*cajas);
        EXPECT_EQ(cajas->last().prompt, "Mensaje Enviado correctamente");
        ASSERT_EQ(nuevos.size(), 1u);
        EXPECT_EQ(nuevos[0]["rcpt_tos"].toArray(), QJsonArray{"cobranzas@x.test"});
        EXPECT_EQ(comprobantesImpresos(nuevos[0]), c.impresos);
    }
}

TEST_F(ReciboRespuestas, ARefusedCopyIsToldIgnorePrintsWithoutItAbortNothing)
{
    copiaRechazada();
    struct Caso
    {
        const char *nombre;
        int respuesta;
        bool enviado;
    };
    for (const Caso &c : {Caso{"Ignore", vb::Ignore, true}, Caso{"Abort", vb::Abort, false}}) {
        SCOPED_TRACE(c.nombre);
        principal().exec("DELETE FROM AUX_MV_CPTE");
        testsupport::CajasConAccionInstaladas cajas;
        cajas->answerFor(TituloCaja, c.respuesta);
        if (!c.enviado)
            cajas->answerFor("Aviso", vb::OK);
        const std::size_t antes = mailtest::SmtpServer::instance().saved().size();

        enviar();

        ASSERT_GE(cajas->shown().size(), 1u);
        EXPECT_NE(cajas->shown()[0].prompt.find("copia rechazada"), std::string::npos) << cajas->shown()[0].prompt;
        const std::vector<QJsonObject> nuevos = correos(antes);
        if (!c.enviado) {
            EXPECT_TRUE(nuevos.empty());
            ASSERT_EQ(cajas->shown().size(), 2u);
            EXPECT_NE(cajas->last().prompt.find("No se imprimió ni se envió"), std::string::npos);
            continue;
        }
        // The builder's box, then the notice that the mail went.
        ASSERT_EQ(cajas->shown().size(), 2u) << mostradas(*cajas);
        EXPECT_EQ(cajas->last().prompt, "Mensaje Enviado correctamente");
        ASSERT_EQ(nuevos.size(), 1u);
        // The receipt's rows once: the refused copy is not there.
        EXPECT_EQ(comprobantesImpresos(nuevos[0]),
                  (std::vector<std::string>{"FC-009800000001A", "FC-009800000002A", "FC-009800000003A"}));
    }
}

} // namespace
