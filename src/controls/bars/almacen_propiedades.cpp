/*
 * Keeps a bar's properties as an ordered list of key and value pairs, searched linearly with keys
 * lowercased. Reads convert through the default's type. Writes either replace the value of an
 * existing key or append a new one, and a write equal to its default drops the key. The JSON text
 * is built one pair at a time to keep the write order. Loading rebuilds the list through the plain
 * Escribir, so two keys differing only in case become one. That key keeps the spelling met first
 * in QJsonObject's sorted order and takes the value met last.
 */
#include "controls/bars/almacen_propiedades.h"

#include "platform/errors/error.h"
#include "platform/runtime/strings.h"
#include "platform/utility/named_files.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <optional>

namespace bars {

namespace {

// Converts by the default's type alone. For example, a stored 1 read with a Boolean default comes
// back true. A default of any other type, Empty included, returns the stored value as it is.
rt::Variant convertir(const rt::Variant &valor, const rt::Variant &defecto)
{
    switch (defecto.type()) {
    case rt::VarType::Boolean:
        return rt::Variant(valor.toBool());
    case rt::VarType::Integer:
        return rt::Variant(valor.toInt());
    case rt::VarType::Long:
        return rt::Variant(valor.toLong());
    case rt::VarType::Single:
        return rt::Variant(static_cast<float>(valor.toDouble()));
    case rt::VarType::Double:
        return rt::Variant(valor.toDouble());
    case rt::VarType::String:
        return rt::Variant(valor.toString());
    default:
        return valor;
    }
}

// Byte, Integer and Long are written as JSON integers, while Single, Double and LongLong are
// written as doubles. Empty and Null both become JSON null. Any other type is written as its text.
QJsonValue aJsonValor(const rt::Variant &v)
{
    switch (v.type()) {
    case rt::VarType::Boolean:
        return QJsonValue(v.toBool());
    case rt::VarType::Byte:
    case rt::VarType::Integer:
    case rt::VarType::Long:
        return QJsonValue(static_cast<int>(v.toLong()));
    case rt::VarType::Single:
    case rt::VarType::Double:
    case rt::VarType::LongLong:
        return QJsonValue(v.toDouble());
    case rt::VarType::Empty:
    case rt::VarType::Null:
        return QJsonValue(QJsonValue::Null);
    default:
        return QJsonValue(QString::fromStdString(v.toString()));
    }
}

// A whole number within 32-bit range comes back as a 32-bit integer, and any other number as a
// double: 7 gives an integer, while 2.5 and 3e9 give doubles. So a Single saved as 2 is read back
// as an integer until Leer converts it. Arrays and objects raise the type-mismatch error.
rt::Variant desdeJsonValor(const QJsonValue &j)
{
    if (j.isBool())
        return rt::Variant(j.toBool());
    if (j.isDouble()) {
        const double d = j.toDouble();
        if (std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0)
            return rt::Variant(static_cast<std::int32_t>(d));
        return rt::Variant(d);
    }
    if (j.isString())
        return rt::Variant(j.toString().toStdString());
    if (j.isNull())
        return rt::Variant::null();
    throw rt::Error::runtime(rt::errnum::TypeMismatch);
}

} // namespace

// Answers the index of the key, matched case-insensitively, so "Key" finds "KEY"; it answers -1
// when the key is absent.
int AlmacenPropiedades::buscar(const std::string &clave) const
{
    const std::string buscada = rt::LCase(clave);
    for (std::size_t i = 0; i < valores_.size(); ++i)
        if (rt::LCase(valores_[i].first) == buscada)
            return static_cast<int>(i);
    return -1;
}

bool AlmacenPropiedades::contiene(const std::string &clave) const
{
    return buscar(clave) >= 0;
}

std::vector<std::string> AlmacenPropiedades::claves() const
{
    std::vector<std::string> r;
    for (const auto &kv : valores_)
        r.push_back(kv.first);
    return r;
}

rt::Variant AlmacenPropiedades::Leer(const std::string &clave, const rt::Variant &defecto) const
{
    const int i = buscar(clave);
    if (i < 0)
        return defecto;
    return convertir(valores_[i].second, defecto);
}

void AlmacenPropiedades::Escribir(const std::string &clave, const rt::Variant &valor, const rt::Variant &defecto)
{
    // A Null on either side never counts as equal, so a Null value is stored. For example, writing
    // 0 with a default of 0 removes the key, while writing 1 stores it.
    const bool igual = !valor.isNull() && !defecto.isNull() && compare(valor, defecto, false) == 0;
    if (igual) {
        const int i = buscar(clave);
        if (i >= 0)
            valores_.erase(valores_.begin() + i);
        return;
    }
    Escribir(clave, valor);
}

void AlmacenPropiedades::Escribir(const std::string &clave, const rt::Variant &valor)
{
    const int i = buscar(clave);
    // An existing key keeps its first spelling and position; only its value changes.
    if (i >= 0)
        valores_[i].second = valor;
    else
        valores_.emplace_back(clave, valor);
}

std::string AlmacenPropiedades::aJson() const
{
    // QJsonObject sorts its keys; the text is written by hand to keep the
    // order of the save, one key a line.
    std::string r = "{\n";
    for (std::size_t i = 0; i < valores_.size(); ++i) {
        QJsonObject uno;
        uno.insert(QString::fromStdString(valores_[i].first), aJsonValor(valores_[i].second));
        // Compact output of a single pair, for example {"ancho":120}. The braces are cut off and a
        // space is put after the colon.
        QByteArray t = QJsonDocument(uno).toJson(QJsonDocument::Compact);
        // {"key":value} -> "key": value
        std::string par = t.mid(1, t.size() - 2).toStdString();
        const auto dos = par.find("\":");
        if (dos != std::string::npos)
            par.insert(dos + 2, 1, ' ');
        // Every line but the last ends with a comma; an empty store gives "{\n}\n".
        r += "    " + par + (i + 1 < valores_.size() ? ",\n" : "\n");
    }
    r += "}\n";
    return r;
}

AlmacenPropiedades AlmacenPropiedades::desdeJson(const std::string &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw rt::Error::runtime(rt::errnum::TypeMismatch);
    AlmacenPropiedades a;
    // A read does not depend on the order of the keys; a loaded store keeps
    // them sorted.
    const QJsonObject obj = doc.object();
    // The plain Escribir is used, so values that equal some default are kept as loaded.
    for (auto it = obj.begin(); it != obj.end(); ++it)
        a.Escribir(it.key().toStdString(), desdeJsonValor(it.value()));
    return a;
}

AlmacenPropiedades AlmacenPropiedades::cargarArchivo(const std::string &ruta)
{
    // An unreadable file gives no text and raises error 53.
    const std::optional<std::string> texto = platform::readNamedFile(ruta);
    if (!texto)
        throw rt::Error::runtime(rt::errnum::FileNotFound);
    return desdeJson(*texto);
}

void AlmacenPropiedades::guardarArchivo(const std::string &ruta) const
{
    // A failed write raises error 75.
    if (!platform::writeNamedFile(ruta, aJson()))
        throw rt::Error(75, "Path/File access error");
}

} // namespace bars
