// What the randomised sending tests compare: a draw of a fixed seed that
// every build draws the same, and a mail as the local SMTP test server read
// it back, without what changes from one sending to the next (date,
// Message-ID, boundaries are left out; an attachment is shown whole).
#pragma once

#include <QJsonObject>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace sendingtest {

// Draws from a fixed seed with nothing of the library's distributions, so
// that every build draws the same cases.
class Sorteo
{
public:
    explicit Sorteo(std::uint32_t semilla) : motor_(semilla) {}
    std::size_t hasta(std::size_t n) { return static_cast<std::size_t>(motor_() % n); }
    template <std::size_t N> const char *uno(const char *const (&lista)[N]) { return lista[hasta(N)]; }

private:
    std::mt19937 motor_;
};

// Envelope, headers that matter, the body parts and each attachment's name,
// type and bytes, one per line.
std::string correoLeido(const QJsonObject &m);

// The sending log's columns the tests compare, and its rows as read, one a line.
constexpr const char *ConsultaRegistro = "SELECT De, Para, Asunto, mensaje, Adjunto, CodigoActivador, Usuario, TC, "
                                         "idcomprobante, status, Cuenta, CuentaEmail, Tipo FROM v_ma_emailmov";
std::string filasLeidas(const std::vector<std::vector<std::optional<std::string>>> &filas);

// `texto` with every `de` replaced by `por`.
std::string reemplazar(std::string texto, const std::string &de, const std::string &por);

} // namespace sendingtest
