#include "lookup_lists/genera_archivo_busquedas.h"

#include "lookup_lists/dll_consulta.h"
#include "platform/errors/error.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"
#include "platform/utility/text_encoding.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace ModGlobal {

namespace {

constexpr long LargoRegistro = 1202;

struct Busqueda
{
    const char *Titulo;
    const char *Tabla;
    const char *Campos;
};

constexpr std::array<Busqueda, 11> Predeterminadas{{
    {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
    {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
    {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
}};

// A fixed-length field: the single-byte text, cut or blank-filled.
std::string campo(const std::string &texto, std::size_t largo)
{
    std::string bytes = platform::utf8ToWindows1252(texto);
    bytes.resize(largo, ' ');
    return bytes;
}

[[noreturn]] void falla(const std::string &archivo)
{
    throw rt::Error(75, "Path/File access error", "GeneraArchivoBusquedas: " + archivo);
}

} // namespace

void GeneraArchivoBusquedas()
{
    const std::string archivo = platform::toLocalPath(Dll_Consulta::shared().ArchivoConsultas);
    // Random access: kept contents, created when missing. Opened as a named
    // file (a setting names it): never a file of a database the program has
    // open.
    platform::NamedFile abierto(archivo, O_RDWR | O_CREAT);
    if (!abierto.isOpen())
        falla(archivo);
    std::unique_ptr<FILE, int (*)(FILE *)> f(::fdopen(::dup(abierto.fd()), "r+b"), &std::fclose);
    if (!f)
        falla(archivo);

    for (const Busqueda &b : Predeterminadas) {
        if (std::fseek(f.get(), 0, SEEK_END) != 0)
            falla(archivo);
        const long largoArchivo = std::ftell(f.get());
        if (largoArchivo < 0)
            falla(archivo);
        // Each record goes after the last whole one.
        const long posicion = largoArchivo / LargoRegistro * LargoRegistro;
        const std::string registro =
            campo(b.Titulo, 100) + campo(b.Tabla, 100) + campo(b.Campos, 500) + campo({}, 500) + "\r\n";
        if (std::fseek(f.get(), posicion, SEEK_SET) != 0 ||
            std::fwrite(registro.data(), 1, registro.size(), f.get()) != registro.size())
            falla(archivo);
    }
    if (std::fflush(f.get()) != 0)
        falla(archivo);
}

} // namespace ModGlobal
