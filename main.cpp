/*
 * Starts the application with exception-to-report handling, sets its names, then shows the main
 * form until the loop ends.
 */
#include "runtime/errors.h"
#include "window/form1.h"

int main(int argc, char *argv[])
{
    runtime::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantiro"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vantiro"));
    Form1 form;
    form.show();
    return app.exec();
}
