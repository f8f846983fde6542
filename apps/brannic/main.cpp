#include "Unit1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Brannic"));
    app.setLayoutDirection(Qt::LeftToRight);
    brannic::TForm1 window;
    brannic::Form1 = &window;
    window.show();
    return app.exec();
}
