#pragma once

#include <QString>
#include <QStringList>

class TMessageBoxService;
class QWidget;

// Starts a helper program of the installation (the updater, the calculator) detached. When it
// is missing or will not start the user is told which program could not be run.
bool StartExternalProgram(const QString& Command, const QStringList& Arguments,
                          TMessageBoxService& Boxes, QWidget* Parent = nullptr);

// The first of Candidates (names looked up on the path, or absolute paths) that exists and is
// executable; empty when none is.
QString FindFirstProgram(const QStringList& Candidates);

// Starts the first of the desktop calculators found, or tells the user none was found and
// where the list is set.
bool StartCalculator(const QStringList& Candidates, TMessageBoxService& Boxes,
                     QWidget* Parent = nullptr);
