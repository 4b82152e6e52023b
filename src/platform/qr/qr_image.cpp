#include "platform/qr/qr_image.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <qrencode.h>

#include <memory>

namespace qr {

bool writePng(const std::string &text, const std::string &file, int scale)
{
    if (scale < 1)
        scale = 1;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char *>(text.data()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return false;
    constexpr int quiet = 4;
    const int modules = code->width;
    const int side = (modules + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x) {
            // Bit 0 of each module byte: dark.
            if (!(code->data[y * modules + x] & 1))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                uchar *line = image.scanLine((y + quiet) * scale + dy);
                for (int dx = 0; dx < scale; ++dx)
                    line[(x + quiet) * scale + dx] = 0;
            }
        }
    return image.save(QString::fromStdString(file), "PNG");
}

std::string base64(const std::string &bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
}

} // namespace qr
