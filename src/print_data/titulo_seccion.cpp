// The heading block that opens each section of a voucher: the 'M' row with
// the heading in SECCION amid '3' filler rows.
#include "data/db_dll.h"
#include "print_data/literales.h"
#include "print_data/pasos_comprobante.h"
#include "print_data/regla_errores.h"

namespace printdata {

void AgregaTituloSeccion(const ArmadoComprobante &a, const std::string &titulo)
{
    rt::StepRunner run = pasaPorAlto();
    DB_Dll &db = DB_Dll::shared();
    const std::string clave = comillas(a.ClaveFila) + "," + comillas(a.TC) + "," + comillas(a.IdComprobante()) + "," +
                              comillas(a.Complemento);
    const int filas = a.FilasTitulo;
    const int mitad = filas / 2;
    // The test follows the first row: a block of 0 or 1 rows still has its heading.
    int i = 0;
    do {
        if (i == mitad)
            run([&] {
                db.EjecutaConsultaSQL(
                    "INSERT INTO Aux_MV_Cpte (Usuario, TC , IdComprobante , IdComplemento , Tipo , Seccion) VALUES (" +
                    clave + ",'M'," + comillas(titulo) + ")");
            });
        else
            run([&] {
                db.EjecutaConsultaSQL("INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento,Tipo) VALUES (" +
                                      clave + ",'3')");
            });
        ++i;
    } while (i < filas);
}

} // namespace printdata
