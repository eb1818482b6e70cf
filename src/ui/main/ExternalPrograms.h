#pragma once

#include <QString>
#include <QStringList>

class TMessageBoxService;
class QWidget;

// Starts a helper program of the installation (the updater, the calculator) detached. When it
// is missing or will not start the user is told which program could not be run.
bool StartExternalProgram(const QString& Command, const QStringList& Arguments,
                          TMessageBoxService& Boxes, QWidget* Parent = nullptr);
