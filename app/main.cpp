#include <QApplication>

#include "form1.h"
#include "icon_pictures.h"
#include "qt_texts.h"
#include "window_icon.h"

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
    // The boxes' context menus and their shortcuts in the desktop's language.
    TranslateQtTexts(QLocale());

    Form1 form;
    // The window's own icon rather than the application's, which Qt would give each of its
    // windows, the failure tip's too.
    form.setWindowIcon(IconFromPictures(kIconPictures));
    form.show();
    return app.exec();
}
