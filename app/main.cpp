#include <QApplication>

#include "form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The display name defaults to this; setting it as well would make Qt append it to the
    // window's caption.
    QApplication::setApplicationName(QStringLiteral(KORVELLA_NAME));
    QApplication::setApplicationVersion(QStringLiteral(KORVELLA_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KORVELLA_APP_ID));

    Form1 form;
    form.show();
    return app.exec();
}
