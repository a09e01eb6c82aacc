/*
 * Times the forming of two request URLs and the reading of one answer by calling the functions
 * directly. The inputs are fixed but for the clock value, which the loops pass in, and the results
 * go to DoNotOptimize so that the calls can't be dropped.
 */
#include <benchmark/benchmark.h>

#include "net/RequestCatalogue.h"

namespace {

const ServiceEndpoints kEndpoints = ServiceEndpoints::withBase("https://svc.example");

// Forming and signing: the clock text, the signature, a fresh password form, encoding.
void BM_FormSignedLogin(benchmark::State& state) {
    RequestValues values{.userName = "小明的账号", .password = "secret-password"};
    long long t = 1700000000;
    for (auto _ : state) {
        // The clock moves on by one each pass, from 1700000001, so no pass repeats the last one's
        // input.
        benchmark::DoNotOptimize(FormRequestUrl(RequestKind::Login, values, {}, ++t, kEndpoints));
    }
}
BENCHMARK(BM_FormSignedLogin);

void BM_FormTestListWithToken(benchmark::State& state) {
    RequestValues values{.userName = "tom", .edition = "人教版", .grade = "三年级", .book = "上册"};
    const std::string token(52, 'A');
    long long t = 1700000000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            FormRequestUrl(RequestKind::GetTestList, values, token, ++t, kEndpoints));
    }
}
BENCHMARK(BM_FormTestListWithToken);

void BM_ReadUserInfoAnswer(benchmark::State& state) {
    const std::string body =
        R"({"username":"tom","email":"t@example.com","mobile":"13812345678","score":120,)"
        R"("level":3,"signCount":17})";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadServiceAnswer(RequestKind::GetUserInfo, true, body));
    }
}
BENCHMARK(BM_ReadUserInfoAnswer);

}  // namespace
