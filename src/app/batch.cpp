#include "app/batch.h"

#include <cstdio>
#include <cstring>

bool IsBatchInvocation(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--export") == 0 || std::strcmp(a, "--help") == 0 || std::strcmp(a, "--version") == 0)
            return true;
    }
    return false;
}

int RunBatch(int, char*[]) {
    std::fputs("quillory: the batch mode is not available yet\n", stderr);
    return 2;
}
