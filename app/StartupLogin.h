#pragma once

#include <QStringList>

// "--login" on the command line: the login form, once it shows, logs in with the account it
// was filled with (Local.ini and the secret store), as if 登录 had been pressed. Scripts and
// the demo start a logged-in client this way; nothing else of the form changes.
void LogInOnStartWhenAsked(const QStringList& Arguments);
