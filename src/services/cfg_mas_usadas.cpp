// The settings load at start, in the order the settings have always been read.
#include "services/cfg_mas_usadas.h"

#include "data/db_dll.h"
#include "data/executable_name.h"
#include "data/login_values.h"
#include "data/sql_value.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "services/config_cache.h"
#include "services/config_store.h"
#include "services/settings.h"
#include "services/unidad_negocio.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace ModGlobal {

// Returns the same static list at each call, so a caller can fill it before CfgMasUsadas reads it.
// While it is empty, no program reads CantidadDecimalesVentas.
std::vector<std::string> &ProgramasDecimalesVentas()
{
    static std::vector<std::string> programas; // none of this suite's programs is part of this port
    return programas;
}

namespace {

constexpr std::int32_t RGB(int r, int g, int b)
{
    // Red goes in the low byte. RGB(230,243,255) = 230 + 62208 + 16711680 = 16774118.
    return r + 256 * g + 65536 * b;
}
constexpr std::int32_t ColorFondoPorDefecto = RGB(230, 243, 255);

// The rules of the table of settings. "SI" and "NO" compare the answer as
// Cfg gives it, blanks included, ignoring letter case.
bool esSi(const std::string &respuesta)
{
    return rt::UCase(respuesta) == "SI";
}

bool esSiRecortado(const std::string &respuesta)
{
    // Trims first, so " si " reads true here while esSi reads it false.
    return esSi(rt::Trim(respuesta));
}

// False for an empty or a "NO" answer. The "NO" test is on the untrimmed
// answer, so " NO " reads True, as it always did.
bool noVacioNiNo(const std::string &respuesta)
{
    return !(rt::Trim(respuesta).empty() || rt::UCase(respuesta) == "NO");
}

// The number value rounded to a whole number, halves to even.
std::int16_t entero16(const std::string &respuesta)
{
    // Val reads the answer as a number before rounding, so "2.5" gives 2 and "3.5" gives 4.
    return rt::CInt(rt::Variant(rt::Round(rt::Val(rt::Variant(respuesta)))));
}

std::int32_t color(const std::string &respuesta)
{
    return rt::CLng(rt::Variant(rt::Round(Dll_Funciones().ValorMoneda(respuesta))));
}

bool programaEn(const std::vector<std::string> &lista)
{
    // The running program's name is compared with each listed name in upper case, so the letter
    // case of the list does not matter.
    const std::string programa = rt::UCase(data::executableName());
    return std::any_of(lista.begin(), lista.end(), [&](const std::string &p) { return rt::UCase(p) == programa; });
}

void filaUsuario(rt::StepRunner &run)
{
    DB_Dll &db = DB_Dll::shared();
    const Dll_Funciones f;
    // The user name goes through the same literal escaping as every other value.
    const std::string sql = "Select * from ta_usuarios  with(nolock)  where Nombre = " +
                            data::SQLValue(rt::Variant(data::loginValues().gUsuarioLogeado), "'");
    adodb::Recordset rs;
    run([&] { db.AbrirRecordset(sql, rs); });
    bool hayFila = false;
    // bof means the user has no row. Then none of the user's columns are read, and only the unit
    // default below applies.
    run([&] { hayFila = !rs.bof(); });
    if (hayFila) {
        run([&] { gUNegocio = f.ValorCampo(rs["UNegocio"].value()).toString(); });
        run([&] {
            // A null column raises here, and the flag keeps the setting's True.
            if (gUsaFacturaProforma)
                gUsaFacturaProforma = rs["verproforma"].value().toBool();
        });
        // The class list is trimmed and then has its commas removed.
        run([&] { gClasePUsa = f.QuitaCaracter(rt::Trim(f.ValorCampo(rs["CLASEPUSA"].value()).toString()), ","); });
    }
    // The recordset is closed even when a read above failed, since each step runs on its own.
    run([&] { db.CierraRecordset(rs); });
    run([&] {
        // The default unit is written as three blanks and "1", four characters in all.
        if (gUNegocio.empty())
            gUNegocio = "   1";
    });
}

} // namespace

void CfgMasUsadas(const std::string &Carpeta)
{
    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });
    const Dll_Funciones f;
    // Each setting is its own step: a failure leaves that value as it was.
    auto leer = [&](const char *clave, auto asignar) { run([&] { asignar(Cfg(clave)); }); };

    // The random generator is seeded once per load from the current time.
    run([] { std::srand(static_cast<unsigned>(std::time(nullptr))); });
    // The table name and the cache preload come before the first Cfg read, and this order is kept.
    run([] { gTablaCfg = "ta_configuracion"; });
    run([] { CfgCachePrecargarConfiguracion(true); });

    leer("MostrarStockenConsultas",
         [&](const std::string &r) { gMostrarStockEnConsultas = esSi(f.ValorCampo(rt::Variant(r)).toString()); });
    leer("TituloClientes", [](const std::string &r) { gTituloClientes = rt::Trim(r); });
    leer("TituloProveedores", [](const std::string &r) { gTituloProveedores = rt::Trim(r); });
    // Carpeta is joined as it is, so the caller passes a folder that already ends in a separator.
    run([&] { gArchivoTareas = Carpeta + "KVDOCTareas.kvx"; });
    leer("EXIGECLAVECONSULTALIKEARTICULOS", [](const std::string &r) { gExigeClaveConsultaLike = esSi(r); });
    leer("UsaConsultaLike", [](const std::string &r) { gUsaConsultaLike = esSi(r); });
    leer("CantidadDecimales", [](const std::string &r) { gCantidadDecimales = r; });
    leer("SS_CONFIDENCIALIDAD", [](const std::string &r) {
        gSSConfidencialidad = esSi(r);
        // The flag is copied into the login values too, so both places agree.
        data::loginValues().gSSConfidencialidad = gSSConfidencialidad;
    });
    if (programaEn(ProgramasDecimalesVentas())) {
        leer("CantidadDecimalesVentas", [](const std::string &r) {
            // The sales count replaces the general one only when it reads above zero. "0", blank
            // or text leaves CantidadDecimales as read.
            if (rt::Val(rt::Variant(r)) > 0)
                gCantidadDecimales = r;
        });
    }

    leer("UsaMultilesMonedas", [](const std::string &r) { gUsaMultilesMonedas = esSi(r); });
    leer("UsaFacturaProforma", [](const std::string &r) { gUsaFacturaProforma = esSi(r); });
    leer("USACCOSTO", [](const std::string &r) { gUsaCCosto = esSi(r); });
    leer("USA_STK_STOCK_UDKG", [](const std::string &r) { gUsaStockUdKg = esSi(r); });
    // The user's row is read after UsaFacturaProforma. Its verproforma column can only turn a True
    // flag off; a False setting stays False.
    filaUsuario(run);

    leer("UNIDADDEMEDIDA_M3", [](const std::string &r) { gUnidadMedidaM3 = rt::Trim(r); });
    leer("UNIDADDEMEDIDA_BL", [](const std::string &r) { gUnidadMedidaBL = rt::Trim(r); });
    leer("UNIDADDEMEDIDA_KG", [](const std::string &r) { gUnidadMedidaKG = rt::Trim(r); });
    leer("PERIODO", [](const std::string &r) { gPeriodo = entero16(r); });
    leer("RazonSocialPorUneg", [](const std::string &r) { gRazonSocialPorUneg = esSiRecortado(r); });
    leer("VALIDACODIGOBARRA", [](const std::string &r) { gValidaCodigoBarra = esSiRecortado(r); });
    // Marked loaded after this first block, even when some of its steps failed, and before the
    // colours are read.
    run([] { gCfgCargada = true; });

    leer("CFondo", [](const std::string &r) { gCFondo = color(r); });
    leer("CLetra", [](const std::string &r) { gCLetra = color(r); });
    // Equal colours (both settings missing, say) would hide the typed text:
    // the pair is written back with the defaults; the text colour read stays.
    run([] {
        // This check runs before the cyan and zero rules. Both colours 0: the background becomes
        // 16774118, which is not 0, so the pale-yellow rule below no longer applies.
        if (gCFondo == gCLetra) {
            GrabaDfg("CFondo", rt::Variant(ColorFondoPorDefecto));
            gCFondo = ColorFondoPorDefecto;
            GrabaDfg("CLetra", rt::Variant(std::int32_t(0)));
        }
    });
    run([] {
        // RGB(0,255,255) is 16776960, a cyan background, which is replaced by the default.
        if (gCFondo == RGB(0, 255, 255))
            gCFondo = ColorFondoPorDefecto;
    });
    run([] {
        // A black background becomes RGB(255,252,229) = 255 + 64512 + 15007744 = 15072511.
        if (gCFondo == 0)
            gCFondo = RGB(255, 252, 229);
    });

    // Any answer but "NO" (trimmed, in any case) turns the module on, including an empty one.
    leer("ModuloOrdenDeTrabajo", [](const std::string &r) { gModuloOrdenDeTrabajo = rt::UCase(rt::Trim(r)) != "NO"; });
    leer("V_ModificaCPrecio", [](const std::string &r) { gVModificaCPrecio = noVacioNiNo(r); });
    leer("C_ModificaCPrecio", [](const std::string &r) { gCModificaCPrecio = noVacioNiNo(r); });
    leer("MADERERA", [](const std::string &r) { gMaderera = noVacioNiNo(r); });
    leer("MAD_TIRAS", [](const std::string &r) { gMadTiras = rt::Trim(r); });
    leer("MAD_P2", [](const std::string &r) { gMadP2 = rt::Trim(r); });
    leer("MAD_ML", [](const std::string &r) { gMadML = rt::Trim(r); });
    leer("MAD_M2", [](const std::string &r) { gMadM2 = rt::Trim(r); });
    leer("MAD_HOJAS", [](const std::string &r) { gMadHojas = rt::Trim(r); });
    leer("MAD_ML_P2", [](const std::string &r) { gMadMLP2 = rt::Trim(r); });
    leer("MAD_M2_P2", [](const std::string &r) { gMadM2P2 = rt::Trim(r); });
    leer("MAD_ML_M2", [](const std::string &r) { gMadMLM2 = rt::Trim(r); });
    leer("CuentaCtroDist", [](const std::string &r) { gCuentaCtroDist = rt::Trim(r); });
    // The limits are read as currency values from the trimmed answer.
    leer("MaxDto", [&](const std::string &r) { gMaxDto = f.ValorMoneda(rt::Trim(r)); });
    leer("MaxDtoProforma", [&](const std::string &r) { gMaxDtoProforma = f.ValorMoneda(rt::Trim(r)); });
    leer("PideClave_StockNeg", [](const std::string &r) { gPideClaveStockNeg = noVacioNiNo(r); });
    leer("PideClave_MarkUpBase", [](const std::string &r) { gPideClaveMarkUpBase = noVacioNiNo(r); });
    leer("PideClave_LimiteCredito", [](const std::string &r) { gPideClaveLimiteCredito = noVacioNiNo(r); });
    leer("SS_BloqueoActivo", [](const std::string &r) { gSSBloqueoActivo = esSi(r); });
    leer("UTILIZARFECHADIA", [](const std::string &r) { gUtilizarFechaDia = esSi(r); });
    leer("AsignacionAutomaticaDeLoteING", [](const std::string &r) { gAsignacionAutomaticaDeLoteING = esSi(r); });
    leer("AsignacionAutomaticaDeLoteINGOP", [](const std::string &r) { gAsignacionAutomaticaDeLoteINGOP = esSi(r); });

    // This value is kept only if the conversion two steps below fails. Otherwise it is replaced by
    // gCondIvaEmpresaTexto.
    leer("CONDIVAEMPRESA", [](const std::string &r) { gCondIvaEmpresa = entero16(r); });
    run([] {
        std::string razonSocial, cuit, inicio, ingresosBrutos, condicionIva, puntoDeVenta, domicilio;
        // The seven outputs are locals that are dropped when the step ends.
        DatosUnidadNegocio(gUNegocio, razonSocial, cuit, inicio, ingresosBrutos, condicionIva, puntoDeVenta, domicilio);
    });
    run([] { gCondIvaEmpresa = rt::CInt(rt::Variant(gCondIvaEmpresaTexto)); });
    run([] {
        // A condition of 0, read or converted, becomes 1.
        if (gCondIvaEmpresa == 0)
            gCondIvaEmpresa = 1;
    });

    // A blank answer becomes "1000". A non-blank one is kept as read, blanks included.
    leer("Top_Default", [](const std::string &r) { gTopDefault = rt::Trim(r).empty() ? std::string("1000") : r; });
}

} // namespace ModGlobal
