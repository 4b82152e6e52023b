/*
 * Asks the dialog service for a file to open, seeded from the struct's title, filter and name, and
 * stores the answer.
 */
#include "data/dialogo_archivo.h"

#include "platform/ui/dialog_service.h"

namespace data {

void DialogoArchivo::Mostrar()
{
    ui::FileChoice choice;
    choice.title = Titulo;
    choice.filter = Filtro;
    choice.defaultName = NombreArchivo;
    // The answer replaces the default name, even when it is empty.
    NombreArchivo = ui::dialogs().openFile(choice);
    Estado = NombreArchivo.empty();
}

} // namespace data
