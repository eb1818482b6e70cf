#pragma once

#include <QString>
#include <functional>

class QWebEngineProfile;

// Files a web page hands over (a portal's download, a member's download link) are saved where
// the user says: the folder is asked for each file, the name is the one the server gave (made
// unique in that folder by the engine) and a small window shows the progress. Declining the folder drops the
// download. Every profile a web view uses is watched once.
void WatchDownloads(QWebEngineProfile* Profile);

// Gets the file's name and gives the folder to save it in; empty declines.
using TDownloadFolderPicker = std::function<QString(const QString& FileName)>;
// Replaces the folder dialog, for tests; an empty picker restores the dialog.
void SetDownloadFolderPicker(TDownloadFolderPicker Picker);
