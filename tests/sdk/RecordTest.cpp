#include <gtest/gtest.h>

#include "QuorinSDK/AttributionInfo.h"
#include "QuorinSDK/base/StaticInfo.h"
#include "QuorinSDK/bean/AutoLoginResult.h"
#include "QuorinSDK/bean/InitSuccessResult.h"
#include "QuorinSDK/bean/LOGIN_TYPE.h"
#include "QuorinSDK/bean/LoginResult.h"
#include "QuorinSDK/bean/OnlineConfigResult.h"
#include "QuorinSDK/bean/QuorinAdFailedInfo.h"
#include "QuorinSDK/bean/State.h"
#include "QuorinSDK/bean/UserInfoResult.h"
#include "QuorinSDK/bean/VantrelAdCallbackInfo.h"

namespace {

using namespace QuorinSDKNS;
using engine::parseJsonRecord;
using engine::writeJsonRecord;

TEST(Records, EmptyObjectGivesDefaults) {
    const auto info = StaticInfo::fromJson("{}");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->gameName, "");
    EXPECT_EQ(info->network, "");
    EXPECT_EQ(info->isVpn, -1);
    EXPECT_EQ(info->isProxy, -1);
    EXPECT_EQ(info->toJson(),
              R"({"gameName":"","pn":"","appVersion":"","deviceid":"","platform":"","idfa":"",)"
              R"("uid":"","sessionId":"","idfv":"","android_id":"","band":"","model":"",)"
              R"("deviceName":"","systemVersion":"","network":"","isVpn":-1,"isProxy":-1})");
    EXPECT_EQ(AttributionInfo::FromJson("{}")->ToJson(), AttributionInfo().ToJson());
    EXPECT_TRUE(parseJsonRecord<UserInfoResult>("{}")->loginInfo.empty());
    const auto state = parseJsonRecord<State>("{}");
    EXPECT_EQ(state->code, 0);
    EXPECT_EQ(state->msg, "");
}

TEST(Records, EmptyOrNoneTextGivesNoRecord) {
    for (const std::optional<std::string>& text :
         {std::optional<std::string>(""), std::optional<std::string>()}) {
        EXPECT_FALSE(StaticInfo::fromJson(text));
        EXPECT_FALSE(AttributionInfo::FromJson(text));
        EXPECT_FALSE(InitSuccessResult::FromJson(text));
        EXPECT_FALSE(parseJsonRecord<State>(text));
        EXPECT_FALSE(parseJsonRecord<UserInfoResult>(text));
    }
}

TEST(Records, KeysMatchExactlyAndUnknownKeysAreIgnored) {
    const auto user = parseJsonRecord<UserInfoResult>(
        R"({"GameId":"G","gameId":"g","loginInfo":[{"uniqueId":"wrong","platform":"google"},)"
        R"({"uniqeId":"right","hasLinked":true,"nickName":"\u00e9"}]})");
    EXPECT_EQ(user->gameId, "g");
    ASSERT_EQ(user->loginInfo.size(), 2u);
    EXPECT_EQ(user->loginInfo[0].uniqeId, "");
    EXPECT_EQ(user->loginInfo[0].platform, "google");
    EXPECT_EQ(user->loginInfo[1].uniqeId, "right");
    EXPECT_TRUE(user->loginInfo[1].hasLinked);
    EXPECT_EQ(user->loginInfo[1].nickName, "\xc3\xa9");
    const auto login =
        parseJsonRecord<LoginResult>(R"({"gameId":"dropped","sessionToken":"tok","isNew":true})");
    EXPECT_EQ(login->sessionToken, "tok");
    EXPECT_TRUE(login->isNew);
}

TEST(Records, SixtyFourBitValuesStayExactBothWays) {
    const std::string text = R"({"gameId":"g","gameAccountId":9007199254740993,"saveGameId":"s",)"
                             R"("saveId":-9223372036854775808,"loginType":"GOOGLE_PLAY","isNew":false})";
    const auto result = parseJsonRecord<AutoLoginResult>(text);
    EXPECT_EQ(result->gameAccountId, 9007199254740993LL);
    EXPECT_EQ(result->saveId, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(writeJsonRecord(*result), text);
}

TEST(Records, CallbackInfoIgnoresItsJson) {
    for (const char* text :
         {R"({"unitId":"u","callbackInfo":{"revenue":1.5,"network":"n","placementId":"p","adsourceId":"a"}})",
          R"({"unitId":"u"})", R"({"unitId":"u","callbackInfo":5})"}) {
        const auto info = parseJsonRecord<VantrelAdCallbackInfo>(text);
        EXPECT_EQ(info->unitId, "u");
        EXPECT_EQ(info->callbackInfo.GetRevenue(), 0.0);
        EXPECT_EQ(info->callbackInfo.GetNetworkFirmId(), "");
        EXPECT_EQ(info->callbackInfo.GetNetworkPlacement(), "");
        EXPECT_EQ(info->callbackInfo.GetAdSourceId(), "");
        EXPECT_EQ(writeJsonRecord(*info), R"({"unitId":"u","callbackInfo":{}})");
    }
    CallbackInfo callbackInfo;
    engine::JsonTextMap first = callbackInfo.GetAdditionInfo();
    first.set("k", "v");
    EXPECT_TRUE(callbackInfo.GetAdditionInfo().empty());
}

TEST(Records, WritingFollowsDeclarationOrder) {
    EXPECT_EQ(AttributionInfo().ToJson(),
              R"({"attrid":"","network":"","campaign":"","adgroup":"","creative":""})");
    EXPECT_EQ(writeJsonRecord(State(3, "")), R"({"code":3,"msg":""})");
    EXPECT_EQ(writeJsonRecord(static_cast<const State*>(nullptr)), "");
    EXPECT_EQ(writeJsonRecord(std::optional<State>()), "");
    OnlineConfigResult config;
    EXPECT_EQ(writeJsonRecord(config), R"({"isSuccess":false,"data":[]})");
    EXPECT_EQ(writeJsonRecord(UserInfoResult()),
              R"({"gameId":"","gameAccountId":0,"saveGameId":"","saveId":0,"loginInfo":[]})");
}

TEST(Records, ListsKeepArrayOrder) {
    const auto config = parseJsonRecord<OnlineConfigResult>(
        R"({"isSuccess":true,"data":[{"key":"b","value":"2"},{"key":"a","value":"1"}]})");
    ASSERT_EQ(config->data.size(), 2u);
    EXPECT_EQ(config->data[0].key, "b");
    EXPECT_EQ(config->data[1].value, "1");
    EXPECT_EQ(writeJsonRecord(*config),
              R"({"isSuccess":true,"data":[{"key":"b","value":"2"},{"key":"a","value":"1"}]})");
}

TEST(Records, RepeatedKeyKeepsItsLastValueAndNullKeepsTheDefault) {
    const auto state = parseJsonRecord<State>(R"({"code":1,"msg":null,"code":2})");
    EXPECT_EQ(state->code, 2);
    EXPECT_EQ(state->msg, "");
    EXPECT_EQ(InitSuccessResult::FromJson(R"({"isSuccess":true,"msg":"ok"})")->ToJson(),
              R"({"isSuccess":true,"msg":"ok"})");
}

TEST(Records, BadTextsAreErrors) {
    for (const char* text : {"{", "not json", "[1]", "\"text\"", R"({"code":"3"})", R"({"code":4294967296})",
                             R"({"code":1.5})", R"({"msg":7})"})
        EXPECT_THROW(parseJsonRecord<State>(text), engine::JsonError) << text;
    EXPECT_THROW(parseJsonRecord<QuorinAdFailedInfo>(R"({"errorCode":true})"), engine::JsonError);
    EXPECT_THROW(parseJsonRecord<UserInfoResult>(R"({"loginInfo":["x"]})"), engine::JsonError);
    EXPECT_THROW(parseJsonRecord<AutoLoginResult>(R"({"gameAccountId":9223372036854775808})"),
                 engine::JsonError);
}

TEST(LoginType, NamesAndHelper) {
    EXPECT_EQ(LOGIN_TYPE_HELPER::GetLoginTypeWithSyste(), LOGIN_TYPE::GOOGLE_PLAY);
    EXPECT_EQ(static_cast<int>(LOGIN_TYPE_HELPER::GetLoginTypeWithSyste()), 2);
    EXPECT_EQ(toString(LOGIN_TYPE::DEVICE), "DEVICE");
    EXPECT_EQ(toString(LOGIN_TYPE::FACEBOOK), "FACEBOOK");
    EXPECT_EQ(toString(LOGIN_TYPE::GAME_CENTER), "GAME_CENTER");
    EXPECT_EQ(toString(static_cast<LOGIN_TYPE>(7)), "7");
}

} // namespace
