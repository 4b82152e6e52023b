/*
 * Helpers behind the receipt tests. Each seeding method builds an INSERT, quoting text values with
 * q() and putting amounts in unquoted as SQL number literals such as "50.50", and runs it on the
 * demo database through sql(). SetUp forces two decimals after LedgerTest's own set-up, and
 * TearDown puts the saved setting back before LedgerTest tears down. genera() runs the builder on
 * the fixture's receipt Sucursal/Numero/Letra, and filas() reads back the rows stored for one
 * workstation.
 */
#include "recibo_fixture.h"

#include "data/sql_value.h"
#include "platform/runtime/variant.h"
#include "print_data/imp_recibos.h"
#include "services/settings.h"

#include <cctype>

namespace recibotest {

// Text wrapped for SQL with "'" as the delimiter; the apostrophe test relies on it to keep values
// holding ' as values.
std::string q(const std::string &s)
{
    return data::SQLValue(rt::Variant(s), "'");
}

rt::Currency Pesos(const char *texto)
{
    return rt::Currency::parse(texto);
}

// gtest names allow only letters, digits and '_', so "purchases view" becomes "purchases_view".
std::string nombreDeCaso(const std::string &caso)
{
    std::string n = caso;
    for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

void ReciboTest::SetUp()
{
    LedgerTest::SetUp();
    // The old value is saved first, so TearDown can put it back.
    decimales_ = ModGlobal::gCantidadDecimales;
    ModGlobal::gCantidadDecimales = "2";
}

void ReciboTest::TearDown()
{
    ModGlobal::gCantidadDecimales = decimales_;
    LedgerTest::TearDown();
}

void ReciboTest::setting(const std::string &clave, const std::string &valor)
{
    // Deleting before inserting keeps a single row per key.
    sql().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + q(clave));
    sql().exec("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', " + q(clave) + ", " +
               q(valor) + ", '')");
}

// The receipt side is always the fixture's Sucursal, Numero and Letra under type `tcPrint`; the
// origin side is the applied voucher.
void ReciboTest::aplicacion(const std::string &tc, const std::string &suc, const std::string &num,
                            const std::string &letra, const std::string &cuenta, const std::string &importe,
                            const std::string &tcPrint, const std::string &idPrint)
{
    sql().exec("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
               "LETRA_ORIGEN, CUENTA, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES (" +
               q(tcPrint) + ", " + q(Sucursal) + ", " + q(Numero) + ", " + q(Letra) + ", " + q(tc) + ", " + q(suc) +
               ", " + q(num) + ", " + q(letra) + ", " + q(cuenta) + ", " + importe + ", " + q(tcPrint) + ", " +
               q(idPrint) + ")");
}

void ReciboTest::linea(const std::string &cuenta, const std::string &importe, const std::string &tc,
                       const std::string &suc, const std::string &num, const std::string &letra,
                       const std::string &fecha, const std::string &fechaSubdiario, const std::string &cabImporte)
{
    // Period 3, month 5, entry 9999 and sequence 1 are fixed, and the line is a debit ('D'). An
    // empty `fechaSubdiario` is stored as NULL.
    sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, FECHASUBDIARIO, "
               "TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, CabImporte) VALUES (3, 5, 9999, 1, " +
               q(fecha) + ", " + (fechaSubdiario.empty() ? "NULL" : q(fechaSubdiario)) + ", " + q(tc) + ", " + q(suc) +
               ", " + q(num) + ", " + q(letra) + ", " + q(cuenta) + ", 'D', " + importe + ", " + cabImporte + ")");
}

void ReciboTest::comprobante(const std::string &tc, const std::string &id, const std::string &origen,
                             const std::string &cuenta, const std::string &fecha, const std::string &importe)
{
    sql().exec("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, IMPORTE) VALUES (" + q(tc) + ", " +
               q(id) + ", " + q(origen) + ", " + q(cuenta) + ", " + q(fecha) + ", " + importe + ")");
}

void ReciboTest::cuenta(const std::string &codigo, const std::string &opcional, const std::string &medio,
                        const std::string &tipoVista, const std::string &descripcion)
{
    sql().exec("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, tipovista, MEDIODEPAGO) VALUES (" +
               q(codigo) + ", " + q(opcional) + ", " + q(descripcion) + ", " + q(tipoVista) + ", " + q(medio) + ")");
}

void ReciboTest::lineaMP(const std::string &cuenta, const std::string &dh, const std::string &importe,
                         const std::string &columnas, const std::string &valores, const std::string &tc)
{
    // `columnas` and `valores` are pasted in as given, each starting with its own comma.
    sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, SUCURSAL, "
               "NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE" +
               columnas + ") VALUES (3, 5, 9999, 1, '2024-05-02', " + q(tc) + ", " + q(Sucursal) + ", " + q(Numero) +
               ", " + q(Letra) + ", " + q(cuenta) + ", " + q(dh) + ", " + importe + valores + ")");
}

void ReciboTest::cuentasDePago()
{
    cuenta("CLI", "", "", "CL", "Cliente");
    cuenta("MP-EF", "", "EF", "OT", " Caja ");
    cuenta("MP-CH", "", "CH", "OT", "Cheques");
    cuenta("MP-BC", "", "CH", "BC", "Banco cheques");
    cuenta("MP-DB", "", "DB", "OT", "Banco");
    cuenta("MP-TJ", "", "TJ", "OT", "Tarjeta");
    cuenta("MP-DC", "", "DC", "OT", "Débito");
    cuenta("MP-RI", "", "RI", "OT", "Ret IVA");
    cuenta("MP-RB", "", "RB", "OT", "Ret IB");
    cuenta("MP-RG", "", "RG", "OT", "Ret Gan");
    cuenta("MP-RO1", "", "RO", "OT", "SUSS");
    cuenta("MP-RO2", "", "RO", "OT", "Otra");
    cuenta("MP-DESC", "", "", "OT", "Descuentos");
    // The table is cleared first, so the discount account is the only row, serving both the CB and
    // PG families.
    sql().exec("DELETE FROM TA_CUENTASIVA; INSERT INTO TA_CUENTASIVA (CB_DESCUENTO, PG_DESCUENTO) "
               "VALUES ('MP-DESC', 'MP-DESC')");
}

bool ReciboTest::genera(std::string tc, std::string cuenta, std::int32_t copias, std::int32_t items)
{
    // The fixture constants are turned into local strings for the call; formulas_ is passed as the
    // member itself, which lets tests compare it before and after.
    std::string suc = Sucursal, num = Numero, letra = Letra;
    return IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(tc, suc, num, letra, cuenta, formulas_, copias, items);
}

std::vector<Fila> ReciboTest::filas(const std::string &puesto)
{
    // The order here is the index each cell is read back by.
    static const char *columnas[] = {"USUARIO",   "TC",        "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO",
                                     "COLUMNA1",  "COLUMNA2",  "COLUMNA3",      "COLUMNA9",      "COLUMNA11",
                                     "COLUMNA4",  "COLUMNA5",  "COLUMNA6",      "COLUMNA7",      "COLUMNA8",
                                     "COLUMNA10", "COLUMNA12", "COLUMNA13"};
    std::string select = "SELECT ";
    for (const char *c : columnas)
        select += std::string(c) + ", ";
    // ID is selected last only for ORDER BY; the copy loop stops before it.
    select += "ID FROM AUX_MV_CPTE WHERE USUARIO = " + q(puesto) + " ORDER BY ID";
    std::vector<Fila> out;
    for (const demotest::Row &r : sql().rows(select)) {
        Fila f;
        for (std::size_t i = 0; i < std::size(columnas); ++i)
            f[columnas[i]] = r.at(i).null ? "<null>" : r.at(i).text;
        out.push_back(f);
    }
    return out;
}

} // namespace recibotest
