// Pictures on the WhatsApp page of the send window: a file chosen or a
// picture pasted is shown, kept as a work file, reduced to a thumbnail,
// uploaded, and its link added to the message; the viewer shows it large.
#include "sending/frm_enviar.h"

#include "forms/caja_texto.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_file_removal.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"
#include "sending/controles_imagen.h"
#include "sending/frm_img_new.h"
#include "sending/mensaje_whatsapp.h"
#include "sending/rt_img_thumbs.h"
#include "services/date_services.h"
#include "services/file_services.h"
#include "services/maneja_error.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>

#include <exception>

namespace envios {

namespace {

constexpr std::int32_t ValorNoValido = 380; // the runtime's "Invalid property value"
constexpr const char *ErrorImagen = "Error al subir la imagen. Intente nuevamente.";

std::string carpetaPrograma()
{
    return Dll_Funciones().BarraFinal(platform::programFolder());
}

std::string archivoTrabajo(const std::string &sello)
{
    return carpetaPrograma() + Rt_ImgThumbs::CarpetaImagenes + "TMP_" + sello + ".jpg";
}

} // namespace

void FrmEnviar::CmdBuscar_Click()
{
    try {
        ui::FileChoice eleccion;
        eleccion.title = "Buscar Archivos";
        eleccion.filter = "Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico";
        eleccion.filterIndex = 1;
        const std::string nombre = ui::dialogs().openFile(eleccion);
        if (nombre.empty())
            return;
        if (const std::optional<std::string> rechazo = platform::heldFileRefusal(nombre)) {
            if (!pSilencioso)
                ui::dialogs().msgBox(*rechazo, vb::Critical, "Aviso al operador!!!");
            return;
        }
        campo("RutaImagen").setText(rt::Trim(nombre));
        AsignarFoto(nombre);
        const std::string sello = SelloImagen(ModGlobal::FechaServidor(), true);
        std::string trabajo = archivoTrabajo(sello);
        GuardarTrabajo(trabajo);
        GeneraThumb(trabajo, sello);
        AgregarLinkAlMensaje();
        AsignarFoto(nombre);
    } catch (const std::exception &) {
        // The choice is left as it is: the user can try another file.
    }
}

void FrmEnviar::cmdPegar_Click()
{
    VentanaEnviar &v = ventana();
    rt::StepRunner run([&](const rt::Error &e) {
        v.frmEspera->hide();
        if (e.number() == ValorNoValido) {
            ui::dialogs().msgBox("Imagen no válida", vb::Critical, "Aviso");
            return vb::Abort;
        }
        return ModGlobal::ManejaError(e, "Click");
    });
    std::string sello, trabajo;
    run([&] { v.frmEspera->show(); });
    run([&] { sello = SelloImagen(ModGlobal::FechaServidor(), false); });
    run([&] {
        const QImage imagen = QGuiApplication::clipboard()->image();
        if (imagen.isNull())
            throw rt::Error(ValorNoValido, "Invalid property value", "FrmEnviar");
        v.imglogo->setPicture(imagen);
    });
    run([&] {
        trabajo = archivoTrabajo(sello);
        GuardarTrabajo(trabajo);
    });
    run([&] { GeneraThumb(trabajo, sello); });
    run([&] { AgregarLinkAlMensaje(); });
    run([&] { v.frmEspera->hide(); });
}

void FrmEnviar::GuardarTrabajo(const std::string &Trabajo)
{
    VentanaEnviar &v = ventana();
    const QImage &imagen = v.imglogo->Picture();
    if (imagen.isNull())
        throw rt::Error(ValorNoValido, "Invalid property value", "FrmEnviar");
    // The folder is made here too: the work file is written before the
    // thumbnail routine would make it, and the first picture must not fail.
    const std::string carpeta = carpetaPrograma() + Rt_ImgThumbs::CarpetaImagenes;
    if (!Rt_ImgThumbs::ExisteCarpeta(carpeta))
        Rt_ImgThumbs::CrearCarpeta(carpeta);
    // Bitmap bytes whatever the ".jpg" name, as the work file always held.
    const std::string trabajo = platform::toLocalPath(Trabajo);
    if (!Rt_ImgThumbs::GuardarBmp(imagen, trabajo))
        throw rt::Error(75, "Path/File access error", "FrmEnviar");
    const std::optional<std::string> bytes = platform::readNamedFile(trabajo);
    QImage leida;
    if (!bytes || !leida.loadFromData(QByteArray::fromStdString(*bytes)))
        throw rt::Error(481, "Invalid picture", "FrmEnviar");
    v.imglogo->setPicture(leida);
    Escalar_Imagen(v.imglogo->Picture(), *v.PicLogo);
}

void FrmEnviar::AgregarLinkAlMensaje()
{
    if (!linkDocumento_.empty())
        setMensajeWhatsapp(MensajeWhatsapp() + "\r\nLink del documento : " + linkDocumento_);
}

void FrmEnviar::AsignarFoto(const std::string &Imagen)
{
    VentanaEnviar &v = ventana();
    try {
        if (ModGlobal::ExisteArchivo(Imagen)) {
            // Read as a named file: a database's file the program holds is refused.
            const std::optional<std::string> bytes = platform::readNamedFile(platform::toLocalPath(Imagen));
            QImage imagen;
            if (!bytes || !imagen.loadFromData(QByteArray::fromStdString(*bytes)))
                throw rt::Error(481, "Invalid picture", "FrmEnviar");
            v.imglogo->setPicture(imagen);
            v.imglogo->setToolTip(QString::fromStdString(Imagen));
            Escalar_Imagen(v.imglogo->Picture(), *v.PicLogo);
        } else {
            v.imglogo->setToolTip(QStringLiteral("No existe el archivo..."));
        }
        v.imglogo->update();
    } catch (const rt::Error &e) {
        if (!pSilencioso)
            ui::dialogs().msgBox(e.description(), vb::Critical, "Aviso al operador!!!");
        v.imglogo->setPicture(QImage());
    }
}

void FrmEnviar::GeneraThumb(std::string &Tmp, const std::string &id)
{
    VentanaEnviar &v = ventana();
    v.frmEspera->show();
    v.frmEspera->raise();
    v.frmEspera->repaint(); // seen before the upload holds the window
    // A thumbnail that fails must not let the caller add an earlier link again.
    linkDocumento_.clear();
    std::string nombre;
    if (!Rt_ImgThumbs::GenerarMiniatura(Rt_ImgThumbs::CarpetaImagenes, Tmp, id, 0, nombre, Rt_ImgThumbs::AnchoMiniatura,
                                        Rt_ImgThumbs::AltoMiniatura)) {
        v.frmEspera->hide();
        ui::dialogs().msgBox(ErrorImagen, vb::Information, "Aviso");
        return;
    }
    Tmp = carpetaPrograma() + Rt_ImgThumbs::CarpetaMiniaturas + id + ".bmp";
    if (!ModGlobal::ExisteArchivoSinComillas(Tmp)) {
        v.frmEspera->hide();
        ui::dialogs().msgBox(ErrorImagen, vb::Information, "Aviso");
        return;
    }
    Subir(Tmp, "DOCUMENTO_IMAGEN", "bmp");
    campo("RutaImagen").setText(Tmp);
    platform::removeNamedFile(platform::toLocalPath(archivoTrabajo(id)));
    v.frmEspera->hide();
}

void FrmEnviar::Escalar_Imagen(const QImage &Img1, CajaImagen &Destino)
{
    DibujarAjustada(Img1, Destino);
}

void FrmEnviar::AjustarMedidas(float &Ancho, float &Alto, float &AnchoMax, float &AltoMax, float &AnchoFinal,
                               float &AltoFinal)
{
    Rt_ImgThumbs::AjustarProporcion(Ancho, Alto, AnchoMax, AltoMax, AnchoFinal, AltoFinal);
}

void FrmEnviar::ReducirProporcional(float &Medida, float &OtroLado, float &Reduccion)
{
    Rt_ImgThumbs::ReducirProporcional(Medida, OtroLado, Reduccion);
}

void FrmEnviar::imglogo_DblClick()
{
    const std::string ruta = campo("RutaImagen").Text();
    if (ruta.empty())
        return;
    // A fresh viewer each time: nothing of an earlier showing stays.
    FrmImgNew visor;
    visor.pImagen = ruta;
    visor.Form_Load();
    ui::dialogs().showModal(visor);
}

void FrmEnviar::cmdAbrirImg_Click()
{
    imglogo_DblClick();
}

} // namespace envios
