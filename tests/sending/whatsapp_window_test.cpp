// The WhatsApp page of the send window: the method switch with its uploads
// (through a double of the publishing seam) and message, the send link
// opened by a recording program, the copy, the pictures with their
// thumbnails, and the image viewer.
#include "envio_fixture.h"

#include "forms/caja_texto.h"
#include "forms/twips.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/datetime.h"
#include "platform/ui/form_styler.h"
#include "platform/utility/dll_equipo.h"
#include "sending/controles_imagen.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"
#include "sending/frm_img_new.h"
#include "sending/mensaje_whatsapp.h"
#include "sending/publicacion_adjuntos.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;

// One recorded upload: the file handed to the publishing seam, the name and extension it got, and
// whether the wait frame was visible at that moment.
struct Subida
{
    std::string archivo, nombre, ext;
    // Read from the send window's frmEspera during the upload; the switch test expects it true
    // there and false once preparing ends.
    bool esperaVisible = false;
};

// Records each upload and leaves a link made of its name and kind, or the
// text `link` gives.
class PublicacionDoble : public envios::PublicacionAdjuntos
{
public:
    explicit PublicacionDoble(std::vector<Subida> &subidas) : subidas_(subidas) {}
    std::optional<std::string> uploadAdjuntoWeb(bool, std::string &archivoOriginal, std::string &nombreArchivo,
                                                std::string &Ext, bool &MantenerNombre, bool &EsContrato,
                                                bool &EsPresupuesto) override
    {
        // Every upload in these tests passes all three flags false; a true one fails the running
        // test.
        EXPECT_FALSE(MantenerNombre || EsContrato || EsPresupuesto);
        // Reads the wait frame's visibility from the singleton send window, which the test has
        // already loaded before any upload.
        envios::VentanaEnviar &v = FrmEnviar::instancia().ventana();
        subidas_.push_back({archivoOriginal, nombreArchivo, Ext, v.frmEspera->isVisibleTo(&v)});
        return "https://sitio.test/" + nombreArchivo + "." + Ext;
    }

private:
    // Refers to the fixture's subidas_, so the fixture must outlive the double; it is installed in
    // SetUp and handed back in TearDown.
    std::vector<Subida> &subidas_;
};

// Each test gets the upload double, an opener program that writes what it is asked to open into
// abiertos.txt, an empty voucher, and a form styler that records for the test's whole life.
class Whatsapp : public sendingtest::VentanaEnvioTest
{
protected:
    void SetUp() override
    {
        VentanaEnvioTest::SetUp();
        // setPublicacionAdjuntos returns the seam it replaces; it is kept in previa_ and restored
        // in TearDown so later tests get it again.
        previa_ = envios::setPublicacionAdjuntos(std::make_unique<PublicacionDoble>(subidas_));
        abiertos_ = fs::path(temporal()) / "abiertos.txt";
        // Each opening is written to abiertos_, which abiertos() reads; the send test expects "1|"
        // followed by the link on one line per opening.
        Dll_Equipo::setOpener(sendingtest::abridorQueAnota(temporal(), abiertos_.string()));
        FrmEnviar &f = FrmEnviar::instancia();
        // An empty voucher type and number make single attachments be named by the date stamp
        // unless a test sets one.
        sendingtest::ponerComprobante("", "");
        // A successful send sets pSalir to true; starting from false lets the tests see that
        // change.
        f.pSalir = false;
    }
    void TearDown() override
    {
        sendingtest::ponerComprobante("", "");
        Dll_Equipo::setOpener("xdg-open");
        envios::setPublicacionAdjuntos(std::move(previa_));
        VentanaEnvioTest::TearDown();
    }
    // Calls ventana() on the instance and drops its result before handing the form back.
    FrmEnviar &ventana()
    {
        FrmEnviar &f = FrmEnviar::instancia();
        f.ventana();
        return f;
    }
    // Empty when the opener never ran and so no file was written.
    std::string abiertos() const { return fs::exists(abiertos_) ? sendingtest::leer(abiertos_.string()) : ""; }
    // Row count of the e-mail log view as text; each successful WhatsApp send adds one row.
    std::string filasLog() { return *principal().scalar("SELECT count(*) FROM v_ma_emailmov"); }
    // Writes a solid blue PNG of the given size into the database folder and returns its path; at
    // 2200x1100 the picture test expects a 1100x550 thumbnail.
    std::string png(const std::string &nombre, int ancho, int alto)
    {
        QImage imagen(ancho, alto, QImage::Format_RGB32);
        imagen.fill(Qt::blue);
        const std::string ruta = folder_ + "/" + nombre;
        EXPECT_TRUE(imagen.save(QString::fromStdString(ruta), "PNG"));
        return ruta;
    }
    // Uses an error_code, so a missing folder, or a file in its place, yields an empty list
    // instead of throwing.
    std::vector<fs::path> miniaturas() const
    {
        std::vector<fs::path> archivos;
        std::error_code ec;
        for (const auto &e : fs::directory_iterator(folder_ + "/IMAGENES/thumbs5", ec))
            archivos.push_back(e.path());
        return archivos;
    }
    static void raton(QWidget &control, QEvent::Type tipo)
    {
        // A left-button event at (2,2) in both coordinate sets. sendEvent delivers it
        // synchronously, so the handler has run when raton returns.
        QMouseEvent evento(tipo, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&control, &evento);
    }

    std::vector<Subida> subidas_;
    std::unique_ptr<envios::PublicacionAdjuntos> previa_;
    fs::path abiertos_;
    // Records styling calls for the test's life; the viewer tests read its calls and counts.
    ui::ScopedRecordingFormStyler estilos_;
};

// The ini's WhatsappWeb key replaces the default web address. "11 4567-8901" and "+54 9 11 4567
// 8901" both end as +5491145678901, and the message is percent-encoded as UTF-8, with CRLF sent as
// %0A.
TEST_F(Whatsapp, SendingOpensOneLinkAsOneArgumentAndLogsOneRow)
{
    struct Caso
    {
        const char *ini, *telefono, *inicio;
    };
    const Caso casos[] = {
        {"WhatsappWeb=https://wa.test\r\n", "11 4567-8901", "https://wa.test"},
        {"", "+54 9 11 4567 8901", "https://web.whatsapp.com"},
    };
    int filas = 0;
    std::string esperados;
    for (const Caso &c : casos) {
        // The ini is rewritten each round; the second case has only the section header, so the
        // default address applies.
        std::ofstream(folder_ + "/zo000do.ini") << "[Envios]\r\n" << c.ini;
        FrmEnviar &f = ventana();
        f.pSalir = false;
        f.ventana().txtParaWhatsapp->setText(c.telefono);
        f.setMensajeWhatsapp("a b\r\nc&d#é+");
        f.cmdEnviarWhatsapp_Click();
        // Expected lines accumulate, because the opener's file keeps the first round's line too.
        esperados += std::string("1|") + c.inicio + "/send?phone=+5491145678901&text=a%20b%0Ac%26d%23%C3%A9%2B\n";
        EXPECT_EQ(abiertos(), esperados);
        EXPECT_EQ(filasLog(), std::to_string(++filas));
        EXPECT_TRUE(f.pSalir);
        EXPECT_TRUE(f.cargada()); // the window stays open
    }
    // Only the first row is checked; both rounds log the same fixed subject, account and status.
    const auto fila = principal().rows("SELECT Para, Asunto, CuentaEmail, status FROM v_ma_emailmov");
    EXPECT_EQ(fila[0][1], "Enviado Via Whatsapp");
    EXPECT_EQ(fila[0][2], "Whatsapp");
    EXPECT_EQ(fila[0][3], "OK");
    // A successful send shows no box.
    EXPECT_TRUE(dialogs_->shown().empty());
}

// A blank or spaces-only number is reported before the message is looked at, so the case with both
// empty gets the number warning.
TEST_F(Whatsapp, AMissingNumberOrMessageIsToldAndNothingIsOpenedOrLogged)
{
    struct Caso
    {
        const char *telefono, *mensaje, *aviso;
    };
    const Caso casos[] = {
        {"  ", "hola", "Debe informar el número de contacto"},
        {"", "", "Debe informar el número de contacto"},
        {"1145678901", "   ", "Debe informar el mensaje a enviar"},
    };
    for (const Caso &c : casos) {
        FrmEnviar &f = ventana();
        f.ventana().txtParaWhatsapp->setText(c.telefono);
        f.setMensajeWhatsapp(c.mensaje);
        // The box the click raises is answered OK.
        dialogs_->answer(vb::OK);
        f.cmdEnviarWhatsapp_Click();
        EXPECT_EQ(dialogs_->last().prompt, c.aviso);
        EXPECT_EQ(dialogs_->last().title, "Aviso");
        EXPECT_EQ(dialogs_->last().icon(), vb::Information);
    }
    EXPECT_EQ(abiertos(), "");
    EXPECT_EQ(filasLog(), "0");
}

// No opener for web addresses on the workstation: the user reads what is
// missing in plain words (no routine names), may retry, and nothing is logged.
TEST_F(Whatsapp, ABrowserThatCannotStartIsToldPlainlyAndNoRowIsWritten)
{
    // Points the opener at a file that does not exist in the temporary folder, so launching the
    // link fails.
    Dll_Equipo::setOpener((fs::path(temporal()) / "no-existe").string());
    FrmEnviar &f = ventana();
    f.ventana().txtParaWhatsapp->setText("1145678901");
    f.setMensajeWhatsapp("hola");
    // Retry repeats the attempt and shows the same box again; Cancel ends it, hence exactly two
    // boxes.
    dialogs_->answer(vb::Retry).answer(vb::Cancel);
    f.cmdEnviarWhatsapp_Click();
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    for (const ui::ShownBox &aviso : dialogs_->shown()) {
        EXPECT_EQ(aviso.title, "Aviso");
        EXPECT_EQ(aviso.prompt, "No se pudo abrir WhatsApp Web: este equipo no tiene un navegador web para abrir el "
                                "enlace.\r\nInstale un navegador (o pida ayuda a su proveedor de sistemas) y vuelva a "
                                "intentarlo.");
        EXPECT_EQ(aviso.icon(), vb::Exclamation);
    }
    EXPECT_EQ(filasLog(), "0");
    // A failed opening leaves pSalir false.
    EXPECT_FALSE(f.pSalir);
}

// Clicking the WhatsApp picture uploads each attachment in order, named by the date stamp plus "_"
// and its index, with the extension from its path. The message expected lists base_1.html before
// base_0.pdf, after the message and the trimmed subject.
TEST_F(Whatsapp, SwitchingUploadsEachPartWithItsOwnKindAndListsTheLinksLastFirst)
{
    FrmEnviar &f = ventana();
    // The sending's attachment list, separated by semicolons.
    sendingtest::ponerAdjuntos("/d/a.pdf;/d/b.html;/d/c.css");
    f.campo("Mensaje").setText("Adjunto el informe");
    // The spaces around the subject do not reach the message: it shows "Informe".
    f.campo("Asunto").setText(" Informe ");
    f.Image1_Click();

    // The same stamp the upload names use, taken from the current time.
    const std::string sello = envios::SelloFecha(rt::DateTime::now());
    ASSERT_EQ(subidas_.size(), 3u);
    const char *ext[] = {"pdf", "html", "css"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(subidas_[i].nombre, sello + "_" + std::to_string(i));
        EXPECT_EQ(subidas_[i].ext, ext[i]);
        EXPECT_TRUE(subidas_[i].esperaVisible);
    }
    EXPECT_EQ(subidas_[1].archivo, "/d/b.html");
    // Common prefix of the links; the double appends "_index.ext".
    const std::string base = "https://sitio.test/" + sello;
    // The list keeps the line breaks around it.
    EXPECT_EQ(f.MensajeWhatsapp(), "Adjunto el informe\r\n \r\n\r\nInforme\r\n\r\nLink del documento : \r\n" + base +
                                       "_1.html\r\n" + base + "_0.pdf\r\n\r\n\r\n");

    envios::VentanaEnviar &v = f.ventana();
    // optMetodoEnvio[1] is the WhatsApp method and [0] the e-mail method.
    EXPECT_TRUE(v.optMetodoEnvio[1]->isChecked());
    EXPECT_FALSE(v.frmEspera->isVisibleTo(&v));
    EXPECT_TRUE(v.frameWhatsapp->isVisibleTo(&v));
    for (QGroupBox *marco : {v.Frame5, v.Frame3, v.Frame4})
        EXPECT_FALSE(marco->isVisibleTo(&v));
    EXPECT_EQ(v.windowTitle().toStdString(), "Formulario Envio de Whatsapp");
    // The window's height is given in twips and converted to pixels with forms::Px.
    EXPECT_EQ(v.height(), forms::Px(10035));

    // Edits to the WhatsApp text survive a switch to e-mail, not a new preparation.
    f.setMensajeWhatsapp("editado");
    raton(*v.Image2, QEvent::MouseButtonRelease); // the e-mail picture
    EXPECT_TRUE(v.optMetodoEnvio[0]->isChecked());
    EXPECT_EQ(v.windowTitle().toStdString(), "Formulario Envio de eMail");
    for (QGroupBox *marco : {v.Frame5, v.Frame3, v.Frame4})
        EXPECT_TRUE(marco->isVisibleTo(&v));
    EXPECT_FALSE(v.frameWhatsapp->isVisibleTo(&v));
    EXPECT_EQ(f.MensajeWhatsapp(), "editado");
    EXPECT_EQ(subidas_.size(), 3u);
    // Back to WhatsApp: the message is prepared anew, all three parts are uploaded again (six in
    // all), and the edited text is replaced.
    raton(*v.Image1, QEvent::MouseButtonRelease);
    EXPECT_EQ(subidas_.size(), 6u);
    EXPECT_NE(f.MensajeWhatsapp(), "editado");
}

// The window's child at each sampled point must be the message box or one of its children.
TEST_F(Whatsapp, TheMessageBoxIsNotCoveredByTheMethodFrame)
{
    FrmEnviar &f = ventana();
    f.Image1_Click();
    envios::VentanaEnviar &v = f.ventana();
    QPlainTextEdit *caja = v.txtMensajeWhatsapp;
    // Every point of a grid over the box, seen from the window, belongs to the box.
    const QRect r = caja->rect();
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            // Nine points per side, edges included. At i or j equal to 8 one is subtracted, so the
            // last point stays inside: with width 100 it lands on left+99, the last column.
            const QPoint punto(r.left() + r.width() * i / 8 - (i == 8), r.top() + r.height() * j / 8 - (j == 8));
            QWidget *arriba = v.childAt(caja->mapTo(&v, punto));
            EXPECT_TRUE(arriba == caja || caja->isAncestorOf(arriba)) << punto.x() << "," << punto.y();
        }
}

// mapTo gives each frame's top-left in window coordinates; contains then requires the frame's
// whole rectangle inside the window.
TEST_F(Whatsapp, EitherMethodShowsItsFramesWholeInsideTheWindow)
{
    FrmEnviar &f = ventana();
    envios::VentanaEnviar &v = f.ventana();
    const auto dentro = [&v](QWidget *w) { return v.rect().contains(QRect(w->mapTo(&v, QPoint(0, 0)), w->size())); };
    EXPECT_TRUE(dentro(v.Frame3));
    EXPECT_TRUE(dentro(v.txtAttach));
    EXPECT_TRUE(dentro(v.Frame5));
    // The WhatsApp frame is checked after switching in, and the attachment field again after
    // switching back to e-mail.
    f.Image1_Click();
    EXPECT_TRUE(dentro(v.frameWhatsapp));
    f.Image2_Click();
    EXPECT_TRUE(dentro(v.txtAttach));
}

// The extension comes from the file name only. "/d.x/LEEME" has a dot only in its folder and
// "informe." ends in a dot; both go up as "PDF". "b.TXT" keeps its case.
TEST_F(Whatsapp, APartWithoutAnExtensionGoesUpAsPdf)
{
    FrmEnviar &f = ventana();
    sendingtest::ponerAdjuntos("/d.x/LEEME;/d/informe.;/d/b.TXT");
    f.Image1_Click();
    ASSERT_EQ(subidas_.size(), 3u);
    const char *ext[] = {"PDF", "PDF", "TXT"};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(subidas_[i].ext, ext[i]) << subidas_[i].archivo;
}

// A single attachment is named by voucher type plus number ("FC" + "0001000001234"), or by the
// date stamp when there is no type. Its extension comes out upper-cased, and ".htm" goes up as
// "HTML".
TEST_F(Whatsapp, OneAttachmentIsNamedByTheVoucherOrByTheDateAndItsKind)
{
    struct Caso
    {
        const char *tc, *adjunto, *nombre, *ext;
    };
    const std::string sello = envios::SelloFecha(rt::DateTime::now());
    const Caso casos[] = {
        {"FC", "/d/informe.pdf", "FC0001000001234", "PDF"},
        {"", "/d/INFORME.PDF", "", "PDF"},
        {"", "/d/informe.htm", "", "HTML"},
    };
    for (const Caso &c : casos) {
        subidas_.clear();
        FrmEnviar &f = ventana();
        // The number is set in every case; only an empty type sends the naming to the stamp.
        sendingtest::ponerComprobante(c.tc, "0001000001234");
        f.ventana().txtAttach->setText(c.adjunto); // the field's text is the sending's
        f.Image1_Click();
        ASSERT_EQ(subidas_.size(), 1u);
        EXPECT_EQ(subidas_[0].archivo, c.adjunto);
        // An empty expected name stands for the date stamp.
        EXPECT_EQ(subidas_[0].nombre, *c.nombre ? std::string(c.nombre) : sello);
        EXPECT_EQ(subidas_[0].ext, c.ext);
        // Unloading lets the next round start from a freshly loaded window.
        f.Unload();
    }
    // Nothing to upload: no link line.
    subidas_.clear();
    FrmEnviar &f = ventana();
    f.campo("Asunto").setText("S");
    f.campo("Mensaje").setText("");
    f.Image1_Click();
    EXPECT_TRUE(subidas_.empty());
    // With no message and no parts, the text is CRLF, the subject, CRLF.
    EXPECT_EQ(f.MensajeWhatsapp(), "\r\nS\r\n");
}

// The clipboard gets the message exactly, CRLF included, and a one-second single-shot timer is
// started. Firing its timeout by hand hides the label without waiting.
TEST_F(Whatsapp, CopyingLeavesExactlyTheMessageAndShowsCopiadoForASecond)
{
    FrmEnviar &f = ventana();
    f.setMensajeWhatsapp("uno\r\ndos é");
    f.CmdCopiar_Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "uno\r\ndos é");
    envios::VentanaEnviar &v = f.ventana();
    EXPECT_FALSE(v.lblAviso->isHidden());
    EXPECT_EQ(v.lblAviso->text().toStdString(), "COPIADO");
    EXPECT_TRUE(v.temporizadorAviso->isActive());
    EXPECT_EQ(v.temporizadorAviso->interval(), 1000);
    EXPECT_TRUE(v.temporizadorAviso->isSingleShot());
    QMetaObject::invokeMethod(v.temporizadorAviso, "timeout");
    EXPECT_TRUE(v.lblAviso->isHidden());
}

TEST_F(Whatsapp, AChosenPictureBecomesABitmapThumbnailThatIsUploadedAndLinked)
{
    const std::string elegido = png("foto.png", 2200, 1100);
    FrmEnviar &f = ventana();
    f.setMensajeWhatsapp("Hola");
    // The open-file dialog is answered with this path.
    dialogs_->answerText(elegido);
    f.CmdBuscar_Click();
    EXPECT_EQ(dialogs_->last().kind, "OpenFile");
    EXPECT_EQ(dialogs_->last().title, "Buscar Archivos");
    // The filter is recorded as description, "|", then semicolon-separated patterns.
    EXPECT_EQ(dialogs_->last().prompt, "Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico");

    const auto archivos = miniaturas();
    ASSERT_EQ(archivos.size(), 1u);
    // The thumbnail's stem is the stamp, 14 characters for a chosen file.
    const std::string sello = archivos[0].stem().string();
    EXPECT_EQ(sello.size(), 14u);
    EXPECT_EQ(archivos[0].extension(), ".bmp");
    QImage miniatura;
    ASSERT_TRUE(miniatura.load(QString::fromStdString(archivos[0].string()), "BMP"));
    EXPECT_EQ(miniatura.size(), QSize(1100, 550));

    ASSERT_EQ(subidas_.size(), 1u);
    EXPECT_EQ(fs::path(subidas_[0].archivo), archivos[0]);
    EXPECT_EQ(subidas_[0].nombre, "DOCUMENTO_IMAGEN");
    EXPECT_EQ(subidas_[0].ext, "bmp");
    // The TMP_ work copy does not remain once the choice is done.
    EXPECT_FALSE(fs::exists(folder_ + "/IMAGENES/TMP_" + sello + ".jpg"));
    // The kept copy holds the work file's bitmap bytes under its ".jpg" name.
    EXPECT_EQ(sendingtest::leer(folder_ + "/IMAGENES/" + sello + ".jpg").substr(0, 2), "BM");
    EXPECT_EQ(f.MensajeWhatsapp(), "Hola\r\nLink del documento : https://sitio.test/DOCUMENTO_IMAGEN.bmp");
    EXPECT_EQ(fs::path(f.campo("RutaImagen").Text()), archivos[0]);

    envios::VentanaEnviar &v = f.ventana();
    EXPECT_EQ(v.imglogo->toolTip().toStdString(), elegido);
    EXPECT_FALSE(v.frmEspera->isVisibleTo(&v));
    // Shown fitted into the picture box and centred.
    const QRect dibujo = v.PicLogo->ultimoDibujo();
    EXPECT_EQ(dibujo.width(), v.PicLogo->width());
    EXPECT_NEAR(dibujo.top() * 2 + dibujo.height(), v.PicLogo->height(), 1);

    // Cancelling the choice changes nothing.
    dialogs_->answerText("");
    f.CmdBuscar_Click();
    EXPECT_EQ(subidas_.size(), 1u);
}

// A missing file is reported only in the picture's tooltip, with no box. A file that does not load
// gets a critical box, an emptied picture and no upload, while RutaImagen keeps its path.
TEST_F(Whatsapp, APictureThatCannotBeShownIsToldAndNothingIsUploaded)
{
    FrmEnviar &f = ventana();
    envios::VentanaEnviar &v = f.ventana();
    f.AsignarFoto(folder_ + "/no-esta.png");
    EXPECT_EQ(v.imglogo->toolTip().toStdString(), "No existe el archivo...");
    EXPECT_TRUE(dialogs_->shown().empty());

    // A file that is no picture (a metafile does not load either): told, the
    // picture emptied, and the choice ends there.
    const std::string metarchivo = folder_ + "/dibujo.wmf";
    // The bytes are not a loadable picture, whatever the .wmf name says.
    std::ofstream(metarchivo) << "\xd7\xcd\xc6\x9a no es un mapa de bits";
    dialogs_->answerText(metarchivo);
    dialogs_->answer(vb::OK);
    f.CmdBuscar_Click();
    EXPECT_EQ(dialogs_->last().title, "Aviso al operador!!!");
    EXPECT_EQ(dialogs_->last().icon(), vb::Critical);
    EXPECT_TRUE(v.imglogo->Picture().isNull());
    EXPECT_TRUE(subidas_.empty());
    EXPECT_EQ(f.campo("RutaImagen").Text(), metarchivo);

    // A silent window says nothing.
    f.pSilencioso = true;
    // Box count before the silent attempt, to show it adds none.
    const std::size_t antes = dialogs_->shown().size();
    f.AsignarFoto(metarchivo);
    EXPECT_EQ(dialogs_->shown().size(), antes);
}

// After one good upload, a second picture whose thumbnail cannot be written gets the error box and
// no upload. The message stays as it was and LinkDocumento is left empty.
TEST_F(Whatsapp, AFailedThumbnailAfterAnEarlierUploadAddsNoLine)
{
    FrmEnviar &f = ventana();
    dialogs_->answerText(png("a.png", 300, 200));
    f.CmdBuscar_Click();
    ASSERT_EQ(subidas_.size(), 1u);
    const std::string despuesDeLaPrimera = f.MensajeWhatsapp();

    // A file where the thumbnails' folder should be: no thumbnail can be written.
    fs::remove_all(folder_ + "/IMAGENES/thumbs5");
    std::ofstream(folder_ + "/IMAGENES/thumbs5") << "x";
    dialogs_->answerText(png("b.png", 300, 200));
    dialogs_->answer(vb::OK);
    f.CmdBuscar_Click();
    EXPECT_EQ(dialogs_->last().prompt, "Error al subir la imagen. Intente nuevamente.");
    EXPECT_EQ(dialogs_->last().title, "Aviso");
    EXPECT_EQ(subidas_.size(), 1u);
    EXPECT_EQ(f.MensajeWhatsapp(), despuesDeLaPrimera);
    EXPECT_TRUE(f.LinkDocumento().empty());
}

// An empty clipboard gets the critical box, no thumbnail, no upload and a hidden wait frame. A
// pasted 1100x2200 image then gives a 475x950 bitmap thumbnail, which is uploaded and linked.
TEST_F(Whatsapp, PastingTakesTheClipboardsPictureAndAnEmptyClipboardIsNoPicture)
{
    FrmEnviar &f = ventana();
    QGuiApplication::clipboard()->clear();
    dialogs_->answer(vb::OK);
    f.cmdPegar_Click();
    EXPECT_EQ(dialogs_->last().prompt, "Imagen no válida");
    EXPECT_EQ(dialogs_->last().title, "Aviso");
    EXPECT_EQ(dialogs_->last().icon(), vb::Critical);
    EXPECT_TRUE(miniaturas().empty());
    EXPECT_TRUE(subidas_.empty());
    envios::VentanaEnviar &v = f.ventana();
    EXPECT_FALSE(v.frmEspera->isVisibleTo(&v));

    QImage imagen(1100, 2200, QImage::Format_RGB32);
    imagen.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(imagen);
    f.cmdPegar_Click();
    const auto archivos = miniaturas();
    ASSERT_EQ(archivos.size(), 1u);
    EXPECT_EQ(archivos[0].stem().string().size(), 12u); // no day in a pasted picture's stamp
    QImage miniatura;
    ASSERT_TRUE(miniatura.load(QString::fromStdString(archivos[0].string()), "BMP"));
    EXPECT_EQ(miniatura.size(), QSize(475, 950));
    ASSERT_EQ(subidas_.size(), 1u);
    // The message was empty, so the link line follows a lone CRLF.
    EXPECT_EQ(f.MensajeWhatsapp(), "\r\nLink del documento : https://sitio.test/DOCUMENTO_IMAGEN.bmp");
    EXPECT_FALSE(v.frmEspera->isVisibleTo(&v));
}

// The box raised is answered Abort by its "Click" title. Exactly one box appears, nothing is
// uploaded, the message stays "Hola" and the wait frame ends hidden.
TEST_F(Whatsapp, APasteWhoseWorkFileCannotBeWrittenAsksTheErrorDialog)
{
    // A file where the pictures' folder should be: the work file cannot be written.
    std::ofstream(folder_ + "/IMAGENES") << "x";
    QImage imagen(40, 20, QImage::Format_RGB32);
    imagen.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(imagen);
    FrmEnviar &f = ventana();
    f.setMensajeWhatsapp("Hola");
    // Answers with Abort the box whose title holds "Click".
    dialogs_->answerFor("Click", vb::Abort);
    f.cmdPegar_Click();
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().title.find("Click"), std::string::npos);
    EXPECT_TRUE(subidas_.empty());
    EXPECT_EQ(f.MensajeWhatsapp(), "Hola");
    envios::VentanaEnviar &v = f.ventana();
    EXPECT_FALSE(v.frmEspera->isVisibleTo(&v));
}

// An empty RutaImagen opens nothing. The path in the field, with backslashes, is relative to the
// database folder, and the viewer shows it as its title.
TEST_F(Whatsapp, TheViewerShowsThePictureOfThePathFieldFittedAndCentred)
{
    FrmEnviar &f = ventana();
    // An empty field opens nothing.
    f.cmdAbrirImg_Click();
    EXPECT_TRUE(dialogs_->shown().empty());

    fs::create_directories(folder_ + "/IMAGENES/thumbs5");
    QImage imagen(100, 50, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    imagen.save(QString::fromStdString(folder_ + "/IMAGENES/thumbs5/1.bmp"), "BMP");
    f.campo("RutaImagen").setText("IMAGENES\\thumbs5\\1.bmp");
    // One form handler is queued for each opening: the double click and the button click.
    for (int i = 0; i < 2; ++i)
        dialogs_->answerForm("FrmImgNew", [&](ui::ModalForm &formulario) {
            auto &visor = dynamic_cast<envios::FrmImgNew &>(formulario);
            // A fresh viewer each time: not grown by the earlier showing.
            EXPECT_EQ(visor.size(), QSize(forms::Px(9600), forms::Px(7200)));
            EXPECT_EQ(estilos_->calls().back().form, &visor);
            EXPECT_EQ(visor.windowTitle().toStdString(), "IMAGENES\\thumbs5\\1.bmp");
            visor.show(); // as the modal showing does: size changes reach it at once
            visor.Form_Activate();
            const QSize crecido = visor.size();
            // The first activation grows the viewer by Px(10) in each direction.
            EXPECT_EQ(crecido, QSize(forms::Px(9600) + forms::Px(10), forms::Px(7200) + forms::Px(10)));
            visor.Form_Activate();
            EXPECT_EQ(visor.size(), crecido); // grows at the first activation only
            // Smaller than the window: natural size, in the middle.
            const QRect dibujo = visor.Picture1->ultimoDibujo();
            EXPECT_EQ(dibujo.size(), QSize(100, 50));
            EXPECT_EQ(dibujo.center(), visor.Picture1->rect().center());
            EXPECT_EQ(visor.Picture1->size(), visor.size());
            // Smaller window: fitted again at once.
            visor.resize(60, 200);
            // At 60x200, the 100x50 picture is scaled to width 60 and height 30, then centred:
            // (200-30)/2 = 85.
            EXPECT_EQ(visor.Picture1->ultimoDibujo(), QRect(0, 85, 60, 30));
            visor.hide();
            return 0;
        });
    // First opening, by double-clicking the picture.
    raton(*f.ventana().imglogo, QEvent::MouseButtonDblClick);
    f.ventana().cmdAbrirImg->click();
    EXPECT_EQ(dialogs_->shown().size(), 2u);
}

// A file that cannot be loaded raises a box with "Load" in its title, answered Abort. The viewer
// still opens, styled once, with an empty picture and nothing drawn.
TEST_F(Whatsapp, AViewerThatCannotLoadItsPictureAsksAndShowsAnEmptyWindow)
{
    FrmEnviar &f = ventana();
    f.campo("RutaImagen").setText("IMAGENES\\thumbs5\\no-esta.bmp");
    dialogs_->answerFor("Load", vb::Abort);
    dialogs_->answerForm("FrmImgNew", [&](ui::ModalForm &formulario) {
        auto &visor = dynamic_cast<envios::FrmImgNew &>(formulario);
        EXPECT_TRUE(visor.Image1->Picture().isNull());
        EXPECT_TRUE(visor.Picture1->ultimoDibujo().isNull());
        EXPECT_EQ(estilos_->timesStyled(visor), 1);
        return 0;
    });
    f.imglogo_DblClick();
    // The load box comes first and the viewer second.
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_NE(dialogs_->shown()[0].title.find("Load"), std::string::npos);
}

} // namespace
