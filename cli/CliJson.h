#pragma once

#include "core/DataUnit.h"

#include <QJsonObject>

// Received events as the JSON objects quillon-cli prints, one per line. Output is strict
// JSON (control characters escaped), unlike the wire, so any JSON tool can read it.
QJsonObject LoginJson(int ErrorId, const TMeInfo& Me);
QJsonObject ContactJson(const TMeInfo& Contact);
QJsonObject RoomJson(const TRoomItem& Room);
QJsonObject EnterJson(const TMeInfo* User, const TRoomItem& Room, bool IsOk, const QString& Info);
QJsonObject MembersJson(int RoomID, bool IsOk, const QString& UserInfoList);
QJsonObject ExitJson(int RoomID, int UserType, int UserCount, const QString& UserID,
                     const QString& NickName);
QJsonObject RoomMessageJson(const TMessageItem& Item);
QJsonObject InstructionJson(const TOrderItem& Item);
QJsonObject TalkJson(const TMessageItem& Item);
QJsonObject EventJson(const QString& Name,
                      std::initializer_list<QPair<QString, QJsonValue>> Fields);

// Server text on its way to a terminal: control characters (C0 but line feed and tab, DEL,
// C1) and the bidirectional overrides and isolates are dropped, so a sender cannot move the
// cursor, retitle the window or reorder what the reader sees. TerminalSafe does it to every
// string of an object, keys and nested values included.
QString TerminalText(const QString& Text);
QJsonObject TerminalSafe(const QJsonObject& Object);
