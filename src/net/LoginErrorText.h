#pragma once

#include <QString>

// The text shown for a refused login (errorid of the login reply, 1..6); empty for 0 and for
// ids the client does not know. Errorid 4 sends the user to the service's public web address
// for a new version; without an address the text stops at the request to upgrade rather than
// point at nothing.
QString LoginErrorText(int ErrorId, const QString& PublicWebAddress);
