// Fuzzes the JSON reader into every SDK record: the first input byte picks the record type, the rest is the
// JSON text from Java. Reading answers a record, none or a JsonError; a record read writes to a text that
// reads back to a record writing the same text.
#include <cstdint>
#include <string>
#include <tuple>

#include "QuorinSDK/AttributionInfo.h"
#include "QuorinSDK/CallbackInfo.h"
#include "QuorinSDK/bean/AutoLoginResult.h"
#include "QuorinSDK/bean/BindTransferCodeResult.h"
#include "QuorinSDK/bean/CheckLoginResult.h"
#include "QuorinSDK/bean/GenerateTransferCodeResult.h"
#include "QuorinSDK/bean/GetBindTransferCodeResult.h"
#include "QuorinSDK/bean/InitSuccessResult.h"
#include "QuorinSDK/bean/LoginResult.h"
#include "QuorinSDK/bean/OnlineConfigResult.h"
#include "QuorinSDK/bean/OnlineParamPair.h"
#include "QuorinSDK/bean/PlatformAccountInfo.h"
#include "QuorinSDK/bean/QuorinAdFailedInfo.h"
#include "QuorinSDK/bean/SignOutResult.h"
#include "QuorinSDK/bean/State.h"
#include "QuorinSDK/bean/UserInfoResult.h"
#include "QuorinSDK/bean/VantrelAdCallbackFailInfo.h"
#include "QuorinSDK/bean/VantrelAdCallbackInfo.h"
#include "fuzz/FuzzCheck.h"
#include "platform/engine/JsonRecord.h"

namespace {

using namespace QuorinSDKNS;
using Records =
    std::tuple<AttributionInfo, CallbackInfo, AutoLoginResult, BindTransferCodeResult, CheckLoginResult,
               GenerateTransferCodeResult, GetBindTransferCodeResult, InitSuccessResult, LoginResult,
               OnlineConfigResult, OnlineParamPair, PlatformAccountInfo, QuorinAdFailedInfo, SignOutResult,
               State, UserInfoResult, VantrelAdCallbackFailInfo, VantrelAdCallbackInfo>;

template <class R>
void readAndWriteBack(const std::string& text) {
    std::optional<R> record;
    try {
        record = engine::parseJsonRecord<R>(text);
    } catch (const engine::JsonError&) {
        return;
    }
    if (!record) {
        fuzz::check(text.empty(), "a non-empty text read as none");
        return;
    }
    const std::string written = engine::writeJsonRecord(*record);
    std::optional<R> again;
    try {
        again = engine::parseJsonRecord<R>(written);
    } catch (const engine::JsonError&) {
        fuzz::check(false, "a written record does not read back");
    }
    fuzz::check(again.has_value() && engine::writeJsonRecord(*again) == written, "record round trip differs");
}

template <std::size_t... I>
void readAs(std::size_t pick, const std::string& text, std::index_sequence<I...>) {
    ((pick == I ? readAndWriteBack<std::tuple_element_t<I, Records>>(text) : void()), ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr std::size_t count = std::tuple_size_v<Records>;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    readAs(data[0] % count, text, std::make_index_sequence<count>());
    return 0;
}
