#pragma once

#include <QString>

class TIniFile;

// TVOption.ini [Weibo]: where the microblog service answers. Deployment settings without
// built-in values; with them empty every call fails and says so on the debug output.
struct TWeiboSettings
{
    QString OAuthBase; // request_token, authorize and access_token live below it
    QString ApiBase;   // t/add and t/add_pic live below it
    int TimeoutMs = 30000;
    int AuthorizeTimeoutMs = 300000; // how long the user has to finish in the browser

    static TWeiboSettings Load(const TIniFile& Ini);
};
