// Dll_Consulta: the shared selection-list object of the lookups. The start-up
// gives it the connection, the active flag and the path of the lookup
// definitions file. A lookup names the column to give back (CampoDevuelto)
// and calls Consultar with a table or view name or a whole SELECT
// statement: the rows are read on the shared connection and shown in a
// modal list, and ValorElegido then holds the chosen row's value of that
// column, or Empty when the user chose nothing.
//
// The list goes through the dialog service as the form "frmConsulta"; the
// program installs the screen that shows it (dll_consulta_qt.h), tests
// answer the form with a choice or a cancel.
#pragma once

#include "platform/runtime/variant.h"
#include "platform/ui/dialog_service.h"

#include <functional>
#include <string>
#include <vector>

class Dll_Consulta
{
public:
    // The one instance of the run.
    static Dll_Consulta &shared();

    // The shared connection's text. It holds the database password: it is
    // never written to a log, a message or the screen.
    std::string CadenaConexion;
    bool Activa = false;
    // Full path of the lookup definitions file ("consultas.kvx").
    std::string ArchivoConsultas;

    // The column whose value the list gives back (letter case ignored).
    std::string CampoDevuelto;
    // The chosen row's CampoDevuelto; Empty after a cancelled list.
    rt::Variant ValorElegido;

    // Shows the modal list over `Fuente`. A source that is not a SELECT
    // statement must be a plain table or view name; anything else raises 5
    // before a statement is built. A failing read goes to the data-access
    // object's own error handling and leaves an empty list.
    void Consultar(const std::string &Fuente);
    // Another column of the row chosen last; Empty when nothing was chosen or
    // the list has no such column.
    rt::Variant ValorDe(const std::string &Columna) const;

private:
    std::vector<std::string> columnas_;
    std::vector<rt::Variant> elegida_;
};

// The list as the dialog service sees it.
class VentanaConsulta : public ui::ModalForm
{
public:
    std::string formName() const override { return "frmConsulta"; }
    // The installed screen; without one nothing is chosen.
    int execModal() override;

    std::string Fuente; // as given to Consultar
    std::string CampoDevuelto;
    std::vector<std::string> Columnas;
    std::vector<std::vector<rt::Variant>> Filas;
    int Elegida = -1; // index into Filas; -1: nothing chosen

    // Chooses the first row whose CampoDevuelto, trimmed, equals `valor`
    // (letter case ignored); false when there is none.
    bool Elegir(const std::string &valor);
    // The position of a column, letter case ignored; -1 when there is none.
    int Columna(const std::string &nombre) const;
};

// The screen that shows the list and sets Elegida; it returns the form's result.
using PantallaConsulta = std::function<int(VentanaConsulta &)>;
void setPantallaConsulta(PantallaConsulta pantalla);
bool hayPantallaConsulta();
