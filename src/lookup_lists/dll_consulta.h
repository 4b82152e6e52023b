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

    // For the next Consultar only (cleared after it): the column whose value
    // the list gives back (letter case ignored), whether rows are ticked
    // rather than chosen, and further columns whose values the chosen row
    // gives in Resultados, in the order added.
    std::string CampoDevuelto;
    bool SeleccionMultiple = false;
    std::vector<std::string> Columnas;

    // Single selection: the chosen row's CampoDevuelto and its Columnas
    // values. Multiple selection: the ticked rows' CampoDevuelto values in
    // list order, the first of them in ValorElegido. Nothing chosen: "" and
    // no Resultados.
    rt::Variant ValorElegido;
    std::vector<rt::Variant> Resultados;
    // The title of the last list shown.
    std::string Titulo;

    // Shows the modal list. `Fuente` is a plain table or view name or a
    // SELECT statement written by the program; when `Sentencia` holds a
    // statement, that statement is read instead. A source that is neither
    // raises 5 before any statement is built. The collection, the texts and
    // the flag are accepted as the callers pass them and not read. With the
    // definitions file, a record for the listed table titles the list and
    // chooses the columns shown among the table's own; its filter is never
    // applied. A failing read goes to the data-access object's own error
    // handling and leaves an empty list.
    void Consultar(const std::string &Fuente, const std::vector<std::string> *Coleccion, const std::string &Texto1,
                   const std::string &Texto2, const std::string &Filtro, const std::string &Sentencia, bool Opcion,
                   const std::string &Texto3);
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
    std::string Titulo; // "" when no definition titles the list
    std::vector<std::string> Columnas;
    std::vector<std::vector<rt::Variant>> Filas;
    std::vector<int> Visibles; // positions of the columns shown; empty: all
    bool SeleccionMultiple = false;
    int Elegida = -1;          // index into Filas; -1: nothing chosen
    std::vector<int> Marcadas; // ticked rows (multiple selection)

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
