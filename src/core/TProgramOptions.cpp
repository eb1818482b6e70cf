/*
 * Turns the program's arguments into three switches and supplies the texts printed for them. Parse
 * only sets flags; the caller decides what to print and whether to exit.
 */
#include "TProgramOptions.h"

#include "core/Version.h"

TProgramOptions TProgramOptions::Parse(const QStringList& Arguments)
{
    TProgramOptions Options;
    for (const QString& Argument : Arguments) {
        // Everything after "--" is left unread, so a "-h" placed past it sets nothing.
        if (Argument == QLatin1String("--"))
            break;
        // An unknown argument falls through every branch and is ignored, and a repeated one only
        // sets the same flag again.
        if (Argument == QLatin1String("-h") || Argument == QLatin1String("--help"))
            Options.ShowHelp = true;
        else if (Argument == QLatin1String("-v") || Argument == QLatin1String("--version"))
            Options.ShowVersion = true;
        else if (Argument == QLatin1String("--verbose"))
            Options.Verbose = true;
    }
    return Options;
}

QString TProgramOptions::VersionText()
{
    return QStringLiteral("Talvero Quillon " QUILLON_VERSION " (Qt %1)\n")
        .arg(QString::fromLatin1(qVersion()));
}

QString TProgramOptions::HelpText()
{
    return QStringLiteral(
        "用法：quillon [选项]\n"
        "Talvero Quillon 投资顾问服务的桌面客户端。\n"
        "\n"
        "  -h, --help     显示本说明后退出\n"
        "  -v, --version  显示版本后退出\n"
        "      --verbose  把协议跟踪（收到的报文，密码已隐去）写入日志和标准错误\n"
        "\n"
        "服务器地址等设置在数据文件夹的 TVOption.ini 中，日志在数据文件夹的 log/ 下；\n"
        "安装版的数据文件夹是 ~/.local/share/Talvero/Talvero Quillon/。\n");
}
