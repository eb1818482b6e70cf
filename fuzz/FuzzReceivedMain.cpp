// libFuzzer entry points of the received-entry target; built only by fuzz/CMakeLists.txt with
// clang (scripts/fuzz-long).
#include "FuzzReceivedHtml.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
    static QCoreApplication app(*Argc, *Argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    return FuzzReceivedHtmlOne(Data, Size);
}
