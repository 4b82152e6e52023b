// Subdiaries and summary entries, the two-column subdiary journal, account
// checks, the check digit and fixed-asset codes.
#include "asiento_fixture.h"
#include "platform/runtime/runtime_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/utility/dll_funciones.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace asientotest {
namespace {

using Subdiarios = AsientoTest;
using Cuentas = AsientoTest;

// Maps each account to its expected check digit. The number 1234 and the text "1234" must agree,
// and an empty account gives 0. 726 nines still gives a digit, while 727 raises Overflow.
TEST_F(Cuentas, CheckDigit)
{
    struct Caso
    {
        rt::Variant cuenta;
        int dv;
    };
    const Caso casos[] = {
        {rt::Variant("1234"), 50},
        {rt::Variant(std::int32_t(1234)), 50},
        {rt::Variant("999999"), 30},
        {rt::Variant("1.1.01"), 23},
        {rt::Variant("12345678"), 19},
        {rt::Variant(""), 0},
        {rt::Variant(std::string(726, '9')), 32},
    };
    for (const Caso &c : casos) {
        // The trace keeps 12 characters so the long cases stay readable.
        SCOPED_TRACE(c.cuenta.toString().substr(0, 12));
        EXPECT_EQ(objeto().CalculoDV(c.cuenta), c.dv);
    }
    EXPECT_EQ(rt::test::errorOf([&] { objeto().CalculoDV(rt::Variant(std::string(727, '9'))); }), rt::errnum::Overflow);
}

TEST_F(Subdiarios, DatesClosedBySummaryEntriesInForce)
{
    // Subdiary S1 is stored padded to four characters. There are four rows: one in force for
    // March, one reversed for April, one with Anulado NULL for May, and one in force for June but
    // of period 2.
    sql().exec("INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, PERIODO, ID, Fecha_Desde, Fecha_Hasta, Anulado) VALUES "
               "('S1  ', 3, 1, '2026-03-01', '2026-03-31', 0), ('S1  ', 3, 2, '2026-04-01', '2026-04-30', 1), "
               "('S1  ', 3, 3, '2026-05-01', '2026-05-31', NULL), ('S1  ', 2, 4, '2026-06-01', '2026-06-30', 0)");
    struct Caso
    {
        std::string fecha, subdiario;
        bool abierta;
    };
    // Only March is closed. Reversed and NULL rows, a row of another period and a subdiary with no
    // rows all leave the date open, and " S1 " finds the padded code.
    const Caso casos[] = {
        {"31/03/2026", "S1", false}, {"01/03/2026", " S1 ", false}, {"15/04/2026", "S1", true},
        {"15/05/2026", "S1", true},  {"15/06/2026", "S1", true},    {"15/03/2026", "S2", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fecha + "|" + c.subdiario);
        EXPECT_EQ(objeto().ValidaFechaSubdiario(c.fecha, c.subdiario), c.abierta);
    }
    // Text that is not a date raises TypeMismatch instead of giving an answer.
    EXPECT_EQ(rt::test::errorOf([&] { objeto().ValidaFechaSubdiario("no es fecha", "S1"); }), rt::errnum::TypeMismatch);
}

TEST_F(Subdiarios, VoucherTypesOfSubdiaries)
{
    // Case and surrounding spaces are ignored in both arguments. An apostrophe only makes the pair
    // unmatched, with no error dialog.
    EXPECT_TRUE(objeto().ValidaSubdiarioTC("V", " fc "));
    EXPECT_TRUE(objeto().ValidaSubdiarioTC(" V ", "cb"));
    EXPECT_FALSE(objeto().ValidaSubdiarioTC("V", "PG"));
    EXPECT_FALSE(objeto().ValidaSubdiarioTC("V'1", "F'C"));
    EXPECT_TRUE(objeto().ValidaTCRegistraciones("PG"));
    EXPECT_FALSE(objeto().ValidaTCRegistraciones("FP"));
    EXPECT_FALSE(objeto().ValidaTCRegistraciones("F'P"));
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(Subdiarios, ReversedSummaryEntry)
{
    // Three summary entries of subdiary V: 9012 reversed and 9013 in force in period 3, and 9014
    // reversed in period 2.
    sql().exec("INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, PERIODO, ID, Fecha_Desde, Fecha_Hasta, Anulado) VALUES "
               "('V', 3, 9012, '2026-03-01', '2026-03-31', 1), ('V', 3, 9013, '2026-03-01', '2026-03-31', 0), "
               "('V', 2, 9014, '2025-03-01', '2025-03-31', 1)");
    dialogs_->answer(vb::OK);
    // "03-0009012" names month 03 and entry 9012. Its reversal is reported by a critical message
    // and a true result.
    EXPECT_TRUE(objeto().AsientoResumenAnulado("V", "03-0009012"));
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().prompt, "Este Asiento Resumen ya fue Contrasentado!!!");
    EXPECT_EQ(dialogs_->last().style, vb::OKOnly + vb::Critical);

    EXPECT_FALSE(objeto().AsientoResumenAnulado("V", "03-0009013"));
    EXPECT_FALSE(objeto().AsientoResumenAnulado("V", "04-0009012")); // another month
    EXPECT_FALSE(objeto().AsientoResumenAnulado("V", "03-0009014")); // another fiscal year
    EXPECT_EQ(dialogs_->shown().size(), 1u);

    // Keys without the "MM-" form raise an error dialog titled with the method, and answering
    // Abort makes it return false.
    for (const char *malo : {"0312", "03-12 OR 1=1", "-12"}) {
        SCOPED_TRACE(malo);
        dialogs_->clearShown();
        dialogs_->answer(vb::Abort);
        EXPECT_FALSE(objeto().AsientoResumenAnulado("V", malo));
        ASSERT_EQ(dialogs_->shown().size(), 1u);
        EXPECT_NE(dialogs_->last().title.find("AsientoResumenAnulado"), std::string::npos);
    }
}

// Three journal entries of type "J " (stored with a trailing space), plus one leftover
// AUX_SUBDIARIOS row for the user and one for another user. Each test can then see that a run
// clears only the logged user's rows.
class Diario : public AsientoTest
{
protected:
    void SetUp() override
    {
        AsientoTest::SetUp();
        data::loginValues().gUsuarioLogeado = "OPERADOR";
        // Entry 901: three debit lines and one credit; 902: one debit, two credit; 903: one of each.
        const struct
        {
            int numero;
            const char *cuenta;
            const char *dh;
            double importe;
        } lineas[] = {
            {901, "110102001", "D", 10}, {901, "110101002", "D", 20}, {901, "110101001", "D", 30},
            {901, "410101001", "H", 60}, {902, "110101001", "D", 50}, {902, "410101001", "H", 40},
            {902, "210201001", "H", 10}, {903, "110101001", "D", 7},  {903, "410101001", "H", 7},
        };
        for (const auto &x : lineas) {
            Linea l;
            l.numero = x.numero;
            l.cuenta = x.cuenta;
            l.dh = x.dh;
            l.importe = x.importe;
            l.tipoReg = "J ";
            l.detalle = "asiento " + std::to_string(x.numero);
            linea(l);
        }
        sql().exec("INSERT INTO AUX_SUBDIARIOS (Usuario, concepto) VALUES ('OPERADOR', 'vieja'), ('OTRO', 'ajena')");
    }

    // One string per AUX_SUBDIARIOS row of the user and entry, in ID order, with fields joined by
    // "|" and NULLs shown as "-".
    std::vector<std::string> filas(int numero)
    {
        std::vector<std::string> out;
        for (const demotest::Row &r :
             sql().rows("SELECT fecha, IFNULL(cuenta_D, '-'), IFNULL(descripcion_D, '-'), IFNULL(importe_D, '-'), "
                        "IFNULL(cuenta_H, '-'), IFNULL(importe_H, '-'), concepto, Periodo, Mes_Operativo, CabImporte "
                        "FROM AUX_SUBDIARIOS WHERE Usuario = 'OPERADOR' AND [numero asiento] = " +
                        std::to_string(numero) + " ORDER BY ID")) {
            std::string linea;
            for (const demotest::Cell &c : r)
                linea += c.text + "|";
            out.push_back(linea);
        }
        return out;
    }

    // The name goes into the SQL as given, so callers pass it already quoted, as in "O''Brien".
    std::int64_t filasDe(const std::string &usuario)
    {
        return cuenta("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE Usuario = '" + usuario + "'");
    }

    // Presses the notice's cancel button when the debit lines of `numero` are read.
    void cancelaEn(int numero)
    {
        // Sees each statement DB_Dll runs. The space after the number keeps 901 from matching 9010
        // and up, and the 'D' limits the match to the debit read.
        DB_Dll::shared().setStatementObserver([this, numero](const std::string &s) {
            if (s.find("[NUMERO ASIENTO] = " + std::to_string(numero) + " ") != std::string::npos &&
                s.find("'D'") != std::string::npos)
                notice_->pressCancel();
        });
    }
};

TEST_F(Diario, DebitAndCreditLinesSideBySide)
{
    // Entry 901 has three debits and one credit. The debits come in account order, the credit
    // shares the first row, and the other rows show "-" on the credit side.
    std::string desde = "01/03/2026";
    objeto().GeneraAuxiliarSubdiarios(desde, "31/03/2026", "J");
    // The ledger's date arrives as a date and goes into the text column as the
    // regional short date, as a date written into a text column on the server.
    EXPECT_EQ(filas(901), (std::vector<std::string>{
                              "10/03/2026|110101001|Caja principal|30|410101001|60|asiento 901|3|3|500|",
                              "10/03/2026|110101002|Caja mostrador|20|-|-|asiento 901|3|3|500|",
                              "10/03/2026|110102001|Banco Nación cuenta corriente|10|-|-|asiento 901|3|3|500|",
                          }));
    // With two credits against one debit, the extra credit gets a row of its own, with 210201001
    // before 410101001.
    EXPECT_EQ(filas(902), (std::vector<std::string>{
                              "10/03/26|110101001|Caja principal|50|210201001|10|asiento 902|3|3|500|",
                              "10/03/26|-|-|-|410101001|40|asiento 902|3|3|500|",
                          }));
    EXPECT_EQ(filas(903), (std::vector<std::string>{
                              "10/03/2026|110101001|Caja principal|7|410101001|7|asiento 903|3|3|500|",
                          }));
    // Six rows for the user (3 + 2 + 1): the leftover row is gone, while the other user's row is
    // kept.
    EXPECT_EQ(filasDe("OPERADOR"), 6);
    EXPECT_EQ(filasDe("OTRO"), 1);
    EXPECT_EQ(notice_->title(), "");
    EXPECT_FALSE(notice_->isOpen());
    EXPECT_FALSE(Dll_Funciones::PunteroEnEspera());
    const auto &calls = notice_->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().what, "CartelInicio");
    EXPECT_EQ(calls.front().args, (std::vector<std::string>{"Generando Reporte de Subdiarios", "True"}));
    // The progress step names period 3 and entry 901 as "0003-0000901".
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"Generando el Reporte", "0003-0000901", ""}));
    EXPECT_EQ(calls.back().what, "CartelCerrar");
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(Diario, RangeWithoutEntriesOnlyClearsTheUsersRows)
{
    std::string desde = "   ";
    // A blank start date comes back as "01/01/1990". With no entries up to 1999, no notice is
    // shown and the connection stays open.
    objeto().GeneraAuxiliarSubdiarios(desde, "31/12/1999", "J", rt::Variant(true));
    EXPECT_EQ(desde, "01/01/1990");
    EXPECT_EQ(filasDe("OPERADOR"), 0);
    EXPECT_EQ(filasDe("OTRO"), 1);
    EXPECT_TRUE(notice_->calls().empty());
    EXPECT_FALSE(DB_Dll::shared().gCnn.state() != adodb::ObjectState::Open);

    // Names with apostrophes are values like any other.
    data::loginValues().gUsuarioLogeado = "O'Brien";
    // Entry 903 moves to type V'1 for user O'Brien, and one row, with its debit and credit side by
    // side, is written.
    sql().exec("UPDATE MV_ASIENTOS SET TIPO_REG = 'V''1' WHERE [NUMERO ASIENTO] = 903 AND TIPO_REG = 'J '");
    desde = "01/03/2026";
    objeto().GeneraAuxiliarSubdiarios(desde, "31/03/2026", "V'1");
    EXPECT_EQ(filasDe("O''Brien"), 1);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(Diario, TitleOfTheNotice)
{
    struct Caso
    {
        std::optional<rt::Variant> legal;
        std::string titulo;
    };
    // Only a Variant true gives the legal title. false, the text "SI" and a missing argument all
    // give the usual one.
    const Caso casos[] = {{rt::Variant(true), "Archivo Legal de Información"},
                          {rt::Variant(false), "Generando Reporte de Subdiarios"},
                          {rt::Variant("SI"), "Generando Reporte de Subdiarios"},
                          {std::nullopt, "Generando Reporte de Subdiarios"}};
    for (const Caso &c : casos) {
        std::string desde = "01/03/2026";
        objeto().GeneraAuxiliarSubdiarios(desde, "31/03/2026", "J", c.legal);
        const auto &calls = notice_->calls();
        // Notice calls pile up across the loop, so the last start notice belongs to this case.
        const auto inicio = std::find_if(calls.rbegin(), calls.rend(), [](const ui::RecordingNoticeDisplay::Call &k) {
            return k.what == "CartelInicio";
        });
        ASSERT_NE(inicio, calls.rend());
        EXPECT_EQ(inicio->args.front(), c.titulo);
    }
}

TEST_F(Diario, CancelThenGoOn)
{
    // Cancel is pressed while entry 902's debits are read and No is answered, so all six rows
    // still come out.
    cancelaEn(902);
    dialogs_->answer(vb::No);
    std::string desde = "01/03/2026";
    objeto().GeneraAuxiliarSubdiarios(desde, "31/03/2026", "J");
    // The question comes at the next progress step, entry 903, which is then built as usual.
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().prompt, "¿Realmente desea abortar el proceso?");
    EXPECT_EQ(dialogs_->last().style, vb::YesNo + vb::Question);
    EXPECT_EQ(filasDe("OPERADOR"), 6);
    std::vector<std::string> seguidas;
    for (const auto &c : notice_->calls())
        seguidas.push_back(c.what + (c.args.empty() ? "" : ":" + c.args.front()));
    // Around the question, the notice stops being always on top, is closed, is reopened with its
    // title and step text, and is set on top again.
    const std::vector<std::string> esperadas = {"Siempre_Visible:False", "CartelCerrar",
                                                "CartelInicio:Generando Reporte de Subdiarios",
                                                "CartelMostrar:Generando el Reporte ", "Siempre_Visible:True"};
    EXPECT_NE(std::search(seguidas.begin(), seguidas.end(), esperadas.begin(), esperadas.end()), seguidas.end());
}

TEST_F(Diario, CancelThenStopKeepsWhatWasWritten)
{
    // Cancelling at 901 and answering Yes stops after that entry. Its three rows stay, no others
    // are written, and the notice and wait cursor are cleared.
    cancelaEn(901);
    dialogs_->answer(vb::Yes);
    std::string desde = "01/03/2026";
    objeto().GeneraAuxiliarSubdiarios(desde, "31/03/2026", "J");
    EXPECT_EQ(filas(901).size(), 3u);
    EXPECT_EQ(filasDe("OPERADOR"), 3);
    EXPECT_FALSE(notice_->isOpen());
    EXPECT_FALSE(Dll_Funciones::PunteroEnEspera());
}

TEST_F(Diario, AbortAfterAnErrorGivesTheBuildUp)
{
    // The trigger rejects every AUX_SUBDIARIOS insert for entry 902.
    sql().exec("CREATE TRIGGER falla_aux BEFORE INSERT ON AUX_SUBDIARIOS WHEN NEW.[numero asiento] = 902 "
               "BEGIN SELECT RAISE(ABORT, 'insercion rechazada'); END;");
    dialogs_->answer(vb::Abort);
    std::string desde = "01/03/2026";
    objeto().GeneraAuxiliarSubdiarios(desde, "31/03/2026", "J");
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().title.find("GeneraAuxiliarSubdiarios"), std::string::npos);
    // With Abort, entry 901's three rows are gone as well, so the whole run is undone.
    EXPECT_EQ(filasDe("OPERADOR"), 1); // the earlier row is back
    EXPECT_FALSE(notice_->isOpen());
    EXPECT_FALSE(Dll_Funciones::PunteroEnEspera());

    // Ignore goes on past the failing row.
    dialogs_->alwaysAnswerFor("GeneraAuxiliarSubdiarios", vb::Ignore);
    objeto().GeneraAuxiliarSubdiarios(desde, "31/03/2026", "J");
    // Ignore skips both rows of 902: 3 rows of 901 plus 1 of 903 makes 4.
    EXPECT_EQ(filasDe("OPERADOR"), 4);
}

TEST_F(Cuentas, AccountsThatTakePostings)
{
    // An account with TITULO NULL counts as one that takes postings.
    sql().exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('999001', 'Sin marca de título', NULL)");
    struct Caso
    {
        std::string cuenta;
        bool imputable;
    };
    // Surrounding spaces and trailing NUL characters are ignored, and an apostrophe only fails to
    // match.
    const Caso casos[] = {
        {"NOEXISTE", false},  {"210301001", false}, // closed
        {"110102002", false},                       // blocked
        {"1101", false},                            // title account
        {"999001", true},     {" 110101001 ", true}, {std::string("110101001\0\0", 11), true}, {"1'1", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cuenta);
        EXPECT_EQ(objeto().CuentaImputable(c.cuenta), c.imputable);
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(Cuentas, ExistingUsableAccounts)
{
    rt::Variant tipo("t"), nombre("sin tocar"), bienes("b"), ajustable("a");
    // A false answer leaves the out-parameters as they were.
    EXPECT_FALSE(objeto().ExisteCuentas("110102002", &tipo, &nombre, &bienes, &ajustable));
    EXPECT_EQ(nombre.toString(), "sin tocar");
    EXPECT_FALSE(objeto().ExisteCuentas("210301001", &tipo, &nombre));
    EXPECT_FALSE(objeto().ExisteCuentas("NO'EXISTE", &tipo, &nombre));
    EXPECT_EQ(nombre.toString(), "sin tocar");
    EXPECT_TRUE(objeto().ExisteCuentas(" 510201001 ", &tipo, &nombre, &bienes, &ajustable));
    EXPECT_EQ(nombre.toString(), "Gastos generales");
    EXPECT_EQ(tipo.toLong(), 0);
    EXPECT_EQ(bienes.toLong(), 0);
    EXPECT_EQ(ajustable.toLong(), 1);
    // A title account exists here even though it does not take postings.
    EXPECT_TRUE(objeto().ExisteCuentas("1101"));

    const std::string cliente = sql().scalar("SELECT MIN(CODIGO) FROM MA_CUENTASADIC").text;
    adodb::Recordset rs;
    EXPECT_TRUE(objeto().ExisteDatosAdicionales(" " + cliente + " ", rs));
    // The recordset comes back closed whether or not data was found.
    EXPECT_EQ(rs.state(), adodb::ObjectState::Closed);
    EXPECT_FALSE(objeto().ExisteDatosAdicionales("110101001", rs));
    EXPECT_EQ(rs.state(), adodb::ObjectState::Closed);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(Cuentas, NextFixedAssetCodes)
{
    EXPECT_EQ(objeto().UltimoIDBienDeUso(), "4");
    EXPECT_EQ(objeto().UltimoIDNovedadBienDeUso("1"), "3");
    // Spaces around the asset code are trimmed.
    EXPECT_EQ(objeto().UltimoIDNovedadBienDeUso(" 2 "), "1");
    sql().exec("DELETE FROM MA_BIENES");
    EXPECT_EQ(objeto().UltimoIDBienDeUso(), "1");
    sql().exec("INSERT INTO MA_BIENES (CODIGO) VALUES (41), (9)");
    // The next code follows the numeric maximum: with 41 and 9 it is "42", and an empty table
    // gives "1".
    EXPECT_EQ(objeto().UltimoIDBienDeUso(), "42");
    EXPECT_TRUE(dialogs_->shown().empty());

    dialogs_->answer(vb::Abort);
    // A code such as "7 OR 1=1" gives "" after an error dialog titled with the method, answered
    // Abort.
    EXPECT_EQ(objeto().UltimoIDNovedadBienDeUso("7 OR 1=1"), "");
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().title.find("UltimoIdNovedadBienDeUso"), std::string::npos);
}

} // namespace
} // namespace asientotest
