// Vantiro started exactly as main.cpp starts it, with the benchmark's probe watching.

#include "probe.h"

#include "runtime/errors.h"
#include "window/form1.h"

#include <QLineEdit>
#include <QPushButton>

int main(int argc, char *argv[])
{
    // The probe comes after the application and before the form, so its filter is in place when
    // the form first shows.
    runtime::Application app(argc, argv);
    StartupProbe probe;
    QApplication::setApplicationName(QStringLiteral("Vantiro"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vantiro"));
    Form1 form;
    // The lambda holds the form by reference, which stays valid because the form lives until
    // exec() returns. It types the reserved code, clicks, and hands the probe the widget whose
    // pictures to await.
    probe.setPanelOpener([&form]() -> QWidget * {
        form.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(Form1::reservedCode);
        form.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        return form.findChild<QWidget *>(QStringLiteral("Picture1"));
    });
    form.show();
    return app.exec();
}
