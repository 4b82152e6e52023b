// A receipt's transaction cut by another file put in place of the database
// (a backup restored under the workstation), with the lost connection's box
// waiting and another program opening the path meanwhile: that program
// finds the backup intact with its own rows only, and the file the
// workstation opened holds every row it reported written before the
// receipt began (rows of single statements, as log rows and form values
// are written), none of the cut receipt's.
#include "recibo_fixture.h"

#include "cajas_con_accion.h"
#include "command.h"
#include "data/db_dll.h"
#include "platform/errors/msgbox_codes.h"
#include "print_data/construccion_recibo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace recibotest {
namespace {

namespace fs = std::filesystem;

// A word as the shell reads it, whatever it holds.
std::string entreComillas(const std::string &texto)
{
    std::string out = "'";
    for (const char c : texto)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What the sqlite3 shell, the dialect's extension loaded (the demo's
// collation), prints for `sql` on `file` (its errors too), lines joined by "|".
std::string shell(const std::string &file, const std::string &sql)
{
    return testsupport::joinedLines(testsupport::runProgram(entreComillas(testsupport::tool("sqlite3")) +
                                                            " -batch -list -cmd " +
                                                            entreComillas(std::string(".load ") + TSQL_EXTENSION_PATH) +
                                                            " " + entreComillas(file) + " " + entreComillas(sql))
                                        .output);
}

// The builder with the backup renamed over the database at the `corte`-th
// move of the applied listing, inside the build's transaction.
class CortadaPorRespaldo : public IMP_Recibos::ConstruccionRecibo
{
public:
    CortadaPorRespaldo(std::vector<std::string> &formulas, int corte, std::string respaldo, std::string base)
        : ConstruccionRecibo("CB", Sucursal, Numero, Letra, "", formulas, 2, -1), corte_(corte),
          respaldo_(std::move(respaldo)), base_(std::move(base))
    {
    }
    bool renombrada = false;

protected:
    void MueveSiguiente(adodb::Recordset &rs) override
    {
        if (rs.source().rfind("SELECT CUENTA,TCO_ORIGEN", 0) == 0 && ++movidas_ == corte_)
            renombrada =
                testsupport::runProgram("mv -f " + entreComillas(respaldo_) + " " + entreComillas(base_)).exitCode == 0;
        ConstruccionRecibo::MueveSiguiente(rs);
    }

private:
    int corte_;
    int movidas_ = 0;
    std::string respaldo_;
    std::string base_;
};

TEST_F(ReciboTest, ARenameCutsTheReceiptWhileItsBoxWaitsAndAnotherProgramOpensThePath)
{
    if (testsupport::tool("sqlite3").empty())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const int vouchers = 12;
    for (int i = 1; i <= vouchers; ++i) {
        const std::string num = "000000" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        comprobante("FC", "0098" + num + "A", "V", "110301001", "2024-03-01", "10");
        aplicacion("FC", "0098", num, "A", "110301001", "10");
    }
    const std::string base = folder_ + "/DEMO.db";
    const std::string respaldo = folder_ + "/respaldo.db";
    // The backup: the file as it stands, its log written into it first.
    ASSERT_EQ(shell(base, "PRAGMA wal_checkpoint(TRUNCATE)"), "0|0|0");
    fs::copy_file(base, respaldo);
    // The file the workstation opened, kept under a second name.
    const std::string abierto = folder_ + "/abierto.db";
    fs::create_hard_link(base, abierto);
    const std::string otros = "SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = 'OTRO|PUESTO'";
    const std::string propios = "SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = " + q(ledgertest::Puesto);
    // 300 rows by single statements, before the receipt.
    adodb::Connection &cn = DB_Dll::shared().gCnn;
    for (int i = 1; i <= 300; ++i)
        cn.execute("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, COLUMNA1) VALUES ('OTRO|PUESTO', "
                   "'CB', '000100000001X', 1, 'fila " +
                   std::to_string(i) + "')");

    testsupport::CajasConAccionInstaladas cajas;
    std::string mientras;
    cajas->mientrasEspera("GeneraAuxiliarRecibo_PagoCobranza", [&] {
        mientras = shell(base, "PRAGMA integrity_check") + " / " + shell(base, otros) + " / " +
                   shell(abierto, "PRAGMA integrity_check") + " / " + shell(abierto, otros) + " / " +
                   shell(abierto, propios);
    });
    cajas->answer(vb::Abort);
    std::vector<std::string> formulas = formulas_;
    CortadaPorRespaldo construccion(formulas, 4, respaldo, base);
    EXPECT_FALSE(construccion.Ejecuta());
    ASSERT_TRUE(construccion.renombrada);

    ASSERT_EQ(cajas->esperas, 1);
    EXPECT_NE(cajas->last().prompt.find("(-2147467259)"), std::string::npos) << cajas->last().prompt;
    EXPECT_NE(cajas->last().prompt.find("General network error"), std::string::npos) << cajas->last().prompt;
    // While the box waited: the backup at the path whole and without the
    // workstation's rows; the file opened with its 300 rows, written into
    // it (read without any log), and no row of the cut receipt.
    EXPECT_EQ(mientras, "ok / 0 / ok / 300 / 0");
    // The same after the box, the workstation still connected.
    EXPECT_EQ(shell(base, "PRAGMA integrity_check; " + otros), "ok|0");
    EXPECT_EQ(shell(abierto, "PRAGMA integrity_check; " + otros + "; " + propios), "ok|300|0");
}

} // namespace
} // namespace recibotest
