// The statistics connection and the time-out it gives: what the statistics
// database says, what it lacks, and where its login comes from.
#include "inicio_fixture.h"

#include "data/db_dll.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/utility/dll_funciones.h"
#include "services/estadisticas.h"
#include "startup/conectar_estadisticas.h"

#include "other_program.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class EstadisticasTest : public iniciotest::InicioTest
{
protected:
    void SetUp() override
    {
        InicioTest::SetUp();
        DB_Dll &db = DB_Dll::shared();
        db.gServidor = servidor();
        db.gDBName = db.gUsuario = db.gUserPassWord = "DEMO";
        db.OpenServerADODB(false, 3, {}, false, true);
        ASSERT_TRUE(db.gOpenFlag);
    }

    configtest::Archivo estadisticas() const { return configtest::Archivo(folder_ + "/KV_ESTADISTICAS.db"); }
};

TEST_F(EstadisticasTest, TimeOutComesFromTheStatisticsDatabase)
{
    struct Caso
    {
        const char *arreglo; // SQL on the statistics database before the call
        int timeOut;
        const char *guardado; // the TIMEOUT row afterwards
    };
    const Caso casos[] = {
        {"UPDATE TA_CONFIGURACION SET VALOR = '30' WHERE CLAVE = 'TIMEOUT'", 30, "30"},
        {"DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT'", 45, "0"},
        {"UPDATE TA_CONFIGURACION SET VALOR = '0' WHERE CLAVE = 'TIMEOUT'", 45, "0"},
        {"UPDATE TA_CONFIGURACION SET VALOR = '12,7' WHERE CLAVE = 'TIMEOUT'", 12, "12,7"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.arreglo);
        estadisticas().exec(caso.arreglo);
        ModGlobal::ConectarEstadisticas();
        EXPECT_TRUE(ModGlobal::gDBEstadisticas->gOpenFlag);
        EXPECT_EQ(ModGlobal::gTimeOut, caso.timeOut);
        const auto filas = estadisticas().rows("SELECT VALOR, GRUPO FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT'");
        ASSERT_EQ(filas.size(), 1u);
        EXPECT_EQ(filas[0][0], caso.guardado);
        EXPECT_EQ(filas[0][1], "BaseDeDatos");
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

// The statistics connection closed again at the next call leaves its log
// (the file moved away and back while another program, which checks
// nothing, opened a copy at the path and stays on the log): the operator
// is told in the box naming the statistics database and its file.
TEST_F(EstadisticasTest, ALogTheStatisticsCloseLeavesIsTold)
{
    if (!adodb::test::haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const std::string file = folder_ + "/KV_ESTADISTICAS.db";
    ModGlobal::ConectarEstadisticas();
    ASSERT_TRUE(ModGlobal::gDBEstadisticas->gOpenFlag);
    ModGlobal::gDBEstadisticas->EjecutaConsultaSQL("UPDATE TA_CONFIGURACION SET VALOR = '31' WHERE CLAVE = 'TIMEOUT'");
    const std::unique_ptr<adodb::test::Reader> other = adodb::test::anotherProgramOnACopy(
        file, file + ".aparte", "UPDATE TA_CONFIGURACION SET VALOR = 'otro'; COMMIT; BEGIN; SELECT 1;");
    ASSERT_TRUE(other->reading());
    std::filesystem::rename(file, file + ".copia");
    std::filesystem::rename(file + ".aparte", file);
    dialogs_->alwaysAnswerFor("AVISO AL OPERADOR", vb::OK);
    ModGlobal::ConectarEstadisticas();
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    const ui::ShownBox &box = dialogs_->last();
    EXPECT_EQ(box.title, "AVISO AL OPERADOR");
    EXPECT_NE(box.prompt.find("La base de datos KV_ESTADISTICAS (Servidor " + servidor() + ")"), std::string::npos)
        << box.prompt;
    EXPECT_NE(box.prompt.find("no están en el archivo " + file + "."), std::string::npos) << box.prompt;
    other->end();
}

TEST_F(EstadisticasTest, MissingStatisticsDatabaseLeavesTheDefaultSilently)
{
    std::filesystem::remove(folder_ + "/KV_ESTADISTICAS.db");
    ModGlobal::ConectarEstadisticas();
    EXPECT_EQ(ModGlobal::gTimeOut, 45);
    ASSERT_TRUE(ModGlobal::gDBEstadisticas);
    EXPECT_FALSE(ModGlobal::gDBEstadisticas->gOpenFlag);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(EstadisticasTest, LoginComesFromTheSettingsWithTheHistoricalDefaults)
{
    ModGlobal::ConectarEstadisticas();
    EXPECT_EQ(ModGlobal::gDBEstadisticas->gDBName, "KV_ESTADISTICAS");
    EXPECT_EQ(ModGlobal::gDBEstadisticas->gUsuario, "KV_ESTADISTICAS");
    EXPECT_EQ(ModGlobal::gDBEstadisticas->gUserPassWord, "QX_PLOMBIRDEJAS");
    EXPECT_EQ(ModGlobal::gDBEstadisticas->gServidor, servidor());

    const Dll_Funciones f;
    escribirIni("[KV_ESTADISTICAS]\nUsuario=ESTAD\nUserPassWord=" + f.CodificaClave("secreto") + "\n");
    ModGlobal::ConectarEstadisticas();
    EXPECT_EQ(ModGlobal::gDBEstadisticas->gUsuario, "ESTAD");
    EXPECT_EQ(ModGlobal::gDBEstadisticas->gUserPassWord, "secreto");
    EXPECT_EQ(ModGlobal::gDBEstadisticas->gDBName, "KV_ESTADISTICAS");
    EXPECT_TRUE(ModGlobal::gDBEstadisticas->gOpenFlag);
}

} // namespace
