#pragma once

class QCoreApplication;

// Installs Qt's own Chinese catalogues (standard buttons, file, font and colour dialogs, the
// web engine's context menu) whatever the desktop's locale: the program speaks Chinese only,
// and an English "Cancel" beside Chinese texts reads as a broken installation. Returns false
// when the catalogues are not installed; the dialogs then stay in English.
bool InstallQtTranslations(QCoreApplication& App);
