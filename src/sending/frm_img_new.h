// FrmImgNew: shows one picture file as large as the window allows, keeping
// its proportion, never enlarged, fitted again whenever the window changes
// size. The send window opens a fresh one for every showing.
#pragma once

#include "platform/ui/dialog_service.h"

#include <QDialog>

#include <string>

class QImage;

namespace envios {

class ControlImagen;
class CajaImagen;

class FrmImgNew : public QDialog, public ui::ModalForm
{
public:
    FrmImgNew();
    ~FrmImgNew() override;

    // The picture to show, set before the load.
    std::string pImagen;

    ControlImagen *Image1 = nullptr;
    CajaImagen *Picture1 = nullptr;

    // Caption, picture and drawing; errors go to the common error dialog.
    void Form_Load();
    // Grows the window a little the first time it becomes active, so that
    // the picture is fitted to the window as shown.
    void Form_Activate();
    void Form_Resize();
    void Escalar_Imagen(const QImage &Img1, CajaImagen &Destino);

    std::string formName() const override { return "FrmImgNew"; }
    int execModal() override;

protected:
    bool event(QEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void AjustarMedidas(float &Ancho, float &Alto, float &AnchoMax, float &AltoMax, float &AnchoFinal,
                        float &AltoFinal);
    bool activado_ = false;
};

} // namespace envios
