#include "runtime/programstart.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace runtime {

bool SystemProgramStart::start(const QString &commandLine, int windowStyle)
{
    // The window style asks the started program for a minimized window; neither a
    // desktop's URL handler nor a plain process start can pass that on here.
    Q_UNUSED(windowStyle);
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return false;
    const QString program = words.takeFirst();
    if (program.compare(u"start", Qt::CaseInsensitive) == 0) {
        if (words.size() != 1)
            return false;
        const QUrl link(words.first(), QUrl::StrictMode);
        return link.isValid() && QDesktopServices::openUrl(link);
    }
    return QProcess::startDetached(program, words);
}

SystemProgramStart &systemProgramStart()
{
    static SystemProgramStart start;
    return start;
}

} // namespace runtime
