// The send window's documents of a receipt or payment order go out only when
// the receipt's rows were all written: a build that failed (here on another
// connection's write lock held past the time-out, answered Abort) leaves the
// work table with the workstation's earlier receipt, so nothing is printed,
// attached or mailed, and the user is told.
#include "envio_fixture.h"

#include "data/db_dll.h"
#include "platform/errors/msgbox_codes.h"
#include "sending/frm_enviar.h"
#include "sending/servicios_comprobante.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using envios::FrmEnviar;

// Notes the document of each print; nothing is drawn.
class ImpresionAnotada : public envios::ImpresionComprobante
{
public:
    explicit ImpresionAnotada(std::vector<std::string> &documentos) : documentos_(documentos) {}
    void Imprimir(ModGlobal::ComprobanteImpresion &Pedido) override { documentos_.push_back(Pedido.ClaveFormulario); }

private:
    std::vector<std::string> &documentos_;
};

class ReciboNoArmado : public sendingtest::VentanaEnvioTest
{
protected:
    void SetUp() override
    {
        VentanaEnvioTest::SetUp();
        envios::setImpresionComprobante(std::make_unique<ImpresionAnotada>(documentos_));
        principal().exec("INSERT INTO v_ma_email (codigoactivador, baja, SinConfirmacion, De, Para, Asunto, mensaje) "
                         "VALUES ('CB PG', 0, 1, 'envios@x.test', 'fijo@x.test', 'Recibo ', 'Adjunto.')");
        DB_Dll::shared().gCnn.setCommandTimeout(1);
    }
    void TearDown() override
    {
        envios::setImpresionComprobante(nullptr);
        VentanaEnvioTest::TearDown();
    }

    std::vector<std::string> documentos_;
};

TEST_F(ReciboNoArmado, AReceiptWhoseRowsWereNotAllWrittenIsNeitherPrintedNorSentAndTheUserIsTold)
{
    struct Caso
    {
        const char *tc;
        bool bloqueado;
        std::vector<std::string> impresos;
    };
    for (const Caso &c : {Caso{"CB", true, {}}, Caso{"CB", false, {"CB", "CB"}}, Caso{"PG", true, {}},
                          Caso{"PG", false, {"LiqOPG", "LiqOPG"}}}) {
        SCOPED_TRACE(std::string(c.tc) + (c.bloqueado ? " beside a held lock" : " alone"));
        documentos_.clear();
        dialogs_->clearShown();
        if (c.bloqueado) {
            dialogs_->answerFor("GeneraAuxiliarRecibo_PagoCobranza", vb::Abort);
            dialogs_->answer(vb::OK);
            principal().exec("BEGIN IMMEDIATE");
        }
        std::string cuenta = "C1", tc = c.tc, fijo;
        rt::Variant id = std::string("000100000012A");
        bool pantalla = true, forzar = false;
        FrmEnviar::instancia().VerificaeMail(cuenta, tc, id, pantalla, forzar, fijo);
        if (c.bloqueado)
            principal().exec("COMMIT");

        EXPECT_EQ(documentos_, c.impresos);
        if (!c.bloqueado) {
            EXPECT_TRUE(dialogs_->shown().empty());
            continue;
        }
        ASSERT_EQ(dialogs_->shown().size(), 2u);
        EXPECT_NE(dialogs_->shown()[0].prompt.find("database is locked"), std::string::npos)
            << dialogs_->shown()[0].prompt;
        const ui::ShownBox &aviso = dialogs_->shown()[1];
        EXPECT_EQ(aviso.prompt, "No se pudieron generar los datos del comprobante " + std::string(c.tc) +
                                    " 000100000012A.\r\nNo se imprimió ni se envió. Vuelva a intentarlo.");
        EXPECT_EQ(aviso.title, "Aviso");
        EXPECT_EQ(aviso.icon(), vb::Exclamation);
    }
}

} // namespace
