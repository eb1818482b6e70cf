#pragma once

#include "core/TContentLimits.h"
#include "format/FontDescriptor.h"

#include <QString>

class QWidget;
class TScreenCapture;

// What a talk window needs from the program that keeps the talks (the session; tests use a
// fake). Every call is made on the GUI thread.
class ITalkHost
{
public:
    virtual ~ITalkHost() = default;

    // Starts a background picture upload (TUploadType ordinal); once stored, the host tells the
    // server, which tells both sides of the talk to swap the waiting picture.
    virtual void CreateSendImgThread(int AUploadType, int ARoomID, const QString& AUserID,
                                     const QString& ASaveName, const QString& AFileName) = 0;

    // The font every talk window starts with; a window's font choice becomes the new one.
    virtual TChatFont TalkFont() const = 0;
    virtual void SetTalkFont(const TChatFont& Font) = 0;

    // The window is closing: it must not be handed out again.
    virtual void RemoveTalkForm(QWidget* TalkForm) = 0;

    // The stored talk with UserID, in the history viewer.
    virtual void ShowTalkHistory(const QString& UserID) = 0;

    // The shared files of UserID, in the one window kept for that owner.
    virtual QWidget* ShowFileShareForm(const QString& UserID) = 0;

    // The program's one screen capture.
    virtual TScreenCapture* ScreenCapture() = 0;

    // Host of the service's web site; empty when not configured.
    virtual QString ServiceWebHost() const = 0;

    // Bounds on received content (entries a view keeps).
    virtual TContentLimits ContentLimits() const { return {}; }
};
