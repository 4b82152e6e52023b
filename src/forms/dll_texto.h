// Dll_Texto: the utility through which forms drive an array of text boxes
// (by convention `txtfields`), each element standing for one column: its
// DataField names the column, its Tag the input mask ("FECHA", "FMTHORA",
// "FMTPATENTE"; MaxLength 0 makes a numeric field). It finds an element by
// column name, moves the focus on Enter and the arrow keys, applies the
// masks key by key, empties a form's fields, fills the array from a row,
// numbers its tab order and takes lengths from the table's columns.
//
// One instance serves the program. Its looping members share the current
// column name and loop index of the instance, so it is not re-entrant: a
// member never calls another one, except ClsDatosOk (SimboloDec) and
// ClsKeyDown (EnviarTecla).
#pragma once

#include "platform/adodb/connection.h"
#include "platform/runtime/variant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Dll_Funciones;
class QWidget;

namespace adodb {
class Recordset;
}

namespace forms {
class CajaTexto;
class MatrizTextos;
} // namespace forms

class Dll_Texto
{
public:
    Dll_Texto();
    ~Dll_Texto();
    Dll_Texto(const Dll_Texto &) = delete;
    Dll_Texto &operator=(const Dll_Texto &) = delete;

    // The program-wide instance, created on first use; released at shut-down.
    static Dll_Texto &shared();
    static void releaseShared();

    // A connection offered to callers; no member reads it.
    adodb::Connection gCnn1;

    // The current row of `Registro` into the elements, by each one's DataField.
    void ClsAsignarDatos(forms::MatrizTextos &texto, adodb::Recordset &Registro);
    // TabIndex PrimerTab, PrimerTab + 1 ... to the elements Desde to Hasta.
    void ClsTabindex(forms::MatrizTextos &texto, std::optional<int> Desde = std::nullopt,
                     std::optional<int> Hasta = std::nullopt, std::optional<int> PrimerTab = std::nullopt);
    // MaxLength (and the tag "FECHA" for dates) from the columns of
    // `NombreTabla`, read on a connection of its own opened on `ConexionTabla`.
    void ClsLimitaTextos(forms::MatrizTextos &texto, const std::string &NombreTabla, const std::string &ConexionTabla);
    // Empties the form's data fields and description labels, or only the
    // controls named `SoloObjeto`.
    void ClsInicializa(QWidget &Formular, std::optional<int> Desde = std::nullopt,
                       std::optional<std::string> NombreLabel = std::nullopt,
                       std::optional<std::string> SoloObjeto = std::nullopt);
    // True for Enter, Up and Down.
    bool ClsValidar(int KeyCode);
    // Enter and Down move the focus to the next field, Up to the previous one.
    void ClsKeyDown(const rt::Variant &KeyCode);
    // The input masks: rewrites the box and the KeyPress code (0 drops the key).
    void ClsDatosOk(forms::CajaTexto &Textos, int &KeyAscii);
    // The workstation's decimal mark.
    std::string SimboloDec();
    // Index of the element whose DataField is `NombreField` (letter case
    // ignored); 0, after a message unless MostrarError is False, when none is.
    int ClsID(const std::string &NombreField, forms::MatrizTextos &texto,
              const std::optional<rt::Variant> &MostrarError = std::nullopt);
    // With `Sel` given, selects the trimmed text.
    void ClsEnfoque(forms::CajaTexto &Textos, const std::optional<rt::Variant> &Sel = std::nullopt);

private:
    // Presses and releases one key (a virtual-key code) into the input queue:
    // it reaches the focused control once the current event is handled.
    void EnviarTecla(std::uint8_t Tecla);
    void EnviarMayusTab();
    Dll_Funciones &Funciones();

    void mascaraFecha(forms::CajaTexto &Textos, int &KeyAscii);
    void reglaNumerica(forms::CajaTexto &Textos, int &KeyAscii);
    void mascaraHora(forms::CajaTexto &Textos, int &KeyAscii);
    void mascaraPatente(forms::CajaTexto &Textos, int &KeyAscii);

    std::unique_ptr<Dll_Funciones> funciones_;
    // Loop state shared by the looping members.
    std::string campo_;
    int indice_ = 0;
};
