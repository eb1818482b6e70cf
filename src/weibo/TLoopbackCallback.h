#pragma once

#include <QObject>
#include <QTcpServer>
#include <QUrlQuery>
#include <optional>

// The address the microblog service sends the user's browser back to after the user granted
// access: a one-shot HTTP listener on 127.0.0.1 that takes the query of the first request for
// its path, answers with a short page and stops listening.
class TLoopbackCallback : public QObject
{
    Q_OBJECT

public:
    explicit TLoopbackCallback(QObject* Parent = nullptr);

    // False when no loopback port could be had.
    bool Listen();
    QString CallbackUrl() const;
    // The query of the callback once it came.
    std::optional<QUrlQuery> Result() const { return FResult; }

Q_SIGNALS:
    void Received();

private:
    void OnConnection();

    QTcpServer FServer;
    std::optional<QUrlQuery> FResult;
};
