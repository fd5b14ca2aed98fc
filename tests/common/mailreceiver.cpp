/*
 * Registers itself as the mailto handler on construction and collects every link until destroyed.
 */
#include "mailreceiver.h"

#include <QDesktopServices>

MailReceiver::MailReceiver()
{
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openMail");
}

MailReceiver::~MailReceiver()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

void MailReceiver::openMail(const QUrl &link)
{
    links.append(link);
}
