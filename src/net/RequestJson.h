#pragma once

#include "core/DataUnit.h"

#include <QDateTime>
#include <QString>

// The inner JSON text of every request the client sends, one function per message. `Me` is the
// logged-in user whose identity the server expects in the request; the protocol number and
// the envelope are added by the caller (PackProtocolData). Keys and their order are the
// server's; none of these functions fails.

// Login (10018) and registration with the room service (10001).
QString WriteLoginRequest(const TMeInfo& Me);
QString WriteConnectRequest(const TMeInfo& Me);
// Heartbeat (10000); Now is sent as the local "yyyy-MM-dd hh:mm:ss" text.
QString WriteHeartbeatRequest(const TMeInfo& Me, const QDateTime& Now);
QString WriteFriendListRequest(const TMeInfo& Me);

// --- rooms ------------------------------------------------------------------------------
QString WriteCreateRoomRequest(const TMeInfo& Me, const QString& RoomName, const QString& RoomPwd,
                               const QString& RoomMark, const QString& RoomNotice,
                               const QString& UserID, const QString& DeptID);
QString WriteEditRoomRequest(int RoomID, const QString& RoomName, const QString& RoomPwd,
                             const QString& RoomMark, const QString& DeptID,
                             const QString& CreateUser);
QString WriteDeleteRoomRequest(const TMeInfo& Me, int RoomID, const QString& CreateUser);
QString WriteEnterRoomRequest(const TMeInfo& Me, const QString& DeptID, int RoomID,
                              const QString& RoomCreateUser, const QString& RoomPwd,
                              const QString& Belong, const QString& AssistantList);
QString WriteExitRoomRequest(const TMeInfo& Me, int RoomID, const QString& RoomCreateUser,
                             const QString& DeptID);
QString WriteRoomMessageRequest(const TMeInfo& Me, const TMessageItem& MessageItem);
// Always usertype 2, whatever the sender's type.
QString WriteRoomCmdRequest(const TMeInfo& Me, const TOrderItem& OrderItem);
QString WriteNoticeRequest(const TMeInfo& Me, int RoomID, int NoticeType, const QString& Content);
// Set-assistant (10010) and kick (10014) carry the user ID with a trailing "|".
QString WriteRoomUserRequest(int RoomID, const QString& UserID, const QString& DeptId);
QString WriteBackListRequest(int RoomID, const QString& BackList, const QString& DeptId);
QString WriteAssistantListRequest(int RoomID, const QString& AssistantList, const QString& DeptId);
QString WriteImageUploadEndRequest(int RoomID, const QString& Md5FileName);
QString WriteGetBoxRequest(int RoomID, const QString& OperID);
QString WritePlayMusicRequest(const TMeInfo& Me, const TMusicItem& MusicItem);
// Only the name part of FileName is sent, whichever separator the path uses.
QString WriteMusicPositionRequest(const TMeInfo& Me, int RoomID, const QString& ToUserID,
                                  const QString& FileName, int PlayType, bool IsLoop, int Position);

// --- contacts ---------------------------------------------------------------------------
QString WriteIMImageUploadEndRequest(const TMeInfo& Me, const QString& ToUserID,
                                     const QString& Md5FileName);
QString WriteIMMessageRequest(const TMeInfo& Me, const TMessageItem& MessageItem);
// Prefixes the content with "NickName[UserId]:".
QString WritePhoneMessageRequest(const TMeInfo& Me, const TPhoneMesItem& PhoneMesItem);
QString WriteNoDisturbRequest(const TMeInfo& Me, bool IsAllowDisturb);
QString WriteDisConnectUserRequest(const QString& UserID, const QString& Reason);
QString WriteCmdCmsRequest(const QString& ExpertID, bool IsGetCms);
QString WriteOauthTokenRequest(const TMeInfo& Me, const QString& OauthToken,
                               const QString& OauthTokenSecret);

// --- shared files -----------------------------------------------------------------------
// Only the name part of the item's FileName is sent.
QString WriteAddFileShareRequest(const TMeInfo& Me, const TFileItem& FileItem);
QString WriteEditFileShareRequest(const TMeInfo& Me, int ID, const QString& FileName,
                                  const QString& Pwd, const QString& Mark);
QString WriteDelFileShareRequest(const TMeInfo& Me, int ID, const QString& SaveName);
QString WriteFileUpEndRequest(const TMeInfo& Me, int ID);
QString WriteShareFileListRequest(const QString& UserID);
