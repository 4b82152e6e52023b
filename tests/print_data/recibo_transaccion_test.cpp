// A receipt's rows go into the work table as one transaction: a build cut
// off in the middle (the program ending, as it does when the operator gives
// up on a lost connection) leaves the work table as it found it, and a build
// that ends stores every row.
#include "recibo_fixture.h"

#include "data/db_dll.h"
#include "platform/errors/end_program.h"
#include "print_data/construccion_recibo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace recibotest {
namespace {

// The builder with the program ending at the `corte`-th move of the applied
// listing (0: never).
class CortadaAlMover : public IMP_Recibos::ConstruccionRecibo
{
public:
    CortadaAlMover(std::vector<std::string> &formulas, int corte, std::int32_t items)
        : ConstruccionRecibo("CB", Sucursal, Numero, Letra, "", formulas, 2, items), corte_(corte)
    {
    }

protected:
    void MueveSiguiente(adodb::Recordset &rs) override
    {
        if (rs.source().rfind("SELECT CUENTA,TCO_ORIGEN", 0) == 0 && ++movidas_ == corte_)
            rt::EndProgram(1);
        ConstruccionRecibo::MueveSiguiente(rs);
    }

private:
    int corte_;
    int movidas_ = 0;
};

class Transaccion : public ReciboTest
{
protected:
    void SetUp() override
    {
        ReciboTest::SetUp();
        rt::setEndProgramThrows(true);
    }
    void TearDown() override
    {
        rt::setEndProgramThrows(false);
        ReciboTest::TearDown();
    }

    // The workstation's rows as an earlier receipt left them: one row.
    void anterior()
    {
        sql().exec("DELETE FROM AUX_MV_CPTE WHERE USUARIO = " + q(ledgertest::Puesto) +
                   "; INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, COLUMNA1) VALUES (" +
                   q(ledgertest::Puesto) + ", 'CB', '000100000001X', 1, 'anterior')");
    }

    // Every row of the work table, every workstation's, in order.
    std::string tabla()
    {
        std::ostringstream out;
        for (const std::string &puesto : {std::string(ledgertest::Puesto), std::string("OTRO|PUESTO")})
            for (Fila &f : filas(puesto)) {
                for (const auto &[columna, valor] : f)
                    if (columna != "ID") // numbered anew by each insert
                        out << columna << '=' << valor << ' ';
                out << '\n';
            }
        return out.str();
    }
};

TEST_F(Transaccion, ABuildCutOffLeavesTheWorkTableAsItFoundItAndAWholeBuildStoresEveryRow)
{
    const int vouchers = 12;
    for (int i = 1; i <= vouchers; ++i) {
        const std::string num = "000000" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        comprobante("FC", "0098" + num + "A", "V", "110301001", "2024-03-01", "10");
        aplicacion("FC", "0098", num, "A", "110301001", "10");
    }
    // An earlier receipt of this workstation and the rows of another one.
    sql().exec("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, COLUMNA1) VALUES "
               "('OTRO|PUESTO', 'CB', " +
               q(Id) + ", 1, 'otro')");
    anterior();
    const std::string antes = tabla();

    // The whole build first: what a cut-off build must never leave part of.
    std::vector<std::string> formulas = formulas_;
    ASSERT_TRUE(CortadaAlMover(formulas, 0, -1).Ejecuta());
    const std::string entera = tabla();
    ASSERT_EQ(filas().size(), std::size_t(vouchers) * 2); // two copies per page
    anterior();
    ASSERT_EQ(tabla(), antes);

    // Cut at every move of the row loop, then not at all, with and without
    // the page filling after the loop.
    for (const std::int32_t items : {-1, 20}) {
        for (int corte = 1; corte <= vouchers + 1; ++corte) {
            SCOPED_TRACE("cut at move " + std::to_string(corte) + " of " + std::to_string(vouchers) + ", items " +
                         std::to_string(items));
            formulas = formulas_;
            bool termino = false;
            try {
                termino = CortadaAlMover(formulas, corte, items).Ejecuta();
            } catch (const rt::ProgramEnded &) {
            }
            if (corte <= vouchers) {
                EXPECT_FALSE(termino);
                EXPECT_EQ(tabla(), antes);
                EXPECT_EQ(formulas, formulas_);
            } else {
                // Never cut: the whole build, its blank rows and copies with it.
                EXPECT_TRUE(termino);
                EXPECT_EQ(filas().size(), std::size_t(items == -1 ? vouchers : items) * 2);
                if (items == -1) {
                    EXPECT_EQ(tabla(), entera);
                }
            }
            // The next build starts from the table as it was.
            anterior();
            ASSERT_EQ(tabla(), antes);
            // The shared connection holds no transaction after a build.
            EXPECT_NO_THROW({
                DB_Dll::shared().gCnn.beginTrans();
                DB_Dll::shared().gCnn.rollbackTrans();
            });
        }
    }
}

// The build's transaction takes the write lock when it starts: a build that
// meets another workstation writing waits for it and then stores every row.
TEST_F(Transaccion, ABuildWaitsForAnotherWorkstationWritingAndStoresEveryRow)
{
    for (int i = 1; i <= 3; ++i) {
        comprobante("FC", "0098000000" + std::to_string(i) + "0A", "V", "110301001", "2024-03-01", "10");
        aplicacion("FC", "0098", "000000" + std::to_string(i) + "0", "A", "110301001", "10");
    }
    sql().exec("BEGIN IMMEDIATE; INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, COLUMNA1) VALUES "
               "('OTRO|PUESTO', 'CB', " +
               q(Id) + ", 1, 'otro')");
    std::thread otro([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sql().exec("COMMIT");
    });

    const bool termino = genera();
    otro.join();

    EXPECT_TRUE(termino);
    EXPECT_TRUE(dialogs_->shown().empty());
    EXPECT_EQ(filas().size(), 3u);
    EXPECT_EQ(filas("OTRO|PUESTO").size(), 1u);
}

} // namespace
} // namespace recibotest
