#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcQuillon)

// The program's debug output: a trace for developers, never shown to users. Every line goes
// through MaskSecrets, so a password or token can never reach a log.
void DebugOutput(const QString& Line);

// Replaces the values of the protocol's secret keys (userpwd, roompwd, pwd, ftppwd,
// oauth_token, oauth_token_secret, systemappsecret, systemoauth_token,
// systemoauth_token_secret) with asterisks, also where the JSON sits escaped inside an
// envelope's "data" string or deeper (a shared-file list inside a reply).
QString MaskSecrets(const QString& Text);
