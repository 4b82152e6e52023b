// The collections detail ("Detalle de Cobranzas", sales) whose payment delay
// of one line cannot be written, through the real request, work-table fill,
// ledger builder, report driver and engine with the shipped definition: the
// operator's answer to the builder's box decides the report. Retry (the
// failure mended meanwhile by another program) gives the report of a quiet
// run; Ignore gives it with that one line's delay left unwritten (the line
// keeps its ledger detail); Abort gives no report. Another program writes to
// the file while each box waits: the build holds no lock then.
#include "ledger_reports_fixture.h"

#include "cajas_con_accion.h"
#include "platform/errors/msgbox_codes.h"

#include <string>
#include <vector>

namespace reportstest {
namespace {

constexpr const char *TituloCaja = "GeneraAuxiliarCtaCte";

class CobranzasRespuestas : public LedgerReportsTest
{
protected:
    Caso detalleDeCobranzas() const
    {
        return {"RP_CobPag", 10, false, false, [](report_form::FotoFormulario &f) {
                    f.setTexto("CUENTA_DESDE", "110301001");
                    f.setTexto("CUENTA_HASTA", "110301999");
                }};
    }

    // The update of the payment delays of the work row `desplazamiento`
    // rows after the first fails with a duplicate key until mended.
    void atrasoQueFalla(int desplazamiento)
    {
        sql().exec("CREATE TABLE falla_unica (clave TEXT PRIMARY KEY); INSERT INTO falla_unica VALUES ('atraso');"
                   "CREATE TRIGGER falla_atraso BEFORE UPDATE OF Adicional6 ON AUX_MAYORES WHEN NEW.ID = (SELECT "
                   "MIN(ID) FROM AUX_MAYORES) + " +
                   std::to_string(desplazamiento) + " BEGIN INSERT INTO falla_unica VALUES ('atraso'); END");
    }

    // Each detail line of the report's main table as its texts joined.
    static std::vector<std::string> lineasDeDetalle(const report::RenderedDocument &doc)
    {
        std::vector<std::string> out;
        for (const report::Line *l : lineas(doc, report::LineKind::Detail)) {
            std::string texto;
            for (const std::string &t : l->texts)
                texto += t + "|";
            out.push_back(texto);
        }
        return out;
    }
};

TEST_F(CobranzasRespuestas, AFailedDelayIsRetriedIgnoredOrEndsTheReportAsTheOperatorAnswers)
{
    prepara(detalleDeCobranzas());
    const report::RenderedDocument quieto = ejecuta();
    const std::vector<std::string> quietas = lineasDeDetalle(quieto);
    ASSERT_GT(quietas.size(), 3u);
    const std::size_t atraso = columna(quieto, "Días prom. desde vto.");
    const std::size_t detalle = columna(quieto, "Detalle de atrasos");

    struct Caso
    {
        const char *nombre;
        int respuesta;
    };
    for (const Caso &c :
         {Caso{"Retry after the mend", vb::Retry}, Caso{"Ignore", vb::Ignore}, Caso{"Abort", vb::Abort}}) {
        SCOPED_TRACE(c.nombre);
        sql().exec("DROP TRIGGER IF EXISTS falla_atraso; DROP TABLE IF EXISTS falla_unica");
        atrasoQueFalla(2);
        testsupport::CajasConAccionInstaladas cajas;
        cajas->mientrasEspera(TituloCaja, [&] {
            sql().exec("INSERT INTO falla_unica VALUES ('otro programa'); DELETE FROM falla_unica WHERE clave = "
                       "'otro programa'");
            if (c.respuesta == vb::Retry)
                sql().exec("DELETE FROM falla_unica");
        });
        cajas->answerFor(TituloCaja, c.respuesta);
        prepara(detalleDeCobranzas());

        const std::optional<report::RenderedDocument> doc = intenta();

        EXPECT_EQ(cajas->esperas, 1);
        ASSERT_EQ(cajas->shown().size(), 1u);
        EXPECT_NE(cajas->last().prompt.find("UNIQUE constraint failed"), std::string::npos) << cajas->last().prompt;
        if (c.respuesta == vb::Abort) {
            EXPECT_FALSE(doc.has_value());
            continue;
        }
        ASSERT_TRUE(doc.has_value());
        const std::vector<std::string> impresas = lineasDeDetalle(*doc);
        if (c.respuesta == vb::Retry) {
            EXPECT_EQ(impresas, quietas);
            continue;
        }
        // Ignore: the same lines, one of them without its delay.
        ASSERT_EQ(impresas.size(), quietas.size());
        const std::vector<const report::Line *> nuevas = lineas(*doc, report::LineKind::Detail);
        const std::vector<const report::Line *> viejas = lineas(quieto, report::LineKind::Detail);
        std::vector<std::size_t> distintas;
        for (std::size_t i = 0; i < impresas.size(); ++i)
            if (impresas[i] != quietas[i])
                distintas.push_back(i);
        ASSERT_EQ(distintas.size(), 1u);
        const report::Line &sin = *nuevas[distintas[0]];
        const report::Line &con = *viejas[distintas[0]];
        for (std::size_t col = 0; col < sin.texts.size(); ++col) {
            SCOPED_TRACE(quieto.layouts.at(0).columns.at(col).heading);
            if (col == atraso) {
                EXPECT_TRUE(sin.values.at(col).isNull() || sin.values.at(col).isEmpty()) << sin.texts[col];
            } else if (col != detalle) {
                EXPECT_EQ(sin.texts[col], con.texts[col]);
            }
        }
    }
}

// A batch of delays whose commit the database refuses (a deferred foreign key
// one of its updates broke) is gone whole: the build tells it once with its
// own message and ends as a failed one, leaving no row of the workstation and
// no lock, and no report is made.
TEST_F(CobranzasRespuestas, ABatchTheDatabaseDidNotKeepEndsTheReportAsAFailure)
{
    sql().exec("CREATE TABLE padre (id INTEGER PRIMARY KEY);"
               "CREATE TABLE hijo (padre INTEGER REFERENCES padre(id) DEFERRABLE INITIALLY DEFERRED);"
               "CREATE TRIGGER lote_perdido AFTER UPDATE OF Adicional6 ON AUX_MAYORES WHEN NEW.ID = (SELECT MIN(ID) "
               "FROM AUX_MAYORES) + 2 BEGIN INSERT INTO hijo VALUES (99); END");
    testsupport::CajasConAccionInstaladas cajas;
    cajas->answerFor("Aviso al operador", vb::OK);
    prepara(detalleDeCobranzas());

    EXPECT_FALSE(intenta().has_value());

    ASSERT_EQ(cajas->shown().size(), 1u);
    const ui::ShownBox &caja = cajas->last();
    EXPECT_EQ(caja.title, "Aviso al operador");
    EXPECT_EQ(caja.prompt.rfind("Se ha detectado un error durante la generacion del reporte...\r\n", 0), 0u)
        << caja.prompt;
    EXPECT_NE(caja.prompt.find("FOREIGN KEY"), std::string::npos) << caja.prompt;
    EXPECT_EQ(sql().scalar("SELECT COUNT(*) FROM AUX_MAYORES").number, 0);
    EXPECT_EQ(sql().scalar("SELECT COUNT(*) FROM hijo").number, 0);
    // Nothing is left open: another program writes at once.
    sql().exec("INSERT INTO padre VALUES (1); DELETE FROM padre");
}

} // namespace
} // namespace reportstest
