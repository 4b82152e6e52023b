// A mail component that records what the e-mail route asked of it, for the
// tests that check the route's choices rather than what a server receives.
#pragma once

#include "platform/errors/error.h"
#include "sending/componente_correo.h"

#include <optional>
#include <string>
#include <vector>

namespace sendingtest {

// What the route asked of the component, in order.
struct Registro
{
    std::vector<std::string> llamadas;
    std::string servidor, usuario, clave;
    std::int32_t puerto = -1;
    bool seguro = false;
    std::string texto, html;
    int creados = 0;
    std::optional<rt::Error> errorAlEnviar;
};

class Grabadora : public envios::ComponenteCorreo
{
public:
    explicit Grabadora(Registro &r) : r_(r) { ++r_.creados; }
    bool Conectar(const std::string &Servidor, const std::string &Usuario, const std::string &Clave,
                  std::int32_t &Puerto, bool Seguro) override
    {
        r_.servidor = Servidor;
        r_.usuario = Usuario;
        r_.clave = Clave;
        r_.puerto = Puerto;
        r_.seguro = Seguro;
        r_.llamadas.push_back("Conectar");
        return true;
    }
    bool Crear() override { return anota("Crear"); }
    void Remitente(const std::string &d) override { anota("Remitente " + d); }
    void ResponderA(const std::string &d) override { anota("ResponderA " + d); }
    bool AgregarDestinatario(const std::string &d) override { return anota("AgregarDestinatario [" + d + "]"); }
    void Motivo(const std::string &a) override { anota("Motivo " + a); }
    void MensajeTexto(const std::string &t) override { r_.texto = t; }
    void MensajeHTML(const std::string &h) override { r_.html = h; }
    bool Adjuntar(const std::string &ruta) override { return anota("Adjuntar [" + ruta + "]"); }
    bool Enviar() override
    {
        anota("Enviar");
        if (r_.errorAlEnviar)
            throw *r_.errorAlEnviar;
        return true;
    }

private:
    bool anota(const std::string &llamada)
    {
        r_.llamadas.push_back(llamada);
        return true;
    }
    Registro &r_;
};

} // namespace sendingtest
