/*
 * Shows an empty right-to-left main window titled Tavrin at 800 by 600 and runs until it closes.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tavrin"));
    app.setLayoutDirection(Qt::RightToLeft);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tavrin"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
