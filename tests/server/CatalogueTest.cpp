/*
 * Drives the running service over HTTP, the way the program does, and compares its answers to the
 * byte where their form matters. Most tests first register an account and pass its token on to the
 * signed requests that follow. Later requests depend on what earlier ones left behind, such as a
 * taken name or points already given, so their order within a test matters.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <vector>

#include "ServiceTestSupport.h"

namespace {

// GoogleTest builds a new fixture for each test, so each one starts its own service process and
// must ask for the port through port().
class Catalogue : public ::testing::Test {
  protected:
    ServiceProcess service;
    int port() const { return service.port(); }
};

TEST_F(Catalogue, RegistrationAnswers) {
    ASSERT_TRUE(service.running());
    struct Case {
        std::string name;
        std::string expected;  // prefix of the answer
    };
    // The rows run in order: the two "-3" rows need the first row to have registered "tom_1". The
    // last name is split into two literals because a hex escape takes in all hex digits that
    // follow, so "\x8D01" would be read as a single escape.
    const std::vector<Case> cases = {
        {"tom_1", "1;tk="},
        {"tom_1", "-3"},             // exists
        {"TOM_1", "-3"},             // case does not make a name another one
        {"ab", "-1"},                // too short
        {"abcdefghijklmnop", "-1"},  // 16 bytes
        {"tom-1", "-1"},             // '-' not allowed
        {"tom 1", "-1"},
        {"\xE5\xB0\x8F\xE6\x98\x8E", "1;tk="},  // 小明
        {"\xE5\xB0\x8F\xE2\x98\x83", "-1"},     // a non-Chinese symbol
        {"myadmin", "-2"},
        {"\xE5\xAE\xA2\xE6\x9C\x8D"
         "01",
         "-2"},  // 客服01
    };
    for (const auto& c : cases) {
        const auto r = Get(port(), RegisterUrl(c.name, "secret1"));
        // rfind with position 0 matches at the start or not at all, which makes it a prefix test;
        // the token after "1;tk=" can't be known beforehand.
        EXPECT_EQ(r.body.rfind(c.expected, 0), 0u) << c.name << " -> " << r.body;
        if (c.expected == "1;tk=") {
            // The program's answer tests: no "-1", "-2", "-3" or "0" in a success.
            EXPECT_EQ(r.body.find('0'), std::string::npos);
            // A single dash test covers "-1", "-2" and "-3", and it applies to the token as well:
            // no token may contain a dash or a zero.
            EXPECT_EQ(r.body.find('-'), std::string::npos);
        }
    }
    EXPECT_EQ(Get(port(), RegisterUrl("empty_pw", "")).body, "0");
}

TEST_F(Catalogue, LoginAndUserInfo) {
    const std::string token = RegisterAccount(port(), "lucy", "pa55word");
    ASSERT_EQ(token.size(), 52u);
    EXPECT_EQ(TokenOf(Get(port(), LoginUrl("lucy", "pa55word")).body).size(), 52u);
    // A wrong password and an unknown name get the same answer, so a login does not tell whether
    // the account exists.
    EXPECT_EQ(Get(port(), LoginUrl("lucy", "wrong")).body, "0");
    EXPECT_EQ(Get(port(), LoginUrl("nobody", "pa55word")).body, "0");

    const std::string info = "&action=getUserInfo&username=lucy&";
    // With the account's token the answer is the full record. The same request without it, further
    // down, gets just the name and an empty mobile.
    const auto full = Get(port(), "/interface/user?action=getUserInfo&username=lucy&" +
                                      SignedNow() + "&token=" + token);
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(full.body.c_str()).HasParseError()) << full.body;
    ASSERT_TRUE(doc.IsObject());
    // A successful record carries no "code" member, unlike the answers to score requests.
    EXPECT_FALSE(doc.HasMember("code"));
    EXPECT_STREQ(doc["username"].GetString(), "lucy");
    EXPECT_TRUE(doc["score"].IsInt());
    EXPECT_TRUE(doc["level"].IsInt());
    EXPECT_TRUE(doc["signCount"].IsInt());
    EXPECT_TRUE(doc["email"].IsString());

    const auto limited =
        Get(port(), "/interface/user?action=getUserInfo&username=lucy&" + SignedNow());
    EXPECT_EQ(limited.body, "{\"username\":\"lucy\",\"mobile\":\"\"}");
    // A missing account reads as one without a number.
    EXPECT_EQ(Get(port(), "/interface/user?action=getUserInfo&username=ghost&" + SignedNow()).body,
              "{\"username\":\"ghost\",\"mobile\":\"\"}");
}

TEST_F(Catalogue, PasswordsWithChineseCharactersWork) {
    // The transport form splits a character's bytes with fillers; only the decoded
    // password is text.
    const std::string token = RegisterAccount(port(), "mingming", "密码abc123");
    ASSERT_FALSE(token.empty());
    EXPECT_FALSE(TokenOf(Get(port(), LoginUrl("mingming", "密码abc123")).body).empty());
    // Differs from the registered password in the second character alone, 玛 for 码, so the Chinese
    // part has to count in the comparison.
    EXPECT_EQ(Get(port(), LoginUrl("mingming", "密玛abc123")).body, "0");
}

TEST_F(Catalogue, PointsPerRuleGivenOnce) {
    const std::string token = RegisterAccount(port(), "kate");
    struct Case {
        std::string rule, name, expected;
    };
    // Code 1 gives points, 0 means they were given before, and -1 refuses the rule or its name.
    // Points are tracked per rule and name together: "7-5-1" earns 50 under study and another 50
    // under test. A name needs three numeric parts for study, and test refuses an empty one.
    const std::vector<Case> cases = {
        {"sign", "", "{\"code\":1,\"score\":10}"},
        {"sign", "", "{\"code\":0}"},
        {"study", "7-5-1", "{\"code\":1,\"score\":50}"},
        {"study", "7-5-1", "{\"code\":0}"},
        {"study", "7-5-2", "{\"code\":1,\"score\":50}"},
        {"test", "7-5-1", "{\"code\":1,\"score\":50}"},
        {"test", "7-5-1", "{\"code\":0}"},
        {"test", "", "{\"code\":-1}"},
        {"study", "7-5", "{\"code\":-1}"},
        {"study", "a-b-c", "{\"code\":-1}"},
        {"bonus", "7-5-1", "{\"code\":-1}"},
    };
    // c must stay a reference: its address minus the start of the vector is the row index, which
    // gives the eleven rows the offsets 0, 10 and so on up to 100.
    for (const auto& c : cases) {
        // A distinct URL each time, so none is taken for a retry of an earlier one.
        const auto r = Get(
            port(), ScoreUrl("kate", c.rule, c.name, token, SignedAgo(10 * (&c - cases.data()))));
        EXPECT_EQ(r.body, c.expected) << c.rule << " " << c.name;
    }
    const auto info = Get(port(), "/interface/user?action=getUserInfo&username=kate&" +
                                      SignedNow() + "&token=" + token);
    rapidjson::Document doc;
    doc.Parse(info.body.c_str());
    ASSERT_TRUE(doc.IsObject()) << info.body;
    // 10 for the sign, twice 50 for study and 50 for test make 160; the repeated and refused rows
    // add nothing.
    EXPECT_EQ(doc["score"].GetInt(), 160);
    EXPECT_EQ(doc["signCount"].GetInt(), 1);
}

TEST_F(Catalogue, IdenticalRetryGetsTheFirstAnswer) {
    const std::string token = RegisterAccount(port(), "rita");
    // Kept in a variable because the retry has to be the very same request; the later call with
    // SignedAgo(30) asks for the same points with another signature and so reaches the rule, which
    // answers 0.
    const std::string url = ScoreUrl("rita", "study", "7-5-3", token);
    const auto first = Get(port(), url);
    EXPECT_EQ(first.body, "{\"code\":1,\"score\":50}");
    EXPECT_EQ(Get(port(), url).body, first.body);               // the retry, not "given before"
    EXPECT_EQ(Get(port(), url + "&again=1").body, first.body);  // a value no action reads
    EXPECT_EQ(Get(port(), ScoreUrl("rita", "study", "7-5-3", token, SignedAgo(30))).body,
              "{\"code\":0}");

    const std::string reg = RegisterUrl("sam", "secret1");
    const auto r1 = Get(port(), reg);
    EXPECT_EQ(TokenOf(r1.body).size(), 52u);
    EXPECT_EQ(Get(port(), reg).body, r1.body);  // not "-3"

    const auto info = Get(port(), "/interface/user?action=getUserInfo&username=rita&" +
                                      SignedNow() + "&token=" + token);
    // Four requests for the same unit gave 50 points once. The comma in the searched text keeps a
    // score such as 500 from matching.
    EXPECT_NE(info.body.find("\"score\":50,"), std::string::npos) << info.body;
}

TEST_F(Catalogue, ListsPapersAppsAndFeedback) {
    const std::string token = RegisterAccount(port(), "mia");
    // Others of the content: the edition apps, the lists, the pictures they name.
    const auto apps = Get(port(), UserUrl("action=getEditionApps&" + SignedNow() + "&edition=" +
                                          UrlEncode("Veltaro\xE5\xBF\xAB\xE4\xB9\x90\xE8\x8B\xB1"
                                                    "\xE8\xAF\xAD") +
                                          "&platform=android"));
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(apps.body.c_str()).HasParseError());
    ASSERT_TRUE(doc.IsArray());
    ASSERT_GT(doc.Size(), 0u);
    for (const char* key : {"db", "img", "name", "uri"}) {
        EXPECT_TRUE(doc[0][key].IsString()) << key;
    }
    // An edition without applications is an empty list, not an error.
    EXPECT_EQ(Get(port(), UserUrl("action=getEditionApps&" + SignedNow() +
                                  "&edition=none&platform=android"))
                  .body,
              "[]");

    const std::string base = "http://127.0.0.1:" + std::to_string(port());
    for (const char* path : {"/ovra/getEditions.html", "/ovra/advertising/getinformation.html",
                             "/ovra/wx/getinformation.html", "/ovra/game/getinformation.html",
                             "/ovra/cj/getinformation.html"}) {
        const auto list = Get(port(), path);
        ASSERT_EQ(list.status, 200) << path;
        rapidjson::Document l;
        ASSERT_FALSE(l.Parse(list.body.c_str()).HasParseError()) << path;
        ASSERT_TRUE(l.IsArray());
        // No "${" placeholder may be left in a list that is sent out.
        EXPECT_EQ(list.body.find("${"), std::string::npos);
        for (const auto& e : l.GetArray()) {
            // The lists name their pictures under different keys, so each entry is checked for
            // those it has.
            for (const char* key : {"img", "image", "padimage", "padbt", "phoneimage", "phonebt"}) {
                if (e.HasMember(key)) {
                    const std::string address = e[key].GetString();
                    // Has to hold before the next line cuts base off to get the path; this also
                    // shows that the addresses point to this service and its current port.
                    ASSERT_EQ(address.rfind(base, 0), 0u) << address;
                    const auto picture = Get(port(), address.substr(base.size()));
                    EXPECT_EQ(picture.status, 200) << address;
                    EXPECT_EQ(picture.body.substr(1, 3), "PNG") << address;
                }
            }
        }
    }
    for (const char* picture :
         {"/ovra/game/dqq/1.png", "/ovra/game/dds/dds.png", "/ovra/cj/100.png", "/ovra/cj/0.png"}) {
        httplib::Client client("127.0.0.1", port());
        // With redirects followed, the status checked below is that of the final answer, whether
        // or not the service sends the picture from another address.
        client.set_follow_location(true);
        const auto res = client.Get(picture);
        ASSERT_TRUE(res) << picture;
        EXPECT_EQ(res->status, 200) << picture;
    }
    // One past 100.png, which is served above.
    EXPECT_EQ(Get(port(), "/ovra/cj/101.png").status, 404);
    EXPECT_EQ(Get(port(), "/ovra/../editionApps.json").status, 404);

    // totalRows is sent empty, and a list with no papers still answers with an array.
    const std::string paperList = UserUrl(
        "username=mia&" + SignedNow() +
        "&action=getTestList&edition=x&grade=y&book=z&rowsPerPage=100&curPage=1&totalRows=");
    EXPECT_EQ(Get(port(), paperList + "&token=" + token).body, "[]");
    EXPECT_EQ(Get(port(), UserUrl("action=saveTested&" + SignedNow() +
                                  "&username=mia&testId=12&token=" + token))
                  .body,
              "{\"code\":1}");

    // Comparing find with 0 asks for "501" at the very start of the answer. The phone may be
    // empty, but the request below shows that empty content gets "0".
    EXPECT_EQ(Get(port(), "/add.do?phone=&content=" + UrlEncode("很好用") + "&product=Veltaro")
                  .body.find("501"),
              0u);
    EXPECT_EQ(Get(port(), "/add.do?phone=&content=&product=Veltaro").body, "0");

    const auto page =
        Get(port(), "/wx/unittest.asp?app=" + UrlEncode("<script>") + "&unit=U1&results=95");
    EXPECT_EQ(page.status, 200);
    // The app name comes back in the page as text: the raw tag must be gone and its escaped form
    // present, since the first check alone would also pass if the name were dropped.
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.body.find(">95<"), std::string::npos);
    const auto game = Get(port(), "/wx/game.asp?app=Veltaro&img=2");
    // The img value picks the picture: 2 leads to 2.png.
    EXPECT_NE(game.body.find("/ovra/game/dqq/2.png"), std::string::npos);
}

}  // namespace
