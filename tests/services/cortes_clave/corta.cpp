// Each way a voucher id has been cut or joined outside its type, one a line.
// Mid(id, 5, 8) in a comment is not read.
void corta(std::string id, std::string Suc, std::string Nro, std::string Letra)
{
    std::string sucursal = rt::Left(id, 4);
    std::string numero = Mid(id, 5, 8);
    std::string letra = rt::Right(id, 1);
    std::string parte = id.substr(4, 8);
    std::string unida = Suc + Nro + Letra;
    std::string otra = "0001" + c.Numero() + c.Letra();
    std::string recortada = rt::Trim(c.Sucursal() + "00000001A");
}
