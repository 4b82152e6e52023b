/*
 * Shows one picture file in a modal dialog. Form_Load sets the caption from pImagen, reads the
 * file found by Rt_ImgThumbs::RutaCompleta into the hidden ControlImagen, and has DibujarAjustada
 * draw it into the CajaImagen that covers the window. Each load step runs under a StepRunner that
 * hands its error to ManejaError with the label "Load". Qt's activation event enlarges the window
 * once. Every resize event stretches both controls to the window and draws again from the picture
 * kept in Image1.
 */
#include "sending/frm_img_new.h"

#include "forms/twips.h"
#include "platform/errors/error.h"
#include "platform/errors/step_runner.h"
#include "platform/ui/form_styler.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"
#include "sending/controles_imagen.h"
#include "sending/rt_img_thumbs.h"
#include "services/file_services.h"
#include "services/maneja_error.h"

#include <QEvent>
#include <QImage>
#include <optional>

namespace envios {

namespace {

constexpr int CrecerAlActivar = 10; // twips each way

} // namespace

FrmImgNew::FrmImgNew()
{
    setObjectName("FrmImgNew");
    setWindowTitle(QStringLiteral("Ver imagen"));
    // The starting size is given in twips and turned into pixels by forms::Px.
    resize(forms::Px(9600), forms::Px(7200));
    Image1 = new ControlImagen(this);
    Image1->setObjectName("Image1");
    // Image1 only holds the decoded picture; Picture1 is the control that shows it.
    Image1->hide();
    Picture1 = new CajaImagen(this);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(rect());
}

FrmImgNew::~FrmImgNew() = default;

int FrmImgNew::execModal()
{
    return exec();
}

void FrmImgNew::Form_Load()
{
    rt::StepRunner run([](const rt::Error &e) { return ModGlobal::ManejaError(e, "Load"); });
    run([&] { setWindowTitle(QString::fromStdString(pImagen)); });
    run([&] {
        const std::string ruta = Rt_ImgThumbs::RutaCompleta(pImagen);
        // A missing file raises FileNotFound before anything is read.
        if (!ModGlobal::ExisteArchivo(ruta))
            throw rt::Error(rt::errnum::FileNotFound, "File not found: " + ruta, "FrmImgNew");
        const std::optional<std::string> bytes = platform::readNamedFile(platform::toLocalPath(ruta));
        QImage imagen;
        // A file that cannot be read and bytes Qt cannot decode both raise 481.
        if (!bytes || !imagen.loadFromData(QByteArray::fromStdString(*bytes)))
            throw rt::Error(481, "Invalid picture", "FrmImgNew");
        // The picture is kept in Image1 so that each resize can draw it again without reading the
        // file.
        Image1->setPicture(imagen);
    });
    run([&] { Escalar_Imagen(Image1->Picture(), *Picture1); });
    // Styled whatever the load's outcome, so that the viewer always looks as
    // the rest of the program.
    ui::formStyler().AplicarEstiloFormulario(*this, true, -1);
}

void FrmImgNew::Form_Activate()
{
    // Once only: growing at every activation made the window creep larger
    // each time the user came back to it.
    if (activado_)
        return;
    activado_ = true;
    // Resizing the window raises resizeEvent, so Form_Resize fits the picture to the enlarged
    // window.
    resize(width() + forms::Px(CrecerAlActivar), height() + forms::Px(CrecerAlActivar));
}

void FrmImgNew::Form_Resize()
{
    Image1->resize(size());
    Picture1->setGeometry(QRect(QPoint(0, 0), size()));
    Escalar_Imagen(Image1->Picture(), *Picture1);
}

void FrmImgNew::Escalar_Imagen(const QImage &Img1, CajaImagen &Destino)
{
    DibujarAjustada(Img1, Destino);
}

void FrmImgNew::AjustarMedidas(float &Ancho, float &Alto, float &AnchoMax, float &AltoMax, float &AnchoFinal,
                               float &AltoFinal)
{
    Rt_ImgThumbs::AjustarProporcion(Ancho, Alto, AnchoMax, AltoMax, AnchoFinal, AltoFinal);
}

bool FrmImgNew::event(QEvent *evento)
{
    // Qt sends this on every activation; Form_Activate itself acts only on the first one.
    if (evento->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(evento);
}

void FrmImgNew::resizeEvent(QResizeEvent *evento)
{
    // The base handling runs first, then both controls are fitted to the new size and the picture
    // is drawn again.
    QDialog::resizeEvent(evento);
    Form_Resize();
}

} // namespace envios
