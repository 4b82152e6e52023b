#include "comanderas_cfg.h"

#include "platform/utility/text_encoding.h"

#include <fstream>

namespace comandertest {

std::string registro(const Comandera &c)
{
    std::string r;
    auto campo = [&r](const std::string &texto, std::size_t largo) {
        std::string b = platform::utf8ToWindows1252(texto).substr(0, largo);
        b.resize(largo, ' ');
        r += b;
    };
    campo(c.puesto, 254);
    campo(c.nombre, 150);
    campo(c.puerto, 5);
    campo("", 2);
    campo(c.imprimeTitulo, 1);
    campo(c.titulo, 150);
    campo(c.imprimeDireccion, 1);
    campo(c.direccion, 150);
    campo(c.imprimeComprobante, 1);
    campo(c.imprimeCliente, 1);
    campo(c.imprimePie, 1);
    campo(c.pie, 150);
    campo("", 1);
    campo("", 20);
    campo("", 20);
    campo(c.detalleEnDosLineas, 1);
    campo("", 2);
    return r;
}

void escribe(const std::string &folder, const std::string &bytes)
{
    std::ofstream(folder + "/Comanderas.cfg", std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace comandertest
