#include "startup/dll_consulta.h"

Dll_Consulta &Dll_Consulta::shared()
{
    static Dll_Consulta instance;
    return instance;
}
