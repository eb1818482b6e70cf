/*
 * Builds the inner JSON text of each outgoing request with a fresh local TJsonWriter: open one
 * object, add members in a fixed order, close it and return the text. Most writers take the
 * sender's identity (userid, deptid, usertype, nickname, sex, password) from Me and everything
 * else from arguments or item structs. The functions keep no state between calls, so they can be
 * called in any order.
 */
#include "RequestJson.h"

#include "core/DateTimeValue.h"
#include "core/json/TJsonWriter.h"

namespace {

// The name part of a path written with either separator.
QString NamePart(const QString& Path)
{
    // Takes the later of the two separators. For "C:\music/a.mp3" the backslash is at 2 and the
    // slash at 8, so the result is "a.mp3". A path with neither separator gets -1 and is returned
    // whole, and a trailing separator gives an empty name.
    const qsizetype cut =
        std::max(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? Path : Path.mid(cut + 1);
}

} // namespace

QString WriteLoginRequest(const TMeInfo& Me)
{
    TJsonWriter w;
    // Login sends only the ID and password, while the connect request below also carries the
    // profile fields.
    w.BeginObject().AddString(u"userid", Me.UserId).AddString(u"userpwd", Me.UserPwd).EndObject();
    return w.Text();
}

QString WriteConnectRequest(const TMeInfo& Me)
{
    TJsonWriter w;
    // Connect adds sex, usertype and deptid from Me, in the order the server expects.
    w.BeginObject()
        .AddString(u"userid", Me.UserId)
        .AddInt(u"sex", Me.Sex)
        .AddString(u"userpwd", Me.UserPwd)
        .AddInt(u"usertype", Me.UserType)
        .AddString(u"deptid", Me.Deptid)
        .EndObject();
    return w.Text();
}

QString WriteHeartbeatRequest(const TMeInfo& Me, const QDateTime& Now)
{
    TJsonWriter w;
    // The caller supplies Now instead of the function reading the clock, so the sent text is
    // determined by the argument alone.
    w.BeginObject()
        .AddString(u"deptid", Me.Deptid)
        .AddString(u"userid", Me.UserId)
        .AddString(u"datetime", FormatDateTimeText(Now))
        .EndObject();
    return w.Text();
}

QString WriteFriendListRequest(const TMeInfo& Me)
{
    TJsonWriter w;
    w.BeginObject().AddString(u"userid", Me.UserId).EndObject();
    return w.Text();
}

// --- rooms ------------------------------------------------------------------------------

QString WriteCreateRoomRequest(const TMeInfo& Me, const QString& RoomName, const QString& RoomPwd,
                               const QString& RoomMark, const QString& RoomNotice,
                               const QString& UserID, const QString& DeptID)
{
    TJsonWriter w;
    // userid and deptid come from the arguments, while workuser always records Me.UserId as the
    // acting user, so the two IDs can differ.
    w.BeginObject()
        .AddString(u"roomname", RoomName)
        .AddString(u"roompwd", RoomPwd)
        .AddString(u"userid", UserID)
        .AddString(u"deptid", DeptID)
        .AddString(u"roommark", RoomMark)
        .AddString(u"roomnotice", RoomNotice)
        .AddString(u"workuser", Me.UserId)
        .EndObject();
    return w.Text();
}

QString WriteEditRoomRequest(int RoomID, const QString& RoomName, const QString& RoomPwd,
                             const QString& RoomMark, const QString& DeptID,
                             const QString& CreateUser)
{
    TJsonWriter w;
    // Nothing comes from Me here, and unlike the create request no roomnotice member is sent;
    // createuser is whatever the caller passes.
    w.BeginObject()
        .AddInt(u"roomid", RoomID)
        .AddString(u"roomname", RoomName)
        .AddString(u"roompwd", RoomPwd)
        .AddString(u"roommark", RoomMark)
        .AddString(u"deptid", DeptID)
        .AddString(u"createuser", CreateUser)
        .EndObject();
    return w.Text();
}

QString WriteDeleteRoomRequest(const TMeInfo& Me, int RoomID, const QString& CreateUser)
{
    TJsonWriter w;
    // deptid is the logged-in user's own department, not an argument.
    w.BeginObject()
        .AddInt(u"roomid", RoomID)
        .AddString(u"deptid", Me.Deptid)
        .AddString(u"userid", Me.UserId)
        .AddString(u"createuser", CreateUser)
        .EndObject();
    return w.Text();
}

QString WriteEnterRoomRequest(const TMeInfo& Me, const QString& DeptID, int RoomID,
                              const QString& RoomCreateUser, const QString& RoomPwd,
                              const QString& Belong, const QString& AssistantList)
{
    TJsonWriter w;
    // deptid is the argument, not Me.Deptid. The nickname travels under "username" here, whereas
    // the exit request uses "nickname".
    w.BeginObject()
        .AddString(u"userid", Me.UserId)
        .AddString(u"username", Me.NickName)
        .AddString(u"userpwd", Me.UserPwd)
        .AddInt(u"usertype", Me.UserType)
        .AddString(u"deptid", DeptID)
        .AddInt(u"sex", Me.Sex)
        .AddInt(u"roomid", RoomID)
        .AddString(u"roompwd", RoomPwd)
        .AddString(u"createuser", RoomCreateUser)
        .AddString(u"belong", Belong)
        .AddString(u"assistantlist", AssistantList)
        .EndObject();
    return w.Text();
}

QString WriteExitRoomRequest(const TMeInfo& Me, int RoomID, const QString& RoomCreateUser,
                             const QString& DeptID)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"userid", Me.UserId)
        .AddString(u"nickname", Me.NickName)
        .AddInt(u"usertype", Me.UserType)
        .AddInt(u"roomid", RoomID)
        .AddString(u"deptid", DeptID)
        .AddString(u"createuser", RoomCreateUser)
        .EndObject();
    return w.Text();
}

QString WriteRoomMessageRequest(const TMeInfo& Me, const TMessageItem& MessageItem)
{
    TJsonWriter w;
    // Room and department come from MessageItem and sender fields from Me; fromuseribteach is
    // Me.IBTeach sent as a JSON boolean.
    w.BeginObject()
        .AddString(u"deptid", MessageItem.Deptid)
        .AddInt(u"roomid", MessageItem.RoomID)
        .AddInt(u"fromusertype", Me.UserType)
        .AddBool(u"fromuseribteach", Me.IBTeach)
        .AddString(u"fromuser", Me.UserId)
        .AddString(u"fromnickname", Me.NickName)
        .AddInt(u"tousertype", MessageItem.TouserType)
        .AddString(u"touser", MessageItem.ToUser)
        .AddString(u"content", MessageItem.Content)
        .AddString(u"font", MessageItem.FontString)
        .AddBool(u"isalone", MessageItem.IsAlone)
        .AddString(u"imgdata", MessageItem.ImgData)
        .AddString(u"kuaixun", MessageItem.Kuaixun)
        .AddString(u"goodstype", MessageItem.GoodsType)
        .EndObject();
    return w.Text();
}

QString WriteRoomCmdRequest(const TMeInfo& Me, const TOrderItem& OrderItem)
{
    TJsonWriter w;
    // usertype is the constant UT_Expert rather than Me.UserType, and the sender goes under
    // "userid", not "fromuser" as in room messages.
    w.BeginObject()
        .AddInt(u"roomid", OrderItem.RoomID)
        .AddString(u"deptid", OrderItem.Deptid)
        .AddInt(u"usertype", UT_Expert)
        .AddString(u"userid", Me.UserId)
        .AddString(u"fromnickname", Me.NickName)
        .AddString(u"content", OrderItem.Content)
        .AddString(u"font", OrderItem.FontString)
        .AddString(u"hidestr", OrderItem.HideString)
        .AddString(u"goodstype", OrderItem.GoodsType)
        .EndObject();
    return w.Text();
}

QString WriteNoticeRequest(const TMeInfo& Me, int RoomID, int NoticeType, const QString& Content)
{
    TJsonWriter w;
    // deptid and usertype are taken from Me; NoticeType and Content are passed through unchanged.
    w.BeginObject()
        .AddString(u"deptid", Me.Deptid)
        .AddString(u"userid", Me.UserId)
        .AddInt(u"usertype", Me.UserType)
        .AddInt(u"roomid", RoomID)
        .AddInt(u"noticetype", NoticeType)
        .AddString(u"content", Content)
        .EndObject();
    return w.Text();
}

QString WriteRoomUserRequest(int RoomID, const QString& UserID, const QString& DeptId)
{
    TJsonWriter w;
    // For UserID "u1" the member reads "u1|"; an empty UserID still produces "|".
    w.BeginObject()
        .AddString(u"deptid", DeptId)
        .AddString(u"userid", UserID + QLatin1Char('|'))
        .AddInt(u"roomid", RoomID)
        .EndObject();
    return w.Text();
}

QString WriteBackListRequest(int RoomID, const QString& BackList, const QString& DeptId)
{
    TJsonWriter w;
    // BackList is sent as the caller formatted it; no splitting or checking happens here.
    w.BeginObject()
        .AddString(u"deptid", DeptId)
        .AddString(u"backlist", BackList)
        .AddInt(u"roomid", RoomID)
        .EndObject();
    return w.Text();
}

QString WriteAssistantListRequest(int RoomID, const QString& AssistantList, const QString& DeptId)
{
    TJsonWriter w;
    // The key here is "assistant", while the enter-room request carries its list under
    // "assistantlist".
    w.BeginObject()
        .AddString(u"deptid", DeptId)
        .AddString(u"assistant", AssistantList)
        .AddInt(u"roomid", RoomID)
        .EndObject();
    return w.Text();
}

QString WriteImageUploadEndRequest(int RoomID, const QString& Md5FileName)
{
    TJsonWriter w;
    w.BeginObject().AddInt(u"roomid", RoomID).AddString(u"md5filename", Md5FileName).EndObject();
    return w.Text();
}

QString WriteGetBoxRequest(int RoomID, const QString& OperID)
{
    TJsonWriter w;
    w.BeginObject().AddInt(u"roomid", RoomID).AddString(u"operid", OperID).EndObject();
    return w.Text();
}

QString WritePlayMusicRequest(const TMeInfo& Me, const TMusicItem& MusicItem)
{
    TJsonWriter w;
    // musicfilename is MusicItem.FileName unchanged, whereas the position request strips the path
    // down to its name.
    w.BeginObject()
        .AddInt(u"roomid", MusicItem.RoomID)
        .AddString(u"deptid", MusicItem.Deptid)
        .AddInt(u"usertype", Me.UserType)
        .AddString(u"userid", Me.UserId)
        .AddString(u"fromnickname", Me.NickName)
        .AddString(u"musicfilename", MusicItem.FileName)
        .AddInt(u"musicplaytype", MusicItem.PlayType)
        .AddBool(u"isloop", MusicItem.IsLoop)
        .EndObject();
    return w.Text();
}

QString WriteMusicPositionRequest(const TMeInfo& Me, int RoomID, const QString& ToUserID,
                                  const QString& FileName, int PlayType, bool IsLoop, int Position)
{
    TJsonWriter w;
    // touser comes first; the file name goes through NamePart, so "C:\music/a.mp3" is sent as
    // "a.mp3".
    w.BeginObject()
        .AddString(u"touser", ToUserID)
        .AddInt(u"roomid", RoomID)
        .AddString(u"deptid", Me.Deptid)
        .AddInt(u"usertype", Me.UserType)
        .AddString(u"userid", Me.UserId)
        .AddString(u"fromnickname", Me.NickName)
        .AddString(u"musicfilename", NamePart(FileName))
        .AddInt(u"musicplaytype", PlayType)
        .AddBool(u"isloop", IsLoop)
        .AddInt(u"postion", Position)
        .EndObject();
    return w.Text();
}

// --- contacts ---------------------------------------------------------------------------

QString WriteIMImageUploadEndRequest(const TMeInfo& Me, const QString& ToUserID,
                                     const QString& Md5FileName)
{
    TJsonWriter w;
    // This request uses the keys fromuserid and touserid, not fromuser and touser as the message
    // requests do.
    w.BeginObject()
        .AddString(u"fromuserid", Me.UserId)
        .AddString(u"touserid", ToUserID)
        .AddString(u"md5filename", Md5FileName)
        .EndObject();
    return w.Text();
}

QString WriteIMMessageRequest(const TMeInfo& Me, const TMessageItem& MessageItem)
{
    TJsonWriter w;
    // Unlike the room message, no deptid, roomid or isalone members are sent; the recipient is
    // MessageItem.ToUser.
    w.BeginObject()
        .AddInt(u"fromusertype", Me.UserType)
        .AddString(u"fromuser", Me.UserId)
        .AddString(u"fromnickname", Me.NickName)
        .AddInt(u"tousertype", MessageItem.TouserType)
        .AddString(u"touser", MessageItem.ToUser)
        .AddString(u"content", MessageItem.Content)
        .AddString(u"font", MessageItem.FontString)
        .AddString(u"imgdata", MessageItem.ImgData)
        .EndObject();
    return w.Text();
}

QString WritePhoneMessageRequest(const TMeInfo& Me, const TPhoneMesItem& PhoneMesItem)
{
    // With NickName "Nick", UserId "u7" and Content "hi", the sent content is "Nick[u7]:hi".
    const QString content =
        Me.NickName + QLatin1Char('[') + Me.UserId + QStringLiteral("]:") + PhoneMesItem.Content;
    TJsonWriter w;
    w.BeginObject()
        .AddInt(u"fromusertype", Me.UserType)
        .AddString(u"fromuser", Me.UserId)
        .AddString(u"fromnickname", Me.NickName)
        .AddString(u"touserlist", PhoneMesItem.ToUserList)
        .AddString(u"content", content)
        .AddBool(u"isontime", PhoneMesItem.IsOnTime)
        .AddString(u"senddate", PhoneMesItem.SendDate)
        .EndObject();
    return w.Text();
}

QString WriteNoDisturbRequest(const TMeInfo& Me, bool IsAllowDisturb)
{
    TJsonWriter w;
    // The flag goes out as given: true means disturbance is allowed.
    w.BeginObject()
        .AddString(u"deptid", Me.Deptid)
        .AddString(u"userid", Me.UserId)
        .AddBool(u"allowdisturb", IsAllowDisturb)
        .EndObject();
    return w.Text();
}

QString WriteDisConnectUserRequest(const QString& UserID, const QString& Reason)
{
    TJsonWriter w;
    // UserID and Reason are the arguments only; nothing comes from Me.
    w.BeginObject().AddString(u"userid", UserID).AddString(u"reason", Reason).EndObject();
    return w.Text();
}

QString WriteCmdCmsRequest(const QString& ExpertID, bool IsGetCms)
{
    TJsonWriter w;
    // IsGetCms is sent as a JSON boolean beside the expert ID.
    w.BeginObject().AddString(u"expertid", ExpertID).AddBool(u"isgetcms", IsGetCms).EndObject();
    return w.Text();
}

QString WriteOauthTokenRequest(const TMeInfo& Me, const QString& OauthToken,
                               const QString& OauthTokenSecret)
{
    TJsonWriter w;
    // Both token values are sent verbatim alongside Me.UserId.
    w.BeginObject()
        .AddString(u"userid", Me.UserId)
        .AddString(u"oauth_token", OauthToken)
        .AddString(u"oauth_token_secret", OauthTokenSecret)
        .EndObject();
    return w.Text();
}

// --- shared files -----------------------------------------------------------------------

QString WriteAddFileShareRequest(const TMeInfo& Me, const TFileItem& FileItem)
{
    TJsonWriter w;
    // Only filename goes through NamePart; savename, pwd, mark and date are sent exactly as stored
    // in FileItem.
    w.BeginObject()
        .AddString(u"userid", Me.UserId)
        .AddString(u"filename", NamePart(FileItem.FileName))
        .AddInt(u"filesize", FileItem.FileSize)
        .AddString(u"savename", FileItem.SaveName)
        .AddString(u"pwd", FileItem.Pwd)
        .AddString(u"mark", FileItem.Mark)
        .AddBool(u"isok", FileItem.IsOk)
        .AddString(u"date", FileItem.Date)
        .EndObject();
    return w.Text();
}

QString WriteEditFileShareRequest(const TMeInfo& Me, int ID, const QString& FileName,
                                  const QString& Pwd, const QString& Mark)
{
    TJsonWriter w;
    // FileName is sent unchanged here, unlike the add request, so the caller passes a bare name if
    // one is wanted.
    w.BeginObject()
        .AddString(u"userid", Me.UserId)
        .AddInt(u"fileid", ID)
        .AddString(u"filename", FileName)
        .AddString(u"pwd", Pwd)
        .AddString(u"mark", Mark)
        .EndObject();
    return w.Text();
}

QString WriteDelFileShareRequest(const TMeInfo& Me, int ID, const QString& SaveName)
{
    TJsonWriter w;
    // The file is identified by both savename and fileid.
    w.BeginObject()
        .AddString(u"userid", Me.UserId)
        .AddString(u"savename", SaveName)
        .AddInt(u"fileid", ID)
        .EndObject();
    return w.Text();
}

QString WriteFileUpEndRequest(const TMeInfo& Me, int ID)
{
    TJsonWriter w;
    // Reports that the upload for file ID has ended, naming the sender from Me.
    w.BeginObject().AddString(u"userid", Me.UserId).AddInt(u"fileid", ID).EndObject();
    return w.Text();
}

QString WriteShareFileListRequest(const QString& UserID)
{
    TJsonWriter w;
    // UserID is an argument, so the list of any user can be asked for, not only Me's.
    w.BeginObject().AddString(u"userid", UserID).EndObject();
    return w.Text();
}
