/*
 * Writes test data straight into the test database through sql(), quoting every text value with q.
 * Keeps one accounting object, built on first use and dropped by nuevoObjeto, so a test can get a
 * fresh object after changing settings.
 */
#include "asiento_fixture.h"

#include "data/sql_value.h"
#include "platform/runtime/variant.h"

namespace asientotest {

namespace {

std::string q(const std::string &s)
{
    // Quotes text as an SQL value delimited by '.
    return data::SQLValue(rt::Variant(s), "'");
}

} // namespace

void AsientoTest::setting(const std::string &clave, const std::string &valor)
{
    // Deleting first means a key set twice ends with one row, holding the last value.
    borraSetting(clave);
    sql().exec("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', " + q(clave) + ", " +
               q(valor) + ", '')");
}

void AsientoTest::borraSetting(const std::string &clave)
{
    sql().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + q(clave));
}

void AsientoTest::ejercicios(const std::string &valores)
{
    sql().exec("DELETE FROM MV_EJERCICIOS");
    // An empty list leaves no fiscal year at all.
    if (!valores.empty())
        sql().exec("INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [fecha hasta], Cerrado, Cancelacion, Cierre) "
                   "VALUES " +
                   valores);
}

void AsientoTest::linea(const Linea &l)
{
    // Every line gets SECUENCIA 1 and CabImporte 500, and an empty cabCuenta is written as NULL.
    sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, SUCURSAL, "
               "NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, TIPO_REG, ESRESUMEN, CABCUENTA, CabImporte) "
               "VALUES (" +
               std::to_string(l.periodo) + ", " + std::to_string(l.mes) + ", " + std::to_string(l.numero) + ", 1, " +
               q(l.fecha) + ", " + q(l.tc) + ", " + q(l.sucursal) + ", " + q(l.nroCpte) + ", " + q(l.letra) + ", " +
               q(l.cuenta) + ", " + q(l.dh) + ", " + std::to_string(l.importe) + ", " + q(l.detalle) + ", " +
               q(l.tipoReg) + ", " + std::to_string(l.esResumen) + ", " +
               (l.cabCuenta.empty() ? "NULL" : q(l.cabCuenta)) + ", 500)");
}

Lbc_Asiento &AsientoTest::objeto()
{
    if (!objeto_)
        objeto_ = std::make_unique<Lbc_Asiento>();
    return *objeto_;
}

} // namespace asientotest
