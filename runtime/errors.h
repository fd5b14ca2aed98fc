#pragma once

#include <QApplication>
#include <exception>

namespace runtime {

// The standard report of an error that no handler caught: a modal critical message
// naming it, then the end of the program with a non-zero status.
[[noreturn]] void unhandledError(const QString &what);

// Keeps exceptions from crossing Qt's event loop: one thrown by a handler ends the
// program through unhandledError.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace runtime
