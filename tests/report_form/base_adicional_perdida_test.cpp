// A further database named in "BasesMar.txt" that cannot be reached: the
// report fails with a message, the program goes on in its first database.
#include "acciones_fixture.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/end_program.h"
#include "platform/errors/msgbox_codes.h"
#include "report_form/tabla_trabajo.h"

#include <gtest/gtest.h>

namespace {

using BaseAdicionalPerdida = accionestest::AccionesTest;

TEST_F(BaseAdicionalPerdida, FailsThatReportAndKeepsTheFirstDatabase)
{
    escribirBasesMar("\"DEMO9\",DEMO9," + std::string(accionestest::ClaveOtraBase) + "\r\nsqlite:" + carpeta() +
                     "/no-existe\r\n");
    tipo(5);
    campo("CUENTA_DESDE", "1");
    campo("CUENTA_Hasta", "9");
    report_form::ServiciosSolicitud s = servicios();
    s.tablaTrabajo = report_form::ServiciosTablaTrabajo{};
    solicitud = std::make_unique<report_form::SolicitudReporte>(foto, s);
    dialogs->answer(vb::OK);
    try {
        solicitud->Aceptar();
    } catch (const rt::ProgramEnded &) {
        FAIL() << "the program ended";
    }

    EXPECT_TRUE(llamadas.empty()); // no report
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last().prompt.rfind("No se pudo conectar con la base de datos DEMO9", 0), 0u)
        << dialogs->last().prompt;
    EXPECT_EQ(dialogs->last().prompt.find(accionestest::ClaveOtraBase), std::string::npos);
    DB_Dll &db = DB_Dll::shared();
    EXPECT_EQ(db.gDBName, "DEMO");
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_GT(filas("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = 'PC01|JUAN'"), 0);
    // The first database still answers the program's own queries.
    adodb::Recordset rs;
    db.AbrirRecordset("SELECT COUNT(*) AS N FROM MA_CUENTAS", rs);
    EXPECT_GT(rs["N"].value().toLong(), 0);
}

} // namespace
