#include "Unit1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Carvex"));
    app.setLayoutDirection(Qt::RightToLeft);
    carvex::TForm1 Form1;
    Form1.show();
    return app.exec();
}
