// Writes the data the program ships into a program folder:
//   quillon_assetgen <program folder> <dictionary script>
//   quillon_assetgen --icons <program folder> <icon SVG>
#include "TAssetBuilder.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // app.arguments() includes the program name, so two operands give size 3 and the icon form
    // gives 4.
    const bool icons = args.size() == 4 && args[1] == QLatin1String("--icons");
    if (args.size() != 3 && !icons) {
        std::fprintf(stderr, "usage: quillon_assetgen <program folder> <dictionary script>\n"
                             "       quillon_assetgen --icons <program folder> <icon SVG>\n");
        // Exits with 2 for wrong usage, 1 for a thrown error and 0 on success.
        return 2;
    }
    try {
        if (icons) {
            // The icon form writes only the icons.
            TAssetBuilder(args[2]).WriteIcons(args[3]);
            return 0;
        }
        const TAssetBuilder builder(args[1]);
        // Outputs are written in this order; an exception stops the run and skips every later
        // output.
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
