#pragma once

#include "backoffice/TBackOfficeSettings.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;
class TSecretStore;

struct TPasswordAnswer
{
    QString Password;
    bool Remember = false;
};

// Asks the user for the password of the described connection; nothing when cancelled.
using TAskPassword = std::function<std::optional<TPasswordAnswer>(const QString& Describe)>;

// The back-office database password: none for an embedded file, the one the secret store
// keeps, or else asked for and kept in the secret store when the user says so. It never goes
// to a file. After the server refused it (AfterRefusal), the kept one is forgotten first.
QString BackOfficePassword(const TBackOfficeSettings& Settings, TSecretStore& Secrets,
                           const TAskPassword& Ask, bool AfterRefusal = false);

// The dialog behind TAskPassword.
std::optional<TPasswordAnswer> AskBackOfficePassword(const QString& Describe, bool CanRemember,
                                                     QWidget* Parent);
