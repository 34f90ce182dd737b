// The toolkit's floor for start-up: a bare Qt window with the same five controls in the same
// places and nothing else, to measure KORVELLA's start against.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Floor");
    window.setFixedSize(210, 160);
    (new QLabel("Successes:", &window))->setGeometry(24, 8, 65, 17);
    (new QLineEdit(&window))->setGeometry(88, 8, 81, 19);
    (new QLineEdit(&window))->setGeometry(88, 80, 81, 19);
    (new QLabel("Trait Value:", &window))->setGeometry(24, 80, 81, 17);
    (new QPushButton("Roll It", &window))->setGeometry(8, 120, 193, 25);
    window.show();
    return app.exec();
}
