#pragma once

#include "backoffice/TBackOfficeSettings.h"

#include <QString>
#include <functional>
#include <optional>

class QObject;
class QWidget;
class TSecretStore;

struct TPasswordAnswer
{
    QString Password;
    bool Remember = false;
};

using TPasswordAnswerHandler = std::function<void(std::optional<TPasswordAnswer>)>;
// Asks the user for the password of the described connection and tells Answer, nothing when
// cancelled. CanRemember: a secret store could keep it.
using TAskPassword =
    std::function<void(const QString& Describe, bool CanRemember, TPasswordAnswerHandler Answer)>;

// The back-office database password: none for an embedded file, the one the secret store
// keeps, or else asked for and kept in the secret store when the user says so. It never goes
// to a file. After the server refused it (AfterRefusal), the kept one is forgotten first.
// Answer gets it (empty when the user cancelled), within the call for an embedded file,
// otherwise later and only while Context lives.
void BackOfficePassword(const TBackOfficeSettings& Settings, TSecretStore& Secrets,
                        QObject* Context, TAskPassword Ask, bool AfterRefusal,
                        std::function<void(const QString&)> Answer);

// The dialog behind TAskPassword. It is window-modal to Parent and returns at once; Answer runs
// as it closes.
void AskBackOfficePassword(const QString& Describe, bool CanRemember, QWidget* Parent,
                           TPasswordAnswerHandler Answer);
