// Writes the data the program ships into a program folder:
//   quillon_assetgen <program folder> <dictionary script>
#include "TAssetBuilder.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: quillon_assetgen <program folder> <dictionary script>\n");
        return 2;
    }
    try {
        const TAssetBuilder builder(args[1]);
        builder.WriteFaces();
        builder.WritePictures();
        builder.WriteSounds();
        builder.WriteDictionary(args[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quillon_assetgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
