// Plain models of a form and its controls for the saved-values and template
// tests: each kind of control has the properties the classic control had,
// refuses the values it refused (a check box above 2, a list index past the
// end) and lacks the others. The test base adds the empty demo databases of
// the configuration tests, a logged user and the restore's timing notes.
#pragma once

#include "config_fixture.h"

#include "forms/control_guardable.h"

#include <memory>
#include <string>
#include <vector>

namespace estadotest {

struct Modelo : forms::ControlGuardable
{
    Modelo(std::string tipo, std::string nombre) : tipo_(std::move(tipo)), nombre_(std::move(nombre)) {}
    std::string TypeName() const override { return tipo_; }
    std::string Name() const override { return nombre_; }
    std::optional<int> Index() const override { return indice; }

    std::optional<int> indice;

private:
    std::string tipo_, nombre_;
};

struct Caja : Modelo
{
    Caja(std::string nombre, std::string campo, std::string texto = {}, std::optional<int> i = std::nullopt)
        : Modelo("TextBox", std::move(nombre)), campo(std::move(campo)), texto(std::move(texto))
    {
        indice = i;
    }
    std::string DataField() const override { return campo; }
    std::string Text() const override { return texto; }
    void setText(const std::string &t) override { texto = t; }
    std::string campo, texto;
};

struct Check : Modelo
{
    Check(std::string nombre, std::string campo, int valor = 0)
        : Modelo("CheckBox", std::move(nombre)), campo(std::move(campo)), valor(valor)
    {
    }
    std::string DataField() const override { return campo; }
    rt::Variant Value() const override { return rt::Variant(std::int32_t(valor)); }
    void setValue(const rt::Variant &v) override;
    std::string campo;
    int valor;
};

struct Opcion : Modelo
{
    Opcion(std::string nombre, bool valor = false) : Modelo("OptionButton", std::move(nombre)), valor(valor) {}
    rt::Variant Value() const override { return rt::Variant(valor); }
    void setValue(const rt::Variant &v) override { valor = v.toBool(); }
    bool valor;
};

struct Combo : Modelo
{
    Combo(std::string nombre, std::string campo, std::vector<std::string> items = {}, int elegido = -1)
        : Modelo("ComboBox", std::move(nombre)), campo(std::move(campo)), items(std::move(items)), elegido(elegido)
    {
    }
    std::string DataField() const override { return campo; }
    std::string Text() const override { return texto; }
    void setText(const std::string &t) override { texto = t; }
    int ListIndex() const override { return elegido; }
    void setListIndex(int i) override;
    int ListCount() const override { return static_cast<int>(items.size()); }
    std::string List(int i) const override { return items.at(static_cast<std::size_t>(i)); }
    void Clear() override
    {
        items.clear();
        elegido = -1;
        texto.clear();
    }
    void AddItem(const std::string &item) override { items.push_back(item); }
    std::string campo;
    std::vector<std::string> items;
    int elegido;
    std::string texto;
};

struct Lista : Modelo
{
    Lista(std::string nombre, std::string campo, std::vector<std::string> items, std::vector<bool> marcados)
        : Modelo("ListBox", std::move(nombre)), campo(std::move(campo)), items(std::move(items)),
          marcados(std::move(marcados))
    {
    }
    std::string DataField() const override { return campo; }
    int ListCount() const override { return static_cast<int>(items.size()); }
    std::string List(int i) const override { return items.at(static_cast<std::size_t>(i)); }
    bool Selected(int i) const override { return marcados.at(static_cast<std::size_t>(i)); }
    std::string campo;
    std::vector<std::string> items;
    std::vector<bool> marcados;
};

struct Columna
{
    std::string texto;
    long ancho;
    int posicion;
};

struct Vista : Modelo
{
    Vista(std::string nombre, std::vector<Columna> columnas)
        : Modelo("ListView", std::move(nombre)), columnas(std::move(columnas))
    {
    }
    bool CheckBoxes() const override { return casillas; }
    int ColumnHeadersCount() const override { return static_cast<int>(columnas.size()); }
    std::string ColumnHeaderText(int c) const override { return col(c).texto; }
    long ColumnHeaderWidth(int c) const override { return col(c).ancho; }
    void setColumnHeaderWidth(int c, long a) override { col(c).ancho = a; }
    int ColumnHeaderPosition(int c) const override { return col(c).posicion; }
    // Moving a column shifts the ones between its old and new place, as a header does.
    void setColumnHeaderPosition(int c, int p) override;
    const Columna &col(int c) const { return columnas.at(static_cast<std::size_t>(c - 1)); }
    Columna &col(int c) { return columnas.at(static_cast<std::size_t>(c - 1)); }
    std::vector<Columna> columnas;
    bool casillas = false;
};

// The data grid: page size, chosen fields and its inner grid's column widths.
struct Grilla : Modelo
{
    Grilla(std::string nombre, long pagina, std::string campos, std::vector<long> anchos)
        : Modelo("KVDBGRID", std::move(nombre)), pagina(pagina), campos(std::move(campos)), anchos(std::move(anchos))
    {
    }
    long PageSize() const override { return pagina; }
    void setPageSize(long p) override { pagina = p; }
    std::string CamposSel() const override { return campos; }
    void setCamposSel(const std::string &c) override { campos = c; }
    int Cols() const override { return static_cast<int>(anchos.size()); }
    long ColWidth(int c) const override { return anchos.at(static_cast<std::size_t>(c)); }
    void setColWidth(int c, long a) override;
    long pagina;
    std::string campos;
    std::vector<long> anchos;
};

struct Etiqueta : Modelo
{
    explicit Etiqueta(std::string nombre) : Modelo("Label", std::move(nombre)) {}
};

class Formulario : public forms::FormularioGuardable
{
public:
    explicit Formulario(std::string nombre) : nombre_(std::move(nombre)) {}

    template <class T, class... A> T &agregar(A &&...args)
    {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T &ref = *c;
        controles_.push_back(std::move(c));
        return ref;
    }

    std::string Name() const override { return nombre_; }
    std::vector<forms::ControlGuardable *> Controles() override;
    long Top() const override { return top; }
    long Left() const override { return left; }
    long Width() const override { return width; }
    long Height() const override { return height; }
    void setTop(long v) override { top = v; }
    void setLeft(long v) override { left = v; }
    void setWidth(long v) override { width = v; }
    void setHeight(long v) override { height = v; }
    int BorderStyle() const override { return borde; }
    long AnchoPantalla() const override { return 800 * 15; }
    long AltoPantalla() const override { return 600 * 15; }

    long top = 1500, left = 2000, width = 6000, height = 4500;
    int borde = 2;

private:
    std::string nombre_;
    std::vector<std::unique_ptr<forms::ControlGuardable>> controles_;
};

struct Nota
{
    std::string etapa, detalle;
};

// A saved row as the tests compare it: type, name, property, data field, value (trimmed).
using Fila = std::vector<std::string>;

class EstadoTest : public configtest::ConfigTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The rows of a form key (FORMULARIO compared as the collation does), in ID order.
    std::vector<Fila> filas(const std::string &formulario, const std::string &usuario = "ana");
    long contar(const std::string &condicion = "1=1");
    // Stores one row as the save would have (fitted key and user).
    void guardar(const std::string &formulario, const std::string &usuario, const Fila &fila);
    // The connection's error list is not empty.
    bool huboError() const;

    std::vector<Nota> notas_;
};

} // namespace estadotest
