/*
 * Fills a business unit's fiscal data by looking up its row in the unit view by normalized code
 * and taking name, tax number and point of sale from that row. The remaining values come from the
 * per-unit settings, and anything still empty is filled from the company-wide settings. The
 * resulting VAT condition is then published in two globals, once as text and once as a number.
 */
#include "services/unidad_negocio.h"

#include "data/db_dll.h"
#include "data/sql_value.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "services/config_store.h"
#include "services/settings.h"

namespace ModGlobal {

namespace {

// The unit's row, found by its trimmed code as the data-access object's row
// lookup finds codes. False without a row; the recordset stays open on it.
bool buscarUnidad(const std::string &codigo, adodb::Recordset &rs)
{
    DB_Dll &db = DB_Dll::shared();
    db.AbrirRecordset("SELECT TOP 1  * FROM v_ta_unidadNegocio with(nolock)  WHERE LTRIM(RTRIM(codigo)) =" +
                          data::SQLValue(rt::Variant(rt::Trim(codigo)), "'"),
                      rs);
    // A statement that did not open and a query that found no row both give false.
    return rs.state() == adodb::ObjectState::Open && !rs.bof();
}

} // namespace

void DatosUnidadNegocio(const std::string &UNegocio, std::string &RazonSocial, std::string &Cuit,
                        std::string &InicioActividades, std::string &IngresosBrutos, std::string &CondicionIva,
                        std::string &PuntoDeVenta, std::string &Domicilio)
{
    const Dll_Funciones f;
    if (!UNegocio.empty()) {
        // The code normalized to width 4 serves the query only; the settings keys below use the
        // trimmed code.
        const std::string codigo = f.NormalizaCodigo(UNegocio, 4);
        adodb::Recordset rs;
        if (buscarUnidad(codigo, rs)) {
            RazonSocial = f.ValorCampo(rs["razon_social"].value()).toString();
            Cuit = f.ValorCampo(rs["Cuit"].value()).toString();
            if (!Cuit.empty()) {
                // The per-unit keys carry the code as the caller wrote it.
                const std::string sufijo = rt::Trim(UNegocio);
                InicioActividades = rt::Trim(Cfg("INICIO_ACTIVIDADES_UN_" + sufijo));
                IngresosBrutos = rt::Trim(Cfg("INGRESOS_BRUTOS_UN_" + sufijo));
                CondicionIva = rt::Trim(Cfg("CONDICIONIVA_UN_" + sufijo));
                Domicilio = rt::Trim(Cfg("DOMICILIO_UN_" + sufijo));
            } else {
                // The outputs are in-out, so a value the caller left in them would block its
                // company-wide fallback below; clearing lets the fallback apply.
                RazonSocial.clear();
                InicioActividades.clear();
                IngresosBrutos.clear();
                CondicionIva.clear();
                Domicilio.clear();
            }
            PuntoDeVenta = rt::Trim(f.ValorCampo(rs["PDV"].value()).toString());
        }
        // Closed whether or not a row was found, since the lookup leaves the recordset open either
        // way.
        DB_Dll::shared().CierraRecordset(rs);
    }

    // These fallbacks also run when UNegocio is empty or no row exists, and then each output keeps
    // the caller's value unless it is empty.
    if (RazonSocial.empty())
        RazonSocial = Cfg("NOMBRE");
    if (Cuit.empty())
        Cuit = Cfg("cuit");
    if (CondicionIva.empty())
        CondicionIva = Cfg("CONDIVAEMPRESA");
    if (InicioActividades.empty())
        InicioActividades = rt::Trim(Cfg("INICIOACTIVIDADES"));
    if (IngresosBrutos.empty())
        IngresosBrutos = rt::Trim(Cfg("NROINGRESOSBRUTOS"));
    if (Domicilio.empty())
        Domicilio = Cfg("CALLE") + " " + Cfg("NUMERO") + "  " + Cfg("PISO") + " " + Cfg("Departamento");

    gCondIvaEmpresaTexto = CondicionIva;
    // Assigned after the text global, so a non-numeric condition still leaves gCondIvaEmpresaTexto
    // updated.
    gCondIvaEmpresa = rt::CInt(rt::Variant(CondicionIva));
}

} // namespace ModGlobal
