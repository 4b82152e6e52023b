#include "ventana_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/errors/end_program.h"
#include "platform/utility/instance_lock.h"
#include "report_form/dll_contable.h"

#include "qt_application.h"

#include <cstdlib>

namespace ventanatest {

void VentanaTest::SetUp()
{
    testsupport::qtApplication();
    ConfigTest::SetUp();
    rt::setEndProgramThrows(true);
    // The lock file and any temporary file of the run stay in the test's folder.
    ::setenv("TEMP", folder_.c_str(), 1);
    platform::releaseProgramInstance();
    data::LoginValues &login = data::loginValues();
    login.gUsuarioLogeado = "ana";
    login.gPuesto = "PC1|ANA";
    Dll_Contable::shared().reiniciar();
    Rp_Trelvox::setVerificaConexion([this] { ++conexiones_; });
}

void VentanaTest::TearDown()
{
    ventana_.reset();
    Rp_Trelvox::setVerificaConexion({});
    Rp_Trelvox::setAbrirDiasVencimiento({});
    platform::releaseProgramInstance();
    ::unsetenv("TEMP");
    rt::setEndProgramThrows(false);
    ConfigTest::TearDown();
}

Rp_Trelvox &VentanaTest::nueva()
{
    ventana_.reset();
    ventana_ = std::make_unique<Rp_Trelvox>();
    return *ventana_;
}

Rp_Trelvox &VentanaTest::cargar(const std::string &modo)
{
    data::loginValues().gModo = modo;
    Rp_Trelvox &v = nueva();
    v.Form_Load();
    return v;
}

void VentanaTest::usuario(const std::string &consultaHistorica)
{
    principal().exec("DELETE FROM TA_USUARIOS");
    if (consultaHistorica == "<sin fila>")
        return;
    principal().exec("INSERT INTO TA_USUARIOS (NOMBRE, V_ConsultaHistorica) VALUES ('ana', " +
                     (consultaHistorica == "<null>" ? std::string("NULL") : "'" + consultaHistorica + "'") + ")");
}

void VentanaTest::ledger(const std::string &fechaIso)
{
    principal().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, CUENTA, "
                     "[DEBE-HABER], IMPORTE) VALUES (2024, 1, 1, 1, '" +
                     fechaIso + "', '1101', 'D', 10)");
}

void VentanaTest::ejercicios()
{
    principal().exec("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [Fecha Desde], [fecha hasta]) VALUES "
                     "(2023, 'Ejercicio 2023', '2023-01-01', '2023-12-31'), "
                     "(2024, 'Ejercicio 2024', '2024-01-01', '2024-12-31')");
}

void VentanaTest::unidades()
{
    principal().exec("INSERT INTO TA_UNIDADNEGOCIO (codigo, Descripcion) VALUES ('   2', 'Sucursal Norte'), "
                     "('   1', 'Casa Central'), ('AB', NULL)");
}

void VentanaTest::monedas()
{
    principal().exec("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('2', ' dolar '), ('1', 'Peso'), "
                     "('3', NULL)");
}

void VentanaTest::config(const std::string &clave, const std::string &valor)
{
    principal().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('" + clave + "', '" + valor + "')");
}

} // namespace ventanatest
