// BusquedaCodigo: the lookup box that drops under a code field, searches a
// table's description and code columns for what the user types over a
// connection of its own, and hands the chosen code to its host through its
// one event. This is the box's state and logic, run over its constituent
// controls (controles_busqueda.h) without a screen; busqueda_codigo_qt.h
// shows it.
//
// The box reaches the database only through its own connection, and shows
// its own error dialog (TratamientoErrores), never the program's: it writes
// no log.
#pragma once

#include "controls/lookup/controles_busqueda.h"
#include "forms/entrada_fecha.h"
#include "platform/adodb/connection.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Error;
}
namespace adodb {
class Field;
class Recordset;
} // namespace adodb

namespace lookup {

class BusquedaCodigo
{
public:
    // Over `controles` (which must outlive the box), or over headless
    // controls of its own when none are given.
    explicit BusquedaCodigo(ControlesBusqueda *controles = nullptr);
    ~BusquedaCodigo();
    BusquedaCodigo(const BusquedaCodigo &) = delete;
    BusquedaCodigo &operator=(const BusquedaCodigo &) = delete;

    // Public variables, in their declared order.
    std::string Buscar;             // the text to search for; empty after each search
    std::string TextoIngresado;     // the box's text as of the last search
    std::string codigo;             // the chosen code, set just before CodigoSeleccionado
    std::string CodigoNoConfirmado; // typed but not confirmed (the host's)
    std::string CodigoAnt;          // the field's text before the lookup (the host's)
    std::string idLista;            // a price list: search articles priced in it
    std::string Cuenta;             // the account of sources bound to one
    std::string Usuario;            // whose rights and salesman apply
    std::string TablaEspecial;
    std::string CampoEspecial;
    std::string CodigoEspecial;
    bool DeshabilitarBCArticulos = false;
    bool DeshabilitarBCTodos = false;
    std::string FechaCalendario;

    // Properties. gConnString and ConnString are one stored text.
    const std::string &gConnString() const { return connString_; }
    void setgConnString(const std::string &texto) { connString_ = texto; }
    const std::string &ConnString() const { return connString_; }
    void setConnString(const std::string &texto) { connString_ = texto; }
    const std::string &Tabla() const { return tabla_; }
    void setTabla(const std::string &tabla) { tabla_ = tabla; }
    std::int32_t SelStartInicial() const { return selStartInicial_; }
    void setSelStartInicial(std::int32_t posicion) { selStartInicial_ = posicion; }

    // The one event: the host reads `codigo` in its handler, which runs
    // inside the handler that chose the code.
    std::function<void()> CodigoSeleccionado;

    // Public operations.
    // Whether the box serves the table key `TB`, preparing its source: the
    // columns, the table searched, the extra condition, date mode and the add
    // image. TB changes in the caller's variable for the phone list, the
    // vouchers' keys, "FIS_" keys and "TC".
    bool BusquedaDisponible(std::string &TB);
    // Whether the box's user may add a row to Tabla; sets the width of a new code.
    bool AltaDisponible();
    // Month calendar of date mode: lays out the month of the typed date.
    void CargarCalendario();
    // The typing of a date into the box's text: in date mode only.
    forms::EntradaFecha *EntradaDeFecha() { return ModoFecha() ? &entradaFecha_ : nullptr; }
    // Opens the box's connection from gConnString and reads the two switches.
    void AbrirConexion();
    // Searches Tabla for Buscar and fills the list.
    void Busqueda();

    // Event handlers of the control and its constituent controls.
    void UserControl_Initialize();
    void UserControl_Resize();
    void UserControl_KeyDown(int &KeyCode, int Shift);
    void TxtBusqueda_Change();
    void TxtBusqueda_KeyPress(int &KeyAscii);
    void TxtBusqueda_KeyDown(int &KeyCode, int Shift);
    void TxtBusqueda_GotFocus();
    void TxtBusqueda_MouseDown();
    void LstBusqueda_Click();
    void LstBusqueda_DblClick();
    void LstBusqueda_KeyPress(int &KeyAscii);
    void LstBusqueda_KeyUp(int &KeyCode, int Shift);
    void IMGOK_Click();
    void imgMas_Click();
    void ImgX_Click();
    // The calendar's day cells and combos.
    void OptDia_Click(int Index);
    void OptDia_DblClick(int Index);
    void OptDia_KeyPress(int Index, int &KeyAscii);
    void CmbMes_Click();
    void CmbAnio_Click();

    // The box's own routines.
    void ObtieneCodigo(bool &DesdeTxt);
    // The box's error dialog; the message-box answer, 0 for error number 0.
    int TratamientoErrores(const rt::Error &CodErr, std::optional<int> Botones = std::nullopt,
                           const std::string &Rutina = {});
    // A numeric code right-aligned in `Largo` blanks (its own length when
    // Largo is missing or not above 0); any other code trimmed.
    std::string FmtLeerCodigo(const std::string &codigo, const rt::Variant &Largo = {});
    // The value as text; Null gives "".
    rt::Variant FieldVal(const rt::Variant &recFieldVal);
    rt::Variant FieldVal(const adodb::Field &recFieldVal);
    // The input mask of a date field: every key but Enter and Esc.
    void ClsDatosOk(forms::CajaTexto &Textos, int &KeyAscii);
    void AplicarEstiloPlano();

    // The calendar's routines.
    void CargarMesAnio();
    // Lays out month `Mes` of year `anio` (a number or a year text); a month
    // or year that cannot be read leaves every cell empty.
    void ArmarAlmanaque(int Mes, const std::string &anio);
    int CantidadDeDiasDelmes(int Mes, int anio);
    void Seleccionar(int DIA, bool Asignar);
    // The first cell whose caption is `Caption` (letter case ignored); 0 when none.
    int IndCaption(const std::string &Caption);
    std::string NombreMes(int Nromes);
    int Nromes(const std::string &NombreMes);

    ControlesBusqueda &Controles() { return *controles_; }
    // True only while the box's connection is open.
    bool ConexionAbierta() const;

protected:
    // Reads one configuration value through "sp1_getCfg"; " " for a missing key.
    std::string sp_Cfg(std::string &Campo, std::string &ValorAux);

    // The source of the search, written by the availability check.
    std::string CampoCodigo;
    std::string CampoDescripcion;
    std::string FiltroAdicional;
    std::int16_t LargoCodigo = 0;

    adodb::Connection &Conexion();
    Dll_Funciones &Funciones();
    bool ModoFecha() const; // the calendar is shown

private:
    void EnterEnTexto();
    std::string UsuarioDeLaCaja();
    adodb::Recordset ConsultaDeUsuario(const std::string &sql, const std::vector<std::string> &valores);
    // Customers and suppliers of a user bound to a salesman are his only.
    void RestriccionVendedor();
    // The eight tax and account rows of a new motive, copied from the model row.
    void AltaCuentasMotivo(const std::string &codigo, bool ventas);
    // Runs `paso` as one statement of a handler that passes over its errors.
    static void Omitiendo(const std::function<void()> &paso);
    // A handler with no trap of its own: its errors go to the box's dialog.
    void ConDialogo(const char *rutina, const std::function<void()> &cuerpo);

    std::unique_ptr<ControlesBusqueda> propios_;
    ControlesBusqueda *controles_;
    // A date typed into the box's text in date mode, as into a date field.
    forms::EntradaFecha entradaFecha_{[this](forms::CajaTexto &caja, int &keyAscii) { ClsDatosOk(caja, keyAscii); }};

    std::string connString_;
    std::string tabla_;
    std::int32_t selStartInicial_ = 0;

    // A day cell's Click is handled only while this is True: the clicks that
    // the layout and the selection cause by code are turned away.
    bool ClickHabilitado = false;
    // The date text a day cell stands for: day (two digits), month, year.
    std::string TextoDelDia(int Index);

    bool conexionAbierta_ = false;
    bool omitirBusqueda_ = false;
    std::unique_ptr<adodb::Connection> conexion_;
    std::unique_ptr<Dll_Funciones> funciones_;
};

} // namespace lookup
