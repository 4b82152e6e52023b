// Our Qt forms seen as the saved-values routines see a form: the controls in
// the form's order with the type names of the styling table, sizes in twips
// (15 to a pixel), and the routines' entry points for a QWidget form.
// DataField, CheckBoxes (list views), PageSize and CamposSel (the data grid)
// are the widgets' dynamic properties of those names; the data grid is a
// widget whose "TypeName" is "KVDBGRID" holding a QTableWidget as its inner
// grid.
#pragma once

#include "forms/control_guardable.h"
#include "forms/plantillas.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace forms {

class FormularioQt : public FormularioGuardable
{
public:
    explicit FormularioQt(QWidget &form);
    ~FormularioQt() override;

    std::string Name() const override;
    std::vector<ControlGuardable *> Controles() override;
    long Top() const override;
    long Left() const override;
    long Width() const override;
    long Height() const override;
    void setTop(long valor) override;
    void setLeft(long valor) override;
    void setWidth(long valor) override;
    void setHeight(long valor) override;
    int BorderStyle() const override;
    long AnchoPantalla() const override;
    long AltoPantalla() const override;
    QObject *Objeto() override;

private:
    QWidget &form_;
    std::vector<std::unique_ptr<ControlGuardable>> controles_;
    bool leidos_ = false;
};

// One widget as a control of the routines; nullptr for widgets of no type.
std::unique_ptr<ControlGuardable> ControlQt(QWidget &control);

} // namespace forms

namespace ModGlobal {

void GrabaUltimosValoresDB(QWidget &Form, const std::string &OtrosParametros, const std::string &OnlyObjectName,
                           bool GrabarListas = false);
void RecuperaUltimosValoresDB(QWidget &Form, const std::string &OtrosParametros, const std::string &OnlyObjectName);
long LargoMaximoPlantilla(const std::string &Prefijo, QWidget &Form);
std::string GrabarPlantilla(const std::string &Prefijo, QWidget &Form);
void RecuperarPlantilla(const std::string &Prefijo, QWidget &Form);
PlantillaEliminada EliminarPlantilla(const std::string &Prefijo, QWidget &Form);
void CargarPlantillas(const std::string &Prefijo, QWidget &Form);

} // namespace ModGlobal
