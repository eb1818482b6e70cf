/*
 * Maps a login reply's error id to its message. Id 4 adds the public web address when it is not
 * blank, and any unknown id gives an empty string.
 */
#include "net/LoginErrorText.h"

QString LoginErrorText(int ErrorId, const QString& PublicWebAddress)
{
    switch (ErrorId) {
    case 1:
        return QStringLiteral("该帐号已经登录！");
    case 2:
        return QStringLiteral("登录失败！服务器错误！");
    case 3:
        return QStringLiteral("无法连接到服务器，请检查网络连接！");
    case 4:
        // An address made only of spaces counts as no address.
        if (PublicWebAddress.trimmed().isEmpty())
            return QStringLiteral("客户端版本太低，请尽快升级！");
        return QStringLiteral(
                   "客户端版本太低，请尽快升级，如升级后仍无法使用，请访问Talvero官方网址 ") +
               PublicWebAddress + QStringLiteral(" 下载最新版本软件后重新覆盖安装即可！");
    case 5:
        return QStringLiteral("用户名或密码错误！");
    case 6:
        return QStringLiteral("该账号已被限制登录，请联系您的财富顾问！");
    default:
        return {};
    }
}
