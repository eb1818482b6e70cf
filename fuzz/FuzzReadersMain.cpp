// libFuzzer entry points of the reader targets; FUZZ_READER names the entry this program runs
// (fuzz/CMakeLists.txt builds one program per reader).
#include "FuzzReaders.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
    static QCoreApplication app(*Argc, *Argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    return FUZZ_READER(Data, Size);
}
