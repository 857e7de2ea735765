// The static calls that a Java test double recorded (its CallLog), read back as plain records for
// assertions: each argument with its declared Java type and its value's text. Test code, main thread.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/JsonReader.h"
#include "platform/java/JavaClass.h"

namespace javacalls {

using Text = std::optional<std::string>;

// One argument as the Java side received it: its declared Java type and its value's text (none for null).
struct Arg {
    std::string type;
    Text value;
    friend bool operator==(const Arg&, const Arg&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Arg& arg) {
        return out << arg.type << " " << arg.value.value_or("<null>");
    }
};

struct Call {
    std::string method;
    std::vector<Arg> args;
    friend bool operator==(const Call&, const Call&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Call& call) {
        out << call.method << "(";
        for (const Arg& arg : call.args)
            out << arg << ";";
        return out << ")";
    }
};

inline Arg string(Text value) {
    return {"java.lang.String", std::move(value)};
}

// The calls that the double `javaClass` recorded since its last reset, in order.
inline std::vector<Call> recordedCalls(const java::JavaClass& javaClass) {
    std::vector<Call> result;
    for (const auto& call : engine::JsonReader::parse(*javaClass.callStaticString("recordedCalls", {}))) {
        Call parsed{call["method"].get<std::string>(), {}};
        for (const auto& arg : call["args"])
            parsed.args.push_back({arg["type"].get<std::string>(),
                                   arg["value"].is_null() ? Text() : arg["value"].get<std::string>()});
        result.push_back(std::move(parsed));
    }
    return result;
}

} // namespace javacalls
