// The lookup box's own connection, its reader of settings and the search.
//
// Safety: what the user typed (Buscar) and the price list (idLista) reach
// the statements only as bound parameters; the table and column names come
// from the box's sources, never from what was typed. A typed "%" or "_"
// keeps its pattern meaning, as it had when the text was spliced in.
#include "controls/lookup/busqueda_codigo.h"

#include "controls/lookup/rutinas_busqueda.h"
#include "forms/eventos_pendientes.h"
#include "platform/adodb/command.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"

namespace lookup {

namespace {

// The database name of a connection text: from the first "database" up to
// the first ";" after it, without the ";", after the first "=". A text
// without "database" fails here (error 5), as it did in the original.
std::string nombreBase(const std::string &conexion)
{
    const long desde = rt::InStr(1, conexion, "database", rt::CompareMode::Text);
    const long hasta = rt::InStr(desde, conexion, ";");
    std::string parte = rt::Replace(rt::Mid(conexion, desde, hasta - desde + 1), ";", "");
    return rt::Mid(parte, rt::InStr(parte, "=") + 1);
}

} // namespace

void BusquedaCodigo::AbrirConexion()
{
    if (rt::Trim(connString_).empty()) {
        conexionAbierta_ = false;
        return;
    }
    rt::StepRunner run([&](const rt::Error &e) { return TratamientoErrores(e); });
    std::string nombre;
    run([&] { nombre = nombreBase(connString_); });
    run([&] {
        adodb::Connection &cn = Conexion();
        if (cn.state() != adodb::ObjectState::Open) {
            cn.setConnectionString(connString_);
            cn.open();
        }
    });
    // Only an open connection counts: after an ignored failure the next
    // availability check tries again, and no switch read or search runs on a
    // closed connection.
    conexionAbierta_ = Conexion().state() == adodb::ObjectState::Open;
    if (!run || !conexionAbierta_)
        return;
    run([&] { Conexion().setDefaultDatabase(nombre); });
    run([&] { Conexion().setCommandTimeout(60); });
    run([&] {
        std::string campo = "DeshabilitaBusquedaCodigoArt", aux;
        DeshabilitarBCArticulos = igual(sp_Cfg(campo, aux), "SI");
    });
    run([&] {
        std::string campo = "DeshabilitaBusquedaCodigo", aux;
        DeshabilitarBCTodos = igual(sp_Cfg(campo, aux), "SI");
    });
}

std::string BusquedaCodigo::sp_Cfg(std::string &Campo, std::string &ValorAux)
{
    rt::StepRunner run([&](const rt::Error &e) {
        // Only Ignore goes on; any other answer leaves with "".
        return TratamientoErrores(e, std::nullopt, "sp_Cfg") == vb::Ignore ? vb::Ignore : vb::Abort;
    });
    std::string resultado;
    adodb::Command cmd;
    adodb::Recordset rs;
    run([&] {
        cmd.setActiveConnection(Conexion());
        cmd.setCommandType(adodb::CommandType::StoredProc);
        cmd.setCommandText("sp1_getCfg");
        // A fixed-length parameter arrives blank-filled to its size.
        cmd.parameters().append(cmd.createParameter("@Campo", adodb::DataType::Char, adodb::ParameterDirection::Input,
                                                    50, rt::Variant(Funciones().CompletaDerecha(Campo, 50))));
    });
    run([&] { ModGlobal::ServirEventosPendientes(); });
    run([&] { rs = cmd.execute(); });
    run([&] {
        if (rs.bof()) {
            resultado = " ";
            ValorAux.clear();
        } else {
            resultado = FieldVal(rs["Valor"]).toString();
            ValorAux = FieldVal(rs["ValorAux"]).toString();
        }
    });
    if (!run)
        return {};
    run([&] {
        for (const char *clave : {"Mensaje_Respuesta", "Mensaje_Recibido", "Mensaje_Bienvenida", "Mensaje_FueraHorario",
                                  "Mensaje_ContactosIgnorados"})
            if (igual(Campo, clave) && resultado.empty() && !ValorAux.empty())
                resultado = ValorAux;
    });
    return run ? resultado : std::string();
}

void BusquedaCodigo::Busqueda()
{
    rt::StepRunner run(ignorar);
    forms::CajaTexto &txt = controles_->TxtBusqueda();
    ListaBusqueda &lista = controles_->LstBusqueda();

    if (ModoFecha()) {
        run([&] {
            if (!rt::Trim(txt.Text()).empty()) {
                TextoIngresado = txt.Text();
                Buscar = TextoIngresado;
            } else {
                TextoIngresado = Buscar;
            }
        });
        run([&] { CargarCalendario(); });
        run([&] { controles_->SetFocus(Control::TxtBusqueda); });
        return;
    }
    if (omitirBusqueda_) {
        omitirBusqueda_ = false;
        return;
    }
    run([&] { lista.Clear(); });
    run([&] { TextoIngresado = txt.Text(); });
    if (igual(tabla_, "FECHA"))
        return;

    if (Buscar.empty() || tabla_.empty()) {
        run([&] { lista.Clear(); });
    } else {
        adodb::Command cmd;
        adodb::Recordset rs;
        run([&] {
            cmd.setActiveConnection(Conexion());
            cmd.setCommandType(adodb::CommandType::Text);
            // The words typed match in order, with anything between them.
            const std::string patron = "%" + rt::Replace(Buscar, " ", "%") + "%";
            if (!rt::Trim(idLista).empty()) {
                cmd.setCommandText(
                    "select top 100 DESCRIPCION, v_ma_articulos.IDarticulo from v_ma_articulos inner join "
                    "v_ma_precios on v_ma_articulos.idarticulo = v_ma_precios.idarticulo and idlista = ?   where "
                    "(v_ma_articulos.idarticulo like ? or Descripcion like ?)  " +
                    FiltroAdicional + " order by DESCRIPCION ");
                cmd.parameters().append(parametroTexto(FmtLeerCodigo(idLista, 4)));
                cmd.parameters().append(parametroTexto(patron));
                cmd.parameters().append(parametroTexto(patron));
            } else if (igual(tabla_, "MA_MODELOS")) {
                cmd.setCommandText("select top 100 NOMBRE from MA_MODELOS where NOMBRE like ?  GROUP BY NOMBRE ");
                cmd.parameters().append(parametroTexto(patron));
            } else {
                cmd.setCommandText("select top 100 " + CampoDescripcion + "," + CampoCodigo + " from " + tabla_ +
                                   " where (" + CampoDescripcion + " like ? or " + CampoCodigo + " like ? )  " +
                                   FiltroAdicional + " order by " + CampoDescripcion);
                cmd.parameters().append(parametroTexto(patron));
                cmd.parameters().append(parametroTexto(patron));
            }
        });
        run([&] { rs = cmd.execute(); });
        run([&] {
            while (!rs.eof()) {
                Omitiendo([&] {
                    const std::string descripcion = FieldVal(rs[CampoDescripcion]).toString();
                    const std::string cod = FieldVal(rs[CampoCodigo]).toString();
                    controles_->setVisible(Control::LstBusqueda, true);
                    lista.AddItem(descripcion + rt::Space(50) + cod, cod, descripcion);
                });
                rs.moveNext();
            }
        });
        run([&] { rs.close(); });
    }
    Buscar.clear();
}

} // namespace lookup
