// ControlAcceso: what the login and connection dialog (frmAcceso) does, kept
// apart from its widgets so that it runs and is tested without a screen. The
// dialog is its VistaAcceso: the boxes, the list and the window itself.
#pragma once

#include "data/login_form.h"
#include "startup/archivo_bases.h"

#include <optional>
#include <string>
#include <vector>

class VistaAcceso
{
public:
    virtual ~VistaAcceso() = default;
    virtual std::string texto(data::LoginBox caja) const = 0;
    // Sets the box's text; a box with a change event raises it.
    virtual void ponerTexto(data::LoginBox caja, const std::string &texto) = 0;
    // Clears lstBases and fills it with `entradas`.
    virtual void mostrarLista(const std::vector<std::string> &entradas) = 0;
    // Selects an entry of lstBases without raising its events.
    virtual void seleccionar(int indice) = 0;
    // The selected entry's text; empty when none is selected.
    virtual std::string entradaSeleccionada() const = 0;
    // The placeholder look: text colour value 2, the first `largo` characters
    // selected, the box repainted.
    virtual void marcarMensaje(data::LoginBox caja, int largo) = 0;
    virtual void ocultar() = 0;
};

class ControlAcceso
{
public:
    explicit ControlAcceso(VistaAcceso &vista);

    // The flag the callers read after the window closes.
    bool Aceptar = false;

    // The port kept from the last entry that named one, or from "Registrar".
    const std::string &puerto() const { return puerto_; }

    // The load steps that concern the boxes: the list (its first entry shown)
    // and the placeholders.
    void Cargar();

    void llenarlist();
    // The registered connection of that key; none when the file has no such entry.
    std::optional<RegistroBase> DatosBase(const std::string &Nombre);
    void AsignarDatosBase();
    void MensajeInicial(data::LoginBox caja);
    static std::string MensajeDe(data::LoginBox caja);

    // Events of the window.
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    void Label8_Click();
    void lstBases_Click() { AsignarDatosBase(); }
    void lstBases_DblClick();

    void RegistrarBases();
    bool ExisteBaseDeDatos(const std::string &Servidor, const std::string &Db, const std::string &Usuario,
                           const std::string &Password, const std::string &Proveedor);
    // Runs `Archivo` (a program and its arguments, split as a command line is,
    // never through a shell) and waits for its end, serving the window's
    // events meanwhile. False with "Error al ejecutar el comando" when it
    // cannot start.
    static bool EjecutarCmdRegDB(const std::string &Archivo, std::string &ErrDevuelto);

    // The brand and web address of the window.
    static const char *const Marca;
    static const char *const DireccionWeb;

private:
    void agregarRegistro(const std::string &clave, const std::string &servidor);
    void iniciarOdbc(const std::string &servidor);

    VistaAcceso &vista_;
    ArchivoBases archivo_;
    std::string puerto_;
    bool enMensajeInicial_ = false;
    // The registration runs for "Conectar": its record waits for the user check.
    bool registroDiferido_ = false;
};
