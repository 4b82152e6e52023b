// The check of one filter field over the snapshot: the fiscal year, the
// account bounds (a found account becomes its code) and the dates, with the
// messages of the main window.
#include "report_form/validacion_campos.h"

#include "data/db_dll.h"
#include "ledger_data/ast.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "report_form/foto_formulario.h"
#include "report_form/valores_campo.h"
#include "services/date_services.h"
#include "services/existe_cuenta.h"
#include "services/settings.h"

#include <algorithm>

namespace report_form {

namespace {

// The width at which account codes are compared.
constexpr int LargoCuenta = 15;

const char *const TituloAviso = "Aviso al operador...";

std::string comoTexto(const rt::Variant &v)
{
    return v.isNull() || v.isEmpty() ? std::string() : v.toString();
}

// A fiscal year as the check accepts it: a whole number of at most nine
// digits, so that nothing typed reaches the statement but the number itself.
bool esPeriodo(const std::string &texto)
{
    return !texto.empty() && texto.size() <= 9 &&
           std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void AvisoCampoInvalido(const std::string &mensaje)
{
    ui::dialogs().msgBox(mensaje, vb::OKOnly + vb::Information, TituloAviso);
}

ValidacionCampos::ValidacionCampos(VistaCampos &vista) : vista_(vista) {}

ValidacionCampos::~ValidacionCampos() = default;

void ValidacionCampos::CampoValida(int Index, FotoFormulario &foto)
{
    if (Index < 0 || std::size_t(Index) >= foto.txtfields.size())
        return;
    CampoFiltro &campo = foto.txtfields[std::size_t(Index)];

    // Error 5 goes on silently; any other asks: Retry repeats the failing
    // statement, Abort ("Anular") fails the check so that no report runs on
    // a field left half checked, every other answer goes on with the next one.
    rt::StepRunner run([](const rt::Error &e) {
        if (e.number() == rt::errnum::InvalidProcedureCall)
            return vb::Ignore;
        const int respuesta = Dll_Funciones().TrataError(e, {});
        return respuesta == vb::Retry || respuesta == vb::Abort ? respuesta : vb::Ignore;
    });

    foto.CampoInvalido = false;
    std::string texto;
    std::string clave;
    std::string mensaje;
    run([&] { texto = rt::Trim(campo.Text); });
    run([&] { clave = rt::UCase(campo.DataField); });
    DB_Dll &db = DB_Dll::shared();
    const auto rechaza = [&] {
        foto.CampoInvalido = true;
        AvisoCampoInvalido(mensaje);
        vista_.EnfocarCampo(Index);
    };
    run([&] { mensaje = ValorCampoInvalido(clave, campo.Text); });
    if (!mensaje.empty()) {
        rechaza();
        return;
    }

    // Whether the account typed exists; when it does, `cuenta` is its code.
    auto buscaCuenta = [&](std::string &cuenta) {
        bool existe = false;
        run([&] {
            if (!rs_)
                rs_ = std::make_unique<adodb::Recordset>();
            bool porCodigoOpcional = false;
            existe = ModGlobal::ExisteCuenta(cuenta, *rs_, true, porCodigoOpcional);
        });
        return existe;
    };

    if (clave == "PERIODO") {
        if (texto.empty()) {
            mensaje = "Debe ingresar el período a consultar";
        } else {
            // The year enters the statement as a bare number, so only digits
            // are looked up; anything else is a year that does not exist.
            std::string periodo;
            if (esPeriodo(texto))
                run([&] {
                    periodo = comoTexto(db.DatosTabla("MV_EJERCICIOS", texto, "PERIODO", "PERIODO",
                                                      rt::Variant(std::int32_t(3)), {}, true, false));
                });
            if (periodo.empty()) {
                run([&] { vista_.MostrarPeriodo({}); });
                mensaje = "El Período ingresado no existe";
            } else {
                if (!foto.EjecutandoReporte) {
                    run([&] {
                        vista_.MostrarPeriodo(comoTexto(db.DatosTabla("MV_EJERCICIOS", texto, "DESCRIPCION", "PERIODO",
                                                                      rt::Variant(std::int32_t(3)), {}, true, false)));
                    });
                    run([&] {
                        std::string desde, hasta;
                        ModGlobal::FechasEjercicio(desde, hasta, std::stol(texto));
                        foto.setTexto("FECHA_DESDE", desde);
                        foto.setTexto("FECHA_hasta", hasta);
                    });
                }
                run([&] { ModGlobal::gPeriodo = rt::CInt(rt::Variant(texto)); });
            }
        }
    } else if (clave == "CUENTA_DESDE") {
        std::string cuenta = texto;
        if (!texto.empty() && buscaCuenta(cuenta)) {
            run([&] { campo.Text = cuenta; });
            if (!foto.EjecutandoReporte)
                run([&] { foto.setTexto("CUENTA_hasta", cuenta); });
        }
    } else if (clave == "CUENTA_HASTA") {
        std::string cuenta = texto;
        if (!texto.empty()) {
            if (buscaCuenta(cuenta))
                run([&] { campo.Text = cuenta; });
            // Codes compare as texts of one width: "10" sorts before "9".
            run([&] {
                const Dll_Funciones f;
                if (f.CompletaDerecha(cuenta, LargoCuenta) < f.CompletaDerecha(foto.Texto("CUENTA_DESDE"), LargoCuenta))
                    mensaje = "Cuenta desde mayor a Cuenta Hasta";
            });
        }
    } else if (clave == "FECHA_DESDE") {
        if (!texto.empty() && !rt::IsDate(rt::Variant(texto)))
            mensaje = "La fecha ingresada no es correcta!!";
    } else if (clave == "FECHA_HASTA") {
        if (!texto.empty()) {
            // An empty start date is the zero date, before any end date.
            rt::DateTime desde;
            run([&] {
                const std::string t = rt::Trim(foto.Texto("FECHA_DESDE"));
                if (!t.empty())
                    desde = rt::CDate(rt::Variant(t));
            });
            if (!rt::IsDate(rt::Variant(texto))) {
                mensaje = "La fecha ingresada no es correcta!!";
            } else {
                const rt::DateTime hasta = rt::CDate(rt::Variant(texto));
                if (desde > hasta) {
                    mensaje = "La fecha desde es mayor que la fecha Hasta";
                } else {
                    // Two fiscal years are allowed; the label says which.
                    run([&] {
                        const std::int32_t primero = ast::Fecha_Ejercicio(desde);
                        const std::int32_t segundo = ast::Fecha_Ejercicio(hasta);
                        if (primero != segundo && primero != -1 && segundo != -1)
                            vista_.MostrarPeriodo("Ejercicio " + std::to_string(primero) + " al " +
                                                  std::to_string(segundo));
                    });
                }
            }
        }
    }

    if (!run) {
        foto.CampoInvalido = true;
        return;
    }
    if (!mensaje.empty())
        rechaza();
}

} // namespace report_form
