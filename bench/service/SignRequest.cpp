// Prints "t=<now>&m=<GetMD5Code(now)>" so the benchmark scripts sign their requests with
// the very code the program and the service use; given a password, also
// "&password=<its transport form>".
#include <cstdio>
#include <string>

#include "common/PasswordCode.h"
#include "common/RequestSignature.h"
#include "common/TextUtil.h"

int main(int argc, char** argv) {
    const std::string t = std::to_string(GetTime());
    std::string line = "t=" + t + "&m=" + GetMD5Code(t);
    if (argc > 1) {
        line += "&password=" + UrlEncode(PasswordCode(argv[1]));
    }
    std::printf("%s\n", line.c_str());
    return 0;
}
