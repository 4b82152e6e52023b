// The explicit lookup of a filter field: which list each field shows, what
// a choice or a cancel leaves in the field, the date picker, the general
// lookup of the fiscal year, and the selection list itself.
#include "filtros_fixture.h"

#include "controls/lookup/busqueda_codigo_qt.h"
#include "lookup_lists/datos_busqueda.h"
#include "platform/errors/error.h"
#include "platform/ui/elegir_fecha.h"
#include "platform/utility/dll_funciones.h"

#include <fstream>

namespace filtrostest {
namespace {

using Consulta = FiltrosTest;

// Queues the answer to the next "frmCalendario" form: it writes the given date into the picker and
// returns 1, or returns 0 when the date is empty, which the lookup reads as a cancel. The
// reference dynamic_cast throws std::bad_cast if the form shown is not a VentanaFecha.
void responderFecha(ui::ScriptedDialogs &d, const std::string &fecha)
{
    d.answerForm("frmCalendario", [fecha](ui::ModalForm &f) {
        dynamic_cast<platform::VentanaFecha &>(f).Elegida = fecha;
        return fecha.empty() ? 0 : 1;
    });
}

TEST_F(Consulta, TheAccountFieldsListCustomersOrSuppliersByModeAndFillBothFields)
{
    struct Caso
    {
        const char *modo;
        const char *fuente;
        const char *elegida;
    };
    // Mode "V" must list customers and mode "C" suppliers. The three accounts set up below are two
    // "CL" and one "PR", so the customer list has 2 rows and the supplier list 1.
    const Caso casos[] = {{"V", "VT_CLIENTES", "1101"}, {"C", "VT_PROVEEDORES", "2101"}};
    cuenta("1101", "", "CL");
    cuenta("1102", "", "CL");
    cuenta("2101", "", "PR");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modo);
        Rp_Trelvox &v = cargar(c.modo);
        v.IndiceCampo = indice("CUENTA_DESDE");
        // The answer picks the row with this code; Elegir returns true only if that code was in
        // the list.
        responderLista([&](VentanaConsulta &l) { EXPECT_TRUE(l.Elegir(c.elegida)); });
        v.ConsultarCampo();
        EXPECT_EQ(lista_.Fuente, c.fuente);
        EXPECT_EQ(lista_.CampoDevuelto, "CODIGO");
        EXPECT_EQ(lista_.Filas.size(), std::string(c.modo) == "V" ? 2u : 1u);
        // Choosing the "from" account also fills the "to" account with the same code.
        EXPECT_EQ(campo("CUENTA_DESDE").Text(), c.elegida);
        EXPECT_EQ(campo("CUENTA_HASTA").Text(), c.elegida);
        // After an explicit lookup the inline code box is left hidden.
        EXPECT_FALSE(v.BusquedaCodigo1->isVisible());
    }
}

TEST_F(Consulta, EachFieldListsItsOwnSourceAndColumn)
{
    struct Caso
    {
        const char *clave;
        const char *fuente;
        const char *columna;
    };
    // A field's entry names either a view or a whole SQL statement, plus the column whose value is
    // written back into the field.
    const Caso casos[] = {
        {"CUENTA_HASTA", "VT_CLIENTES", "CODIGO"},
        {"VENDEDOR_DESDE", "V_TA_VENDEDORES", "IDVENDEDOR"},
        {"CpraVta_HASTA",
         "select IDCond_Cpra_Vta, descripcion, CantidadDias, porcrecargo from V_ta_cpra_vta order by porcrecargo desc",
         "IDCond_Cpra_Vta"},
        {"Pcia_DESDE", "select CODIGO, descripcion from TA_ESTADOS WHERE CODIGO <>'CODI' order by CODIGO ", "CODIGO"},
        {"zona_HASTA", "select zona from ma_cuentasadic group by zona", "zona"},
        {"SucursalCuenta", "SELECT RAZON_SOCIAL, CONTACTO, CODIGO, SUCURSAL  FROM MA_CUENTASSUC ", "SUCURSAL"},
    };
    Rp_Trelvox &v = cargar("V");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.clave);
        v.IndiceCampo = indice(c.clave);
        // An empty answer cancels each list, so only the source and column are checked.
        responderLista([](VentanaConsulta &) {});
        v.ConsultarCampo();
        EXPECT_EQ(lista_.Fuente, c.fuente);
        EXPECT_EQ(lista_.CampoDevuelto, c.columna);
    }
    // Every queued answer was taken, so each field opened its list exactly once.
    EXPECT_TRUE(dialogs_->allAnswersUsed());
    // No list failed to read.
    for (const ui::ShownBox &b : cajas())
        EXPECT_NE(b.kind, "MsgBox") << b.prompt;
}

TEST_F(Consulta, ACancelledListEmptiesOnlyTheZoneField)
{
    // The seller codes are stored padded with spaces, so the trimmed write at the end of the
    // seller steps can be seen.
    principal().exec("INSERT INTO TA_VENDEDORES (IDVENDEDOR, DESCRIPCION) VALUES ('   3', 'Ana'), ('   7', 'Luis')");
    principal().exec("INSERT INTO MA_CUENTAS (CODIGO, tipovista) VALUES ('1101', 'CL')");
    principal().exec("INSERT INTO MA_CUENTASADIC (CODIGO, ZONA) VALUES ('1101', 'NORTE')");
    Rp_Trelvox &v = cargar("V");

    campo("zona_DESDE").setText("SUR");
    campo("zona_HASTA").setText("OESTE");
    v.IndiceCampo = indice("zona_DESDE");
    responderLista([](VentanaConsulta &) {});
    // Cancelling a zone list clears only the field asked about; its "to" partner keeps "OESTE".
    v.ConsultarCampo();
    EXPECT_EQ(campo("zona_DESDE").Text(), "");
    EXPECT_EQ(campo("zona_HASTA").Text(), "OESTE");

    campo("VENDEDOR_DESDE").setText("5");
    campo("VENDEDOR_HASTA").setText("9");
    v.IndiceCampo = indice("VENDEDOR_DESDE");
    responderLista([](VentanaConsulta &) {});
    v.ConsultarCampo();
    // Cancelling a seller list keeps the typed value, unlike the zone field.
    EXPECT_EQ(campo("VENDEDOR_DESDE").Text(), "5");
    // The Enter step still runs: the "from" value goes over the "to" field.
    EXPECT_EQ(campo("VENDEDOR_HASTA").Text(), "5");

    // A seller chosen is written trimmed.
    v.IndiceCampo = indice("VENDEDOR_DESDE");
    responderLista([](VentanaConsulta &l) { EXPECT_TRUE(l.Elegir("7")); });
    v.ConsultarCampo();
    EXPECT_EQ(campo("VENDEDOR_DESDE").Text(), "7");
    EXPECT_EQ(campo("VENDEDOR_HASTA").Text(), "7");

    v.IndiceCampo = indice("zona_HASTA");
    responderLista([](VentanaConsulta &l) { EXPECT_TRUE(l.Elegir("NORTE")); });
    v.ConsultarCampo();
    EXPECT_EQ(campo("zona_HASTA").Text(), "NORTE");
}

TEST_F(Consulta, TheBranchListTakesTheToAccountAsAnEscapedText)
{
    // The account 'O''X' has two branches and 1101 has one, so the filtered list shows 2 rows and
    // the unfiltered list shows 3.
    principal().exec("INSERT INTO MA_CUENTASSUC (CODIGO, SUCURSAL, RAZON_SOCIAL) VALUES ('O''X', 2, 'Casa'), "
                     "('O''X', 5, 'Depósito'), ('1101', 1, 'Otra')");
    Rp_Trelvox &v = cargar("V");
    campo("CUENTA_HASTA").setText("O'X");
    v.IndiceCampo = indice("SucursalCuenta");
    responderLista([](VentanaConsulta &l) { EXPECT_TRUE(l.Elegir("5")); });
    v.ConsultarCampo();
    // The quote in the "to" account is doubled inside the WHERE clause.
    EXPECT_EQ(lista_.Fuente, "SELECT RAZON_SOCIAL, CONTACTO, CODIGO, SUCURSAL  FROM MA_CUENTASSUC  WHERE CODIGO = "
                             "'O''X'");
    EXPECT_EQ(lista_.Filas.size(), 2u);
    EXPECT_EQ(campo("SucursalCuenta").Text(), "5");

    // Without a "to" account every branch is listed.
    campo("CUENTA_HASTA").setText("");
    responderLista([](VentanaConsulta &) {});
    v.ConsultarCampo();
    EXPECT_EQ(lista_.Filas.size(), 3u);
    // A cancelled branch list keeps the branch chosen before.
    EXPECT_EQ(campo("SucursalCuenta").Text(), "5");
}

TEST_F(Consulta, TheDatePickerFillsTheFieldAndCompletesAnEmptyEndDate)
{
    Rp_Trelvox &v = cargar("V");
    campo("FECHA_HASTA").setText("");
    v.IndiceCampo = indice("FECHA_DESDE");
    // Example: a start date of 05/02/2024 with an empty end date gets the last day of that month,
    // 29/02/2024, because 2024 is a leap year.
    responderFecha(*dialogs_, "05/02/2024");
    v.ConsultarCampo();
    EXPECT_EQ(campo("FECHA_DESDE").Text(), "05/02/2024");
    EXPECT_EQ(campo("FECHA_HASTA").Text(), "29/02/2024");

    // Cancelled: the field keeps its date.
    responderFecha(*dialogs_, "");
    // IndiceCampo still points at FECHA_DESDE, so the picker opens again for the same field.
    v.ConsultarCampo();
    EXPECT_EQ(campo("FECHA_DESDE").Text(), "05/02/2024");
    // The last box shown is the calendar itself, so no message followed the cancel.
    EXPECT_EQ(cajas().back().kind, "Form");
    EXPECT_EQ(cajas().back().title, "frmCalendario");
}

TEST_F(Consulta, AFieldWithoutTagLooksNothingUp)
{
    Rp_Trelvox &v = cargar("V");
    // The box is shown first, so seeing it hidden afterwards proves the lookup ran even for a
    // field with no source.
    v.BusquedaCodigo1->setVisible(true);
    campo("Rango").setText("0.01");
    v.IndiceCampo = indice("Rango");
    v.ConsultarCampo();
    EXPECT_FALSE(v.BusquedaCodigo1->isVisible());
    EXPECT_TRUE(cajas().empty());
    EXPECT_EQ(campo("Rango").Text(), "0.01");
}

TEST_F(Consulta, TheFiscalYearGoesThroughTheGeneralLookup)
{
    ejercicios();
    Rp_Trelvox &v = cargar("V");
    // An empty queries file at the path the general lookup reads makes it open the list. Without
    // the file it only names columns, as the next test checks.
    const std::string archivo = folder_ + "/consultas.kvx";
    std::ofstream(archivo) << "";
    Dll_Consulta::shared().ArchivoConsultas = archivo;

    campo("PERIODO").setText("2024");
    v.IndiceCampo = indice("PERIODO");
    responderLista([](VentanaConsulta &l) { EXPECT_TRUE(l.Elegir("2023")); });
    v.ConsultarCampo();
    EXPECT_EQ(lista_.Fuente, "MV_EJERCICIOS");
    EXPECT_EQ(lista_.CampoDevuelto, "PERIODO");
    EXPECT_EQ(campo("PERIODO").Text(), "2023");

    // A cancelled list empties the field.
    responderLista([](VentanaConsulta &) {});
    v.ConsultarCampo();
    // Unlike the seller fields, a cancelled fiscal-year list empties the field.
    EXPECT_EQ(campo("PERIODO").Text(), "");
}

TEST_F(Consulta, TheGeneralLookupWithoutItsFileOnlyNamesTheColumns)
{
    std::string tabla = "mv_ejercicios", descripcion, codigo = "2024", extra, filtro;
    // Without the queries file and with false, DatosBusqueda only rewrites its out-arguments with
    // column names: the description and extra become DESCRIPCION and the code becomes PERIODO, and
    // no box is shown.
    ModGlobal::DatosBusqueda(tabla, descripcion, codigo, extra, false, filtro);
    EXPECT_EQ(descripcion, "DESCRIPCION");
    EXPECT_EQ(codigo, "PERIODO");
    EXPECT_EQ(extra, "DESCRIPCION");
    EXPECT_TRUE(cajas().empty());

    // Asked for the plain list, it gives the chosen row's code; the extra keeps its column name.
    ejercicios();
    responderLista([](VentanaConsulta &l) { EXPECT_TRUE(l.Elegir("2024")); });
    tabla = "MV_EJERCICIOS";
    // Passing true opens the list and replaces the code with the chosen row's value.
    ModGlobal::DatosBusqueda(tabla, descripcion, codigo, extra, true, filtro);
    EXPECT_EQ(codigo, "2024");
    EXPECT_EQ(extra, "DESCRIPCION");
}

TEST_F(Consulta, TheListReadsOnlyAStatementOrAPlainTableName)
{
    // observar collects the statements sent to the database; staying empty shows that a rejected
    // source never reached it.
    const std::vector<std::string> &enviadas = observar();
    Dll_Consulta &consulta = Dll_Consulta::shared();
    consulta.CampoDevuelto = "CODIGO";
    // A second statement, a WHERE tail, an empty text and a bracketed name are each refused with
    // InvalidProcedureCall. The schema-qualified name further down is accepted.
    for (const char *fuente : {"VT_CLIENTES; DELETE FROM MA_CUENTAS", "VT_CLIENTES WHERE 1=1", "", "[x]"}) {
        SCOPED_TRACE(fuente);
        try {
            consulta.Consultar(fuente, nullptr, "", "", "", "", false, "");
            ADD_FAILURE() << "accepted";
        } catch (const rt::Error &e) {
            EXPECT_EQ(e.number(), rt::errnum::InvalidProcedureCall);
        }
    }
    EXPECT_TRUE(enviadas.empty());
    EXPECT_TRUE(cajas().empty());

    // A cancelled list leaves nothing chosen.
    responderLista([](VentanaConsulta &) {});
    // A stale value is set first, so an empty result proves the cancel cleared it.
    consulta.ValorElegido = rt::Variant(std::string("viejo"));
    consulta.Consultar("dbo.VT_CLIENTES", nullptr, "", "", "", "", false, "");
    EXPECT_EQ(consulta.ValorElegido.toString(), "");
    // After a cancel, the returned column holds no value either.
    EXPECT_TRUE(consulta.ValorDe("CODIGO").isEmpty());
}

} // namespace
} // namespace filtrostest
