// The send window's state reached from outside it, one spelling a line.
void ventanaDeFuera(envios::FrmEnviar &f, envios::FrmEnviar *p)
{
    f.MostrarAntes = true;
    f.ventana().txtAttach->setText(QString::fromStdString(adjunto));
    if (!p->pSilencioso)
        f.ventana().ChkAutomatico->setChecked(automatico);
}

std::string FrmEnviar::uploadAdjuntoWeb(std::string &archivoOriginal)
void envios::FrmEnviar::ObtenerLink(std::string &Suc)
