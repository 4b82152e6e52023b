// The transfer windows of the program: FrmMsg and FrmNotificacionRecepcioon,
// each created on first use, placed by ModNotificacion.
#pragma once

#include "transfer/ventanas_transferencia.h"

#include <functional>

class VentanasTransferenciaQt : public VentanasTransferencia
{
public:
    // `ceder` runs after each round of the placement's slides.
    explicit VentanasTransferenciaQt(std::function<void()> ceder);

    void FrmMsgLblArchivo(const std::string &texto) override;
    void Caption(const std::string &texto) override;
    void LblTitulo(const std::string &texto) override;
    void LblInfo(const std::string &texto) override;
    void LblProgreso(const std::string &texto) override;
    void PbMax(float valor) override;
    void PbMin(float valor) override;
    void PbValue(float valor) override;
    void UbicarNotificacion(long cerrar, int opacidad, int paso, int ancho, int alto) override;

private:
    std::function<void()> ceder_;
};
