// Turns the icon's PNG pictures into a C++ header of ready-made pixels at build time, so that
// the program decodes no image when it starts.
//
//   icon_pixels OUTPUT PNG...
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_pixels OUTPUT PNG...\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out << "// Made by icon_pixels from the icon's pictures; not to be edited.\n"
           "#pragma once\n\n#include <array>\n#include <cstdint>\n\n#include \"window_icon.h\"\n\n"
           "namespace {\n\n";
    // One array of every picture's pixels in turn, which the pictures point into.
    QStringList pictures;
    qsizetype at = 0;
    out << "constexpr std::uint32_t kIconPixels[] = {";
    for (int i = 2; i < argc; ++i) {
        const QImage image =
            QImage(QString::fromLocal8Bit(argv[i]), "png").convertToFormat(QImage::Format_ARGB32);
        if (image.isNull() || image.width() != image.height()) {
            std::fprintf(stderr, "icon_pixels: %s is no square PNG\n", argv[i]);
            return 1;
        }
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                out << ((y * image.width() + x) % 8 ? " " : "\n    ") << "0x"
                    << QStringLiteral("%1").arg(line[x], 8, 16, QLatin1Char('0')) << "u,";
            }
        }
        pictures << QStringLiteral("    IconPicture{%1, kIconPixels + %2},\n")
                        .arg(image.width())
                        .arg(at);
        at += qsizetype(image.width()) * image.height();
    }
    out << "\n};\n\n"
        << "constexpr std::array kIconPictures{\n"
        << pictures.join(QString()) << "};\n\n"
        << "}  // namespace\n";
    out.flush();
    return file.error() == QFileDevice::NoError ? 0 : 1;
}
