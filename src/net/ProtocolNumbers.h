#pragma once

// Protocol numbers of the envelopes exchanged with the message server. Most numbers serve
// both directions: the request and the server's answer or push share it.
enum TProtocolNumber : int
{
    PN_Heartbeat = 10000,
    PN_Connect = 10001,
    PN_CreateRoom = 10002,
    PN_DeleteRoom = 10003,
    PN_Reserved = 10004, // never sent, ignored on receipt
    PN_EnterRoom = 10005,
    PN_RoomMes = 10006,
    PN_RoomCmd = 10007,
    PN_Notice = 10008,
    PN_RoomList = 10009,
    PN_SetAssistant = 10010,
    PN_RoomUserList = 10011,
    PN_ExitRoom = 10012,
    PN_EditRoom = 10013,
    PN_KickUser = 10014,
    PN_ChangeBackList = 10015,
    PN_ChangeAssistant = 10016,
    PN_ImageUploadEnd = 10017,
    PN_Login = 10018,
    PN_IMMessage = 10019,
    PN_PhoneMessage = 10020,
    PN_FriendList = 10021,
    PN_IMImageUploadEnd = 10022,
    PN_UserState = 10023,
    PN_PhoneSendMes = 10024,
    PN_DisConnectUser = 10025,
    PN_NoDisturb = 10026,
    PN_AddFileShare = 10027,
    PN_EditFileShare = 10028,
    PN_DelFileShare = 10029,
    PN_FileUpEnd = 10030,
    PN_ShareFileList = 10031,
    PN_CmdCms = 10032,
    PN_DecreaseCmsCount = 10033,
    PN_AddUserToImUserList = 10034,
    PN_MusicPlay = 10035,
    PN_UpdateOauthToken = 10036, // sent only; ignored on receipt
    PN_MusicPosition = 10037,
    PN_GetBox = 10038,
};
