#include "runtime/errors.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace runtime {

void unhandledError(const QString &what)
{
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(),
                          QCoreApplication::translate("runtime", "Run-time error:\n\n%1").arg(what));
    std::fflush(nullptr);
    // Unwinding from here would run the window's destructors in the middle of the
    // handler that failed.
    std::_Exit(EXIT_FAILURE);
}

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        unhandledError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        unhandledError(QCoreApplication::translate("runtime", "Unknown error"));
    }
}

} // namespace runtime
