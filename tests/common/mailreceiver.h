#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// While it lives, every mailto link that the program hands to the desktop ends up
// here instead of in the user's mail program.
class MailReceiver : public QObject
{
    Q_OBJECT
public:
    MailReceiver();
    ~MailReceiver() override;

    QList<QUrl> links;

public slots:
    void openMail(const QUrl &link);
};
