#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include "form1.h"

int main(int argc, char* argv[]) {
    // Where there is an X server, XWayland too, the window manager honours the window's fixed
    // frame without minimize and maximize boxes; Qt's own title bar on Wayland always offers
    // both. Wayland stays the fallback, and a platform the user chose wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    }
    QApplication app(argc, argv);
    // The display name defaults to this; setting it as well would make Qt append it to the
    // window's caption.
    QApplication::setApplicationName(QStringLiteral(KORVELLA_NAME));
    QApplication::setApplicationVersion(QStringLiteral(KORVELLA_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KORVELLA_APP_ID));

    QIcon icon;
    for (QDirIterator it(QStringLiteral(":/icons/hicolor"), {QStringLiteral("*.png")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        // Naming the format spares the reader its search of every image plugin at start.
        QImageReader reader(it.next(), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(icon);

    Form1 form;
    form.show();
    return app.exec();
}
