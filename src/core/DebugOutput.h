#pragma once

#include <QLoggingCategory>
#include <QString>

// The log's areas, so a support desk can read or open one alone ("quillon.history.debug=true").
// "quillon" is the catch-all; the server link's own area, "quillon.net", lives with the link.
// The areas below write information and warnings by default, debug lines only when asked.
Q_DECLARE_LOGGING_CATEGORY(lcQuillon)
Q_DECLARE_LOGGING_CATEGORY(lcHistory)
Q_DECLARE_LOGGING_CATEGORY(lcBackOffice)
Q_DECLARE_LOGGING_CATEGORY(lcTransfer)
Q_DECLARE_LOGGING_CATEGORY(lcUi)

// The program's debug output: a trace for developers, never shown to users. Every line goes
// through MaskSecrets, so a password or token can never reach a log.
void DebugOutput(const QString& Line);
// Something worth knowing when a user calls about it (a page not shown, a picture skipped).
void LogInfo(const QLoggingCategory& Area, const QString& Line);
// A failure that lost or refused data: a history row not saved, a statement refused, a file
// not written.
void LogWarning(const QLoggingCategory& Area, const QString& Line);

// Replaces the values of the protocol's secret keys (userpwd, roompwd, pwd, ftppwd,
// oauth_token, oauth_token_secret, systemappsecret, systemoauth_token,
// systemoauth_token_secret) with asterisks, also where the JSON sits escaped inside an
// envelope's "data" string or deeper (a shared-file list inside a reply).
QString MaskSecrets(const QString& Text);
