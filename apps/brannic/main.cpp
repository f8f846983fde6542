#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Brannic"));
    app.setLayoutDirection(Qt::LeftToRight);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brannic"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
