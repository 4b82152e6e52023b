// The design-time property store of one host bar: typed values under keys
// that match without regard to letter case, kept as one JSON object (format
// in docs/button-bars.md). A read converts the stored value to the type of
// the default it is given, by the runtime's Variant rules, and answers that
// default for a missing key; a value that does not convert raises the
// type-mismatch error. A write of a value equal to the given default removes
// the key.
#pragma once

#include "platform/runtime/variant.h"

#include <string>
#include <utility>
#include <vector>

namespace bars {

class AlmacenPropiedades
{
public:
    rt::Variant Leer(const std::string &clave, const rt::Variant &defecto) const;
    // Stores the value unless it equals `defecto`, in which case the key goes.
    void Escribir(const std::string &clave, const rt::Variant &valor, const rt::Variant &defecto);
    // Stores the value whatever it is.
    void Escribir(const std::string &clave, const rt::Variant &valor);

    bool contiene(const std::string &clave) const;
    int cantidad() const { return static_cast<int>(valores_.size()); }
    std::vector<std::string> claves() const;

    // JSON text of one object; keys in the order they were first written.
    std::string aJson() const;
    // Error 13 for a text that is not one JSON object of scalar values.
    static AlmacenPropiedades desdeJson(const std::string &json);
    // Error 53 when the file cannot be read.
    static AlmacenPropiedades cargarArchivo(const std::string &ruta);
    void guardarArchivo(const std::string &ruta) const;

private:
    int buscar(const std::string &clave) const;
    std::vector<std::pair<std::string, rt::Variant>> valores_;
};

} // namespace bars
