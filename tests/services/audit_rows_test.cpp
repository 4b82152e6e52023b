// Statement batches, the error row and the audit row, on the empty demo database.
#include "audit_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "services/accion_comprobante.h"
#include "services/actualizar_script.h"
#include "services/campos_pendientes.h"
#include "services/error_aux.h"

namespace {

using audittest::AuditTest;

const std::string S1 = "INSERT INTO TA_MENU (Clave, Nombre) VALUES ('K1', 'Uno')";
const std::string S2 = "INSERT INTO TA_MENU (Clave, Nombre) VALUES ('K2', 'Dos')";
// Repetida reuses S1's key K1, so sending it after S1 in the same batch makes the batch fail.
const std::string Repetida = "INSERT INTO TA_MENU (Clave, Nombre) VALUES ('K1', 'Otra')";

// The defaults are sentinels (fallo true, nativo -1, "antes"), so a test can tell which outputs
// the call overwrote and which it left alone.
struct Resultado
{
    bool fallo = true;
    long nativo = -1;
    std::string script = "antes";
    std::string mensaje = "antes";
};

// Runs one batch with the output parameters bound to a fresh Resultado. propioDuplicado and
// mostrar are passed on as they are, and the fifth argument is always false here.
Resultado lote(const std::vector<std::string> &sentencias, bool propioDuplicado = false, bool mostrar = true)
{
    Resultado r;
    ModGlobal::GActualizarDatoScript(sentencias, r.fallo, r.nativo, propioDuplicado, false, r.script, r.mensaje,
                                     mostrar);
    return r;
}

using BatchTest = AuditTest;

TEST_F(BatchTest, ASuccessfulBatchIsSentWrappedAndCommitted)
{
    auto &enviadas = observar();
    const Resultado r = lote({"", S1, "   ", S2});

    // The whole batch goes out as one statement, starting with BEGIN TRANSACTION and with every
    // non-blank statement followed by "\r". The expected text pins down exactly how blank entries
    // are written.
    EXPECT_EQ(r.script, "BEGIN TRANSACTION \r\r\r" + S1 + "\r" + S2 + "\r");
    ASSERT_EQ(enviadas.size(), 2u);
    EXPECT_EQ(enviadas[0], r.script);
    // The commit is sent as a separate second statement, so the observer sees exactly two.
    EXPECT_EQ(enviadas[1], "COMMIT TRANSACTION");
    EXPECT_FALSE(r.fallo);
    EXPECT_EQ(r.nativo, 0);
    // Success leaves the message untouched and sets the native code to 0.
    EXPECT_EQ(r.mensaje, "antes");
    EXPECT_EQ(cuenta("TA_MENU"), 2);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(BatchTest, ABlankListSendsNothingAndKeepsTheCallersValues)
{
    auto &enviadas = observar();
    Resultado r;
    r.nativo = 77;
    // All entries are blank, so the call must send nothing. It clears the failure flag but keeps
    // the caller's native code (77), script and message.
    ModGlobal::GActualizarDatoScript({"", "  ", "     "}, r.fallo, r.nativo, false, false, r.script, r.mensaje, true);

    EXPECT_TRUE(enviadas.empty());
    EXPECT_FALSE(r.fallo);
    EXPECT_EQ(r.nativo, 77);
    EXPECT_EQ(r.script, "antes");
    EXPECT_EQ(r.mensaje, "antes");
}

TEST_F(BatchTest, ADuplicateKeyRollsBackLogsAndShowsTheError)
{
    auto &enviadas = observar();
    // The dialog's answer is set before the call, because the failing batch shows a box.
    dialogs_->answerFor("Aviso al Operador!", vb::OK);
    const Resultado r = lote({S1, S2, Repetida});

    EXPECT_TRUE(r.fallo);
    // 2627 is the native code this test expects for the repeated key.
    EXPECT_EQ(r.nativo, 2627);
    ASSERT_GE(enviadas.size(), 2u);
    EXPECT_EQ(enviadas[1], "ROLLBACK TRANSACTION");
    // Nothing of the batch stays, and the connection is out of the transaction:
    // another handle sees the table unchanged and a later batch commits.
    EXPECT_EQ(cuenta("TA_MENU"), 0);

    // The error row records the executable name set by the fixture, the native code, the
    // description padded to 250 characters, the whole script, and a time stamped in the current
    // minute.
    const auto fila = unaFila("SELECT Proceso, Error, Descripcion, sql, Usuario, fecha FROM AUX_ERR");
    ASSERT_EQ(fila.size(), 6u);
    EXPECT_EQ(fila[0], "trelvox");
    EXPECT_EQ(fila[1], "2627");
    ASSERT_TRUE(fila[2]);
    EXPECT_EQ(fila[2]->size(), 250u);
    EXPECT_EQ(fila[3], r.script);
    EXPECT_TRUE(audittest::esEsteMinuto(fila[5].value_or(""))) << fila[5].value_or("");

    // The message is the error's number and description; the error row keeps it, blank-filled.
    ASSERT_EQ(r.mensaje.rfind("2627 : ", 0), 0u);
    ASSERT_EQ(r.mensaje.substr(r.mensaje.size() - 2), "\r\n");
    // The message must be longer than the 7-character "2627 : " prefix plus the 2-character
    // "\r\n", so the description itself is not empty.
    EXPECT_GT(r.mensaje.size(), 9u);
    // The stored description is the message padded with blanks up to 250 characters.
    EXPECT_EQ(*fila[2], r.mensaje + std::string(250 - r.mensaje.size(), ' '));
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().prompt, r.mensaje);
    EXPECT_EQ(dialogs_->last().title, "Aviso al Operador!");
    EXPECT_EQ(dialogs_->last().style, 16);

    // A later batch committing, and leaving "Dos" as the only row, shows the rollback also ended
    // the transaction on the connection.
    const Resultado despues = lote({S2});
    EXPECT_FALSE(despues.fallo);
    EXPECT_EQ(principal().scalar("SELECT Nombre FROM TA_MENU"), "Dos");
}

TEST_F(BatchTest, ACallerThatHandlesDuplicatesGetsTheBareDescriptionAndNoBox)
{
    // With propioDuplicado set, the caller handles the repeated key itself. No box is shown, the
    // message is only the description, and the error row's description is all blanks.
    const Resultado r = lote({S1, Repetida}, true);

    EXPECT_TRUE(r.fallo);
    EXPECT_EQ(r.nativo, 2627);
    EXPECT_TRUE(dialogs_->shown().empty());
    EXPECT_FALSE(r.mensaje.empty());
    EXPECT_EQ(r.mensaje.find("2627 : "), std::string::npos);
    EXPECT_EQ(r.mensaje.find("\r\n"), std::string::npos);
    // The error row keeps the batch but no description.
    EXPECT_EQ(principal().scalar("SELECT Descripcion FROM AUX_ERR"), std::string(250, ' '));
}

TEST_F(BatchTest, NoBoxWhenTheCallerDoesNotWantOne)
{
    // With mostrar false the box is skipped, but the message keeps its prefix and the error row is
    // still written.
    const Resultado r = lote({S1, Repetida}, false, false);
    EXPECT_TRUE(r.fallo);
    EXPECT_EQ(r.mensaje.rfind("2627 : ", 0), 0u);
    EXPECT_TRUE(dialogs_->shown().empty());
    EXPECT_EQ(cuenta("AUX_ERR"), 1);
}

using ErrorRowTest = AuditTest;

TEST_F(ErrorRowTest, AnEmptyProcessBecomesTheExecutableNameAndTextsStayWhole)
{
    data::loginValues().gUsuarioLogeado = "O'Brien";
    std::string proceso;
    // An empty process name is filled in through the reference with the executable name. The
    // apostrophe in the user name must reach the row unchanged.
    ModGlobal::RegistrarErrorAux("UPDATE X SET a = 'b'", proceso, 8152, "corta");

    EXPECT_EQ(proceso, "trelvox");
    const auto fila = unaFila("SELECT Proceso, Error, Descripcion, sql, Usuario FROM AUX_ERR");
    ASSERT_EQ(fila.size(), 5u);
    EXPECT_EQ(fila[0], "trelvox");
    EXPECT_EQ(fila[1], "8152");
    // The 5-character description is padded with 245 blanks to a width of 250.
    EXPECT_EQ(fila[2], "corta" + std::string(245, ' '));
    EXPECT_EQ(fila[3], "UPDATE X SET a = 'b'");
    EXPECT_EQ(fila[4], "O'Brien");
}

using AuditRowTest = AuditTest;

TEST_F(AuditRowTest, AFailedLoginLeavesItsRow)
{
    data::loginValues().gUsuarioLogeado = "O'Brien";
    data::loginValues().gModo = "M1";
    // A pending value that the call must clear, as checked below.
    ModGlobal::gCamposPendientes.emplace(1); // a statement another routine had under way
    std::string complemento;
    // An empty complement comes back as "0". With alta true and the error flag false, the action
    // type is "A".
    ModGlobal::RegistrarAccionComprobante("", "", complemento, true, false, false,
                                          "Intento de inicio de sesion fallido", "", false);

    EXPECT_EQ(complemento, "0");
    EXPECT_FALSE(ModGlobal::gCamposPendientes.has_value());
    const auto fila = unaFila("SELECT TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, SYSTEMUSER, "
                              "Proceso, ProcesoLote, Cuenta, datetime('now','localtime') FROM V_MV_CPTEACCIONES");
    ASSERT_EQ(fila.size(), 11u);
    EXPECT_EQ(fila[0], "");
    EXPECT_EQ(fila[1], "");
    EXPECT_EQ(fila[2], "0");
    EXPECT_EQ(fila[3], "A");
    // The server's time, stored as a date-time the database reads unambiguously.
    ASSERT_TRUE(fila[4]);
    EXPECT_EQ(fila[4]->size(), 19u);
    EXPECT_LE(*fila[4], *fila[10]);
    EXPECT_EQ(fila[4]->substr(0, 10), fila[10]->substr(0, 10));
    EXPECT_EQ(fila[5], "O'Brien");
    EXPECT_EQ(fila[6], "Intento de inicio de sesion fallido");
    const std::string proceso = "trelvox M1";
    // The process is the executable name, a blank and gModo, padded to 255 characters.
    EXPECT_EQ(fila[7], proceso + std::string(255 - proceso.size(), ' '));
    EXPECT_EQ(fila[8], "");
    EXPECT_EQ(fila[9], "");
}

TEST_F(AuditRowTest, ActionTypesAndCodes)
{
    struct Caso
    {
        bool alta, modificacion, error;
        const char *tipo;
    };
    // The error flag wins over the others and gives "ER". Otherwise alta gives "A", modificacion
    // alone gives "M", and neither gives "B".
    const Caso casos[] = {
        {true, true, true, "ER"}, {true, true, false, "A"}, {false, true, false, "M"}, {false, false, false, "B"}};
    for (const Caso &c : casos) {
        std::string complemento = "12";
        ModGlobal::RegistrarAccionComprobante(" 3 ", "0001-00000012", complemento, c.alta, c.modificacion, false,
                                              "texto", " 1.1.1.01 ", c.error);
    }
    const auto filas =
        principal().rows("SELECT Tipo_accion, TC, IdComprobante, IdComplemento, Cuenta FROM V_MV_CPTEACCIONES "
                         "ORDER BY ID");
    ASSERT_EQ(filas.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(filas[i][0], casos[i].tipo);
        // The type " 3 " is trimmed and right-aligned to four characters, while the account is
        // only trimmed.
        EXPECT_EQ(filas[i][1], "   3");
        EXPECT_EQ(filas[i][2], "0001-00000012");
        EXPECT_EQ(filas[i][3], "12");
        EXPECT_EQ(filas[i][4], "1.1.1.01");
    }
}

} // namespace
