// The lookup box over the filter fields: opened and refreshed by the fields'
// key-up, closed by a choice or by the focus leaving it.
#include "report_form/rp_trelvox.h"

#include "controls/lookup/busqueda_codigo_qt.h"
#include "controls/lookup/rutinas_busqueda.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/twips.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "report_form/rt_busqueda_codigo.h"

#include <QApplication>
#include <QLineEdit>

namespace {

constexpr int TeclaEnter = 13;

bool dentroDe(const QWidget *widget, const QWidget *caja)
{
    return widget && (widget == caja || caja->isAncestorOf(widget));
}

} // namespace

void Rp_Trelvox::crearBusquedaCodigo()
{
    BusquedaCodigo1 = new lookup::BusquedaCodigoQt(this);
    BusquedaCodigo1->setObjectName("BusquedaCodigo1");
    BusquedaCodigo1->setGeometry(forms::RectTwips(3000, 4200, 2535, 2535));
    BusquedaCodigo1->hide();
    BusquedaCodigo1->Caja().CodigoSeleccionado = [this] { BusquedaCodigo1_CodigoSeleccionado(); };
    // The box loses the focus when it goes outside the box and its controls:
    // from its text to its list is still inside.
    connect(qApp, &QApplication::focusChanged, BusquedaCodigo1, [this](QWidget *antes, QWidget *ahora) {
        if (dentroDe(antes, BusquedaCodigo1) && !dentroDe(ahora, BusquedaCodigo1))
            BusquedaCodigo1_LostFocus();
    });
}

void Rp_Trelvox::txtfields_KeyUp(int Index, int &KeyCode, int /*Shift*/)
{
    lookup::BusquedaCodigo &caja = BusquedaCodigo1->Caja();
    caja.setgConnString(DB_Dll::shared().gConnString);
    // The logged-in user: his rights decide the add, his salesman the customers listed.
    caja.Usuario = rt::Trim(data::loginValues().gUsuarioLogeado);
    caja.Buscar = txtfields(Index).Text();
    Rt_BusquedaCodigo::CajaQt vista(*BusquedaCodigo1);
    Rt_BusquedaCodigo::CampoQt campo(*cajas_.at(Index), txtfields(Index));
    Rt_BusquedaCodigo::MostrarBusquedaCodigo(vista, campo, KeyCode, "0");
}

void Rp_Trelvox::BusquedaCodigo1_CodigoSeleccionado()
{
    rt::StepRunner run(lookup::ignorar);
    run([&] { txtfields(IndiceCampo).setText(rt::Trim(BusquedaCodigo1->Caja().codigo)); });
    run([&] { cajas_.at(IndiceCampo)->setFocus(Qt::OtherFocusReason); });
    run([&] {
        int tecla = TeclaEnter;
        txtfields_KeyDown(IndiceCampo, tecla, 0);
    });
    run([&] { BusquedaCodigo1->hide(); });
}

void Rp_Trelvox::BusquedaCodigo1_LostFocus()
{
    rt::StepRunner run(lookup::ignorar);
    run([&] { BusquedaCodigo1->hide(); });
}
